// Placeholder bodies: skin application lands with its own change.
#include "scripts/frontend/skin_player.h"

namespace game {
void SkinPlayer::OnStart() {}
void SkinPlayer::OnUpdate(float) {}
float SkinPlayer::skinOf(int slot) const {
    const float s[4] = {numeroskinp1, numeroskinp2, numeroskinp3, numeroskinp4};
    return slot >= 0 && slot < 4 ? s[slot] : 0.0f;
}
}  // namespace game
