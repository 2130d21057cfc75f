// Placeholder bodies: the avatar's behaviour lands with its own change.
#include "scripts/avatars/avatar.h"

namespace game {
Avatar::Avatar(const SlotInfo& slot) : slot_(slot) {}
void Avatar::OnStart() {}
void Avatar::OnUpdate(float) {}
void Avatar::OnContactBegin(engine::Collider&) {}
void Avatar::OnTriggerEnter(engine::Collider&) {}
void Avatar::OnTriggerExit(engine::Collider&) {}
}  // namespace game
