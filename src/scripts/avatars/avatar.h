#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/render/sprite.h"

namespace engine {
class Body;
class Image;
class ParticleEmitter;
}  // namespace engine

namespace game {

class Joystick;
class MoveText;
class WinnerPlayer;

// What differs between the four player slots.
struct SlotInfo {
    int index;             // 0..3 into the referee's arrays
    const char* skinKey;   // "numskinp1".."numskinp4"
    const char* tag;       // "Player1".."Player4"
    int thrustKey;         // H, or J for slot 2
    float spawnAngle;      // -45, 45, 135, -135
    float defaultFacing;   // 0, 0, 180, 180
    bool trailDeathWaitsForHit;   // slot 1 only
    bool outDeathStopsBody;       // slot 1 only
    bool emitterOffClears;        // slot 1 only
};

// The avatar of one player slot. The four slot classes share this implementation.
class Avatar : public engine::Script {
public:
    explicit Avatar(const SlotInfo& slot);
    const SlotInfo& slot() const { return slot_; }

    // Fields in their declared order; "scene" ones are set by the scene builder.
    engine::Body* rb2dj2 = nullptr;                // scene
    Joystick* JoystickP1 = nullptr;                // scene
    float TimerDashCd = 0;                         // scene
    float DashTimerCd = 0;                         // scene
    float deathTimerCd = 0;                        // scene
    float vitessemax = 0;                          // scene
    float acceleration = 0.25f;                    // scene, unused
    float AccelerationTimeCd = 0;                  // scene, unused
    float vitesseRotationj1 = 0;
    float rotationVitesseTimerCD = 0;              // scene
    float TimerotationCD = 0;                      // scene
    float TimerHit = 0;
    WinnerPlayer* winner = nullptr;                // scene
    MoveText* move = nullptr;                      // scene
    engine::Sprite okDash;                         // scene
    engine::Sprite noDash;                         // scene
    engine::Image* dashokoupas = nullptr;          // scene
    bool traildeath = false;
    engine::ParticleEmitter* particle = nullptr;   // scene
    bool drapeau = false;
    engine::Object* Gdrapeau = nullptr;            // scene
    bool Pausem = false;
    engine::Object* SonGame = nullptr;             // scene

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnContactBegin(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    // `death` is public in slot 3's class only; the others reach it through here.
    bool death = false;

private:
    const SlotInfo& slot_;
};

}  // namespace game
