#pragma once
#include "engine/core/object.h"
#include "engine/core/script.h"

namespace game {

// On a first launch sound and music start off; this shows, on the title screen, that they are off
// and where to switch them on, until either is switched on.
class SoundHint : public engine::Script {
public:
    engine::Object* hint = nullptr;  // scene
    // Set by the scene: the store held neither switch when the front end was opened, so nobody has
    // chosen yet.
    bool neverChosen = false;

    void OnUpdate(float dt) override;
};

}  // namespace game
