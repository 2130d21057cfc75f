// Placeholder bodies: the banner's behaviour lands with its own change.
#include "scripts/hud/move_text.h"

namespace game {
void MoveText::OnStart() {}
void MoveText::OnUpdate(float) {}
}  // namespace game
