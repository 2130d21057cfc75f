#include "scripts/avatars/player1re.h"

#include "engine/core/input.h"

namespace game {

const SlotInfo Player1re::kSlot{0, "numskinp1", "Player1", engine::Key::H, -45, 0, true, true, true};

}  // namespace game
