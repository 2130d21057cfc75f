#pragma once
#include <cstdint>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/script.h"

namespace engine {
class Collider;
}

namespace game {

class SelectionPlayer;

// A skin token of the selection board. Held, it follows the finger; dropped on an empty player
// circle it fills that slot and snaps onto the circle; dropped anywhere else it glides home. A
// press the system cancelled drops nothing: the token goes back to its base unplaced.
// It takes its own presses, so the scene needs no extra wiring for them.
class Buttonplayerselected : public engine::Script {
public:
    Buttonplayerselected();

    SelectionPlayer* select = nullptr;  // scene
    bool onCercle = false;
    float numero = 0;  // scene: skin number 1 to 10

    // Press (true) and release (false) of the token.
    void appuie(bool appuioupas);

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

private:
    void ReturnHome(float dt);
    // A cancelled press: back on the base, on no circle.
    void GoHomeUnplaced();
    // Home follows the board when the screen's size changes: it is kept as the layout's position.
    void FollowLayout();

    engine::Vec3 publictransform;
    bool appuyer = false;
    engine::Vec3 positionbase;
    engine::Vec2 homeAnchored;
    uint32_t homeScreenVersion = 0;
};

}  // namespace game
