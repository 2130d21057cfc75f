#include "scripts/avatars/player3.h"

#include "engine/core/input.h"

namespace game {

const SlotInfo Player3::kSlot{2, "numskinp3", "Player3", engine::Key::H, 135, 180, false, false, false};

}  // namespace game
