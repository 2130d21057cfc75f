#pragma once
#include <vector>

#include "engine/core/script.h"
#include "engine/prefs/prefs_store.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class Player1re;
class Player2re;
class Player3;
class Player4;

// Keeps each playing slot's particle emitter in the colour of that player's trail.
class ParticleSystemcolor : public engine::Script {
public:
    // Entry k - 1 belongs to slot k; entries of slots that do not play may be left empty.
    std::vector<engine::ParticleEmitter*> particleplayer;  // scene

    void OnStart() override;
    void OnUpdate(float dt) override;

private:
    Player1re* player1 = nullptr;
    Player2re* player2 = nullptr;
    Player3* player3 = nullptr;
    Player4* player4 = nullptr;
    engine::CachedPref<float> skins_[4];  // each slot's skin, read every frame
};

}  // namespace game
