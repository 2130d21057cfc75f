#include "scripts/trail/particle_systemcolor.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/trail_renderer.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/match/match_facts.h"

namespace game {

void ParticleSystemcolor::OnStart() {
    for (size_t i = 0; i < 4; ++i) skins_[i] = engine::CachedPref<float>(prefs(), keys::kNumSkin[i]);
    player1 = FindSlotAvatar<0>(scene());
    player2 = FindSlotAvatar<1>(scene());
    player3 = FindSlotAvatar<2>(scene());
    player4 = FindSlotAvatar<3>(scene());
}

void ParticleSystemcolor::OnUpdate(float) {
    const Avatar* avatars[4] = {player1, player2, player3, player4};
    for (size_t i = 0; i < 4; ++i) {
        if (skins_[i].Get() == 0.0f) continue;
        // A playing slot with no emitter, avatar or trail in the scene is left alone rather than
        // read through a missing reference.
        engine::ParticleEmitter* emitter = i < particleplayer.size() ? particleplayer[i] : nullptr;
        if (!emitter || !avatars[i]) continue;
        const auto* trail = avatars[i]->object().GetComponent<engine::TrailRenderer>();
        if (trail) emitter->startColor = trail->startColor;
    }
}

}  // namespace game
