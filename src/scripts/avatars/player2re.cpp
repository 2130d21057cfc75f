#include "scripts/avatars/player2re.h"

#include "engine/core/input.h"

namespace game {

const SlotInfo Player2re::kSlot{1, "numskinp2", "Player2", engine::Key::J, 45, 0, false, false, false};

}  // namespace game
