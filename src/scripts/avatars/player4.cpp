#include "scripts/avatars/player4.h"

#include "engine/core/input.h"

namespace game {

const SlotInfo Player4::kSlot{3, "numskinp4", "Player4", engine::Key::H, -135, 180, false, false, false};

}  // namespace game
