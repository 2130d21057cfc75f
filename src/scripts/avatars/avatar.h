#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/render/sprite.h"
#include "scripts/match/match_facts.h"

namespace engine {
class Body;
class Image;
class ParticleEmitter;
}  // namespace engine

namespace game {

class Joystick;
class MoveText;
class WinnerPlayer;

// The avatar of one player slot. The four slot classes share this implementation.
//
// Every scene reference may be missing (scenes are built in code): a use of a missing one is
// skipped, a missing referee reads as "nobody dead, nothing to restart" and a missing banner as
// "not running".
class Avatar : public engine::Script {
public:
    explicit Avatar(const SlotInfo& slot);
    const SlotInfo& slot() const { return slot_; }

    // The one lookup of a slot's avatar: the single active instance of the slot's class (see
    // slot_avatars.h). None for an inactive avatar (a slot that does not play, in push and trail
    // modes) and for an index outside 0..3.
    static Avatar* FindActiveSlot(const engine::Scene& scene, int index);

    // Read-only views of the private record, for the state dump.
    enum class DashPhase { Ready, Dashing, Cooling };
    DashPhase dashPhase() const {
        return dashrbzero ? DashPhase::Dashing : DashTimer > 0 ? DashPhase::Cooling : DashPhase::Ready;
    }
    float dashCooldownLeft() const { return DashTimer > 0 ? DashTimer : 0; }
    bool thrustHeld() const { return avanceButton; }  // push mode, this frame
    bool spinning() const { return rotationtruej1; }  // push mode
    bool outOfArena() const { return death; }
    // Times the avatar has gone into the water since the scene began: the evening's figures count
    // them, as a fall ends the round in the very frame the referee sees it.
    int fallsIntoWater() const { return fallsIntoWater_; }

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnContactBegin(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The record, in its declared order; "scene" fields are set by the scene builder.
    engine::Body* rb2dj2 = nullptr;  // scene

private:
    engine::Vec2 directionJoystick;

public:
    Joystick* JoystickP1 = nullptr;  // scene
    float TimerDashCd = 0;           // scene

private:
    float TimerDash = 0;

public:
    float DashTimerCd = 0;  // scene

private:
    float DashTimer = 0;

protected:
    // Public in slot 3's class only.
    bool death = false;

private:
    float deathTimer = 0;

public:
    float deathTimerCd = 0;        // scene
    float vitessemax = 0;          // scene
    float acceleration = 0.25f;    // scene, unused
    float AccelerationTimeCd = 0;  // scene, unused
    float vitesseRotationj1 = 0;

private:
    bool rotationtruej1 = false;
    bool rotationdroite = false;
    float rotationVitesse = 1.25f;
    float rotationVitesseTimer = 0;

public:
    float rotationVitesseTimerCD = 0;  // scene

private:
    bool rotationfaitesj1 = false;
    float Timerotation = 0;

public:
    float TimerotationCD = 0;  // scene

private:
    bool dashrbzero = false;
    bool avanceButton = false;

public:
    float TimerHit = 0;

private:
    engine::Vec3 direction;  // unused

public:
    WinnerPlayer* winner = nullptr;  // scene

private:
    engine::Vec3 Positionbase;

public:
    MoveText* move = nullptr;              // scene
    engine::Sprite okDash;                 // scene
    engine::Sprite noDash;                 // scene
    engine::Image* dashokoupas = nullptr;  // scene

private:
    float dashtime = 0;
    float modeDeJeu = 0;
    float angle = 0;

public:
    bool traildeath = false;
    engine::ParticleEmitter* particle = nullptr;  // scene
    bool drapeau = false;

private:
    float vitessem3 = 18.5f;

public:
    engine::Object* Gdrapeau = nullptr;  // scene

private:
    float respawnTime = 0;

public:
    bool Pausem = false;
    engine::Object* SonGame = nullptr;  // scene

private:
    friend struct AvatarProbe;  // tests read the private record

    // Frame-step stages.
    void PushControl(float dt);
    void Steering();
    void FlagMode(float dt);
    void TrailDeath();
    void OutOfArenaDeath(float dt);
    void RoundReset();
    void BannerTurn();
    void LastSurvivor();

    // Body operations shared by the stages.
    void HideBody();
    void ShowBody();
    void ReturnToSpawn();

    void SetBodyRotation(float deg);
    void StopBody();
    void Push(engine::Vec2 force);
    void ShowIndicator(engine::Sprite s);
    // Clears the joystick's dash request; a dash cut short this way leaves nothing half-done.
    void DropDashRequest();

    bool Dead(int index) const;
    bool OthersAllDead() const;
    bool AnyOtherAlive() const;
    bool BannerRunning() const;
    bool BannerGo() const;
    void SetDeath(bool dead);

    const SlotInfo& slot_;
    int fallsIntoWater_ = 0;
    bool fallCounted_ = false;
};

}  // namespace game
