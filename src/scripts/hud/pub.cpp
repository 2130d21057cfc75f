// Placeholder bodies: the advert trigger lands with its own change.
#include "scripts/hud/pub.h"

namespace game {
void Pub::OnStart() {}
void Pub::OnUpdate(float) {}
void Pub::ShowAd() {}
void Pub::HandleShowResult(engine::ShowResult) {}
}  // namespace game
