#include "scripts/avatars/avatar.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/image.h"
#include "scripts/hud/move_text.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"

namespace game {

namespace {

constexpr float kDashDeadZone = 0.4f;
constexpr float kDashImpulse = 2.0f;
constexpr float kSpinRate = 144.0f;  // degrees per second at factor 1
constexpr float kSpinFactorMax = 2.0f;
constexpr float kSpinRamp = 2.0f;  // factor per second
constexpr float kSpinAfterDash = 0.5f;
constexpr float kSpinAfterThrust = 0.4f;
constexpr float kSpinAfterReset = 1.0f;
constexpr float kPushHitDecay = 3.0f;  // TimerHit per second
constexpr float kTrailForce = 20.0f;
constexpr float kFlagForceCarrying = 16.0f;
constexpr float kFlagForceFree = 21.0f;
constexpr float kRespawnHidden = 1.0f;
constexpr float kRespawnRelease = 2.0f;
constexpr float kLastSurvivorHold = 5.0f;
constexpr float kTheftProtection = 0.1f;

float Facing(engine::Vec2 d) {
    return std::atan2(-d.x, d.y) * engine::kDegPerRad;
}

}  // namespace

Avatar::Avatar(const SlotInfo& slot) : slot_(slot) {}

// ---- referee and banner, read defensively ----

bool Avatar::Dead(int index) const {
    return winner && winner->isDeath[static_cast<size_t>(index)];
}

bool Avatar::OthersAllDead() const {
    for (int j = 0; j < 4; ++j)
        if (j != slot_.index && !Dead(j)) return false;
    return true;
}

bool Avatar::AnyOtherAlive() const {
    return !OthersAllDead();
}

bool Avatar::BannerRunning() const {
    return move && move->all;
}
bool Avatar::BannerGo() const {
    return move && move->turn;
}

void Avatar::SetDeath(bool dead) {
    if (winner) winner->isDeath[static_cast<size_t>(slot_.index)] = dead;
}

// ---- start-up and frame step ----

void Avatar::OnStart() {
    Positionbase = object().position();
    modeDeJeu = prefs().GetFloat(keys::kPlayerScriptMode);
    if (prefs().GetFloat(slot_.skinKey) == 0.0f) {
        SetDeath(true);
        if (particle) particle->Pause();
    }
}

void Avatar::OnUpdate(float dt) {
    if (winner && winner->winner && particle) {
        particle->Pause();
        particle->Clear();
    }
    if (modeDeJeu == modes::kPush) PushControl(dt);
    if (modeDeJeu == modes::kTrail || modeDeJeu == modes::kFlag) Steering();
    if (modeDeJeu == modes::kFlag) FlagMode(dt);
    TrailDeath();
    OutOfArenaDeath(dt);
    RoundReset();
    BannerTurn();
    LastSurvivor();
}

// ---- push mode ----

void Avatar::PushControl(float dt) {
    Joystick* joy = JoystickP1;

    if (DashTimer > 0 && !Pausem) DashTimer -= dt;

    // Releases during the cooldown or the banner are dropped, not kept for later.
    if (joy && (BannerRunning() || (joy->dash && DashTimer > 0))) DropDashRequest();

    if (joy && joy->dash && DashTimer <= 0 && !Pausem) {
        directionJoystick = joy->dashdir;
        const float x = directionJoystick.x, y = directionJoystick.y;
        if (x > -kDashDeadZone && x < kDashDeadZone && y > -kDashDeadZone && y < kDashDeadZone) {
            DropDashRequest();  // a tap, not a flick
        } else {
            if (!dashrbzero) {
                dashtime = 0;
                StopBody();
                dashrbzero = true;
            }
            if (TimerDash <= TimerDashCd) {
                rotationtruej1 = false;
                vitesseRotationj1 = Facing(directionJoystick);
                SetBodyRotation(vitesseRotationj1);
                if (rb2dj2) rb2dj2->AddImpulse(directionJoystick * kDashImpulse);
                TimerDash += dt;
            } else {
                TimerDash = 0;
                rotationVitesse = kSpinAfterDash;
                rotationtruej1 = true;
                DashTimer = DashTimerCd;
                dashrbzero = false;
                joy->dash = false;
            }
        }
    }

    avanceButton = joy && joy->avance;

    if (!(joy && joy->dash)) {
        if (dashtime < DashTimerCd && !Pausem) {
            dashtime += dt;
            ShowIndicator(noDash);
        } else if (dashtime >= DashTimerCd) {
            ShowIndicator(okDash);
        }
    }

    // The banner's "GO!" phase spins the avatar even while paused.
    if ((!Pausem && rotationtruej1) || BannerGo()) {
        if (rotationVitesseTimer < rotationVitesseTimerCD) {
            rotationVitesseTimer += dt;
        } else {
            if (rotationVitesse < kSpinFactorMax) rotationVitesse += kSpinRamp * dt;
            if (rotationVitesse > kSpinFactorMax) rotationVitesse = kSpinFactorMax;
            const float s = dt * kSpinRate * rotationVitesse;
            vitesseRotationj1 += rotationdroite ? -s : s;
            SetBodyRotation(vitesseRotationj1);
        }
    }

    if (TimerHit > 0) TimerHit -= kPushHitDecay * dt;

    if (BannerRunning()) return;
    if (input().KeyHeld(slot_.thrustKey) || avanceButton) {
        if (auto* trail = object().GetComponent<engine::TrailRenderer>()) trail->SetEnabled(true);
        const engine::Vec2 u = object().up();
        Timerotation = 0;
        rotationVitesse = kSpinAfterThrust;
        rotationVitesseTimer = 0;
        rotationtruej1 = false;
        rotationfaitesj1 = false;
        if (TimerHit <= 0) Push(u * vitessemax);
    } else {
        // Runs paused too: the idle time keeps counting toward the spin.
        if (Timerotation <= TimerotationCD)
            Timerotation += dt;
        else
            rotationtruej1 = true;
        if (!rotationfaitesj1) {
            // Each return to idle flips the spin, so successive spins alternate.
            rotationdroite = !rotationdroite;
            rotationfaitesj1 = true;
        }
    }
}

void Avatar::DropDashRequest() {
    if (JoystickP1) JoystickP1->dash = false;
    // Without this a dash cut short would resume half-done, its velocity never zeroed.
    TimerDash = 0;
    dashrbzero = false;
}

// ---- trail and flag modes ----

void Avatar::Steering() {
    // rotationtruej1 here remembers that the effect was paused.
    if (Pausem) {
        if (particle) particle->Pause();
        rotationtruej1 = true;
    } else if (rotationtruej1) {
        if (particle) particle->Play();
        rotationtruej1 = false;
    }

    Joystick* joy = JoystickP1;
    if (joy && joy->ok) {
        angle = Facing(joy->input);
    } else if (angle == 0.0f) {
        angle = slot_.defaultFacing;
    } else if (angle == slot_.defaultFacing || angle == slot_.spawnAngle) {
        // The spawn heading survives until the stick is first touched.
    } else if (joy) {
        angle = Facing(joy->dashdir);
    }
    object().SetEulerAngles({0, 0, angle});

    // A pause counts as in play: the pause menu holds the frozen bodies meanwhile.
    const bool inPlay = Pausem || (!BannerRunning() && !Dead(slot_.index));
    auto* trail = object().GetComponent<engine::TrailRenderer>();
    if (inPlay) {
        if (trail) trail->SetEnabled(true);
        if (modeDeJeu == modes::kTrail) Push(object().up() * kTrailForce);
        if (particle) particle->object().SetActive(true);
    } else {
        if (trail) trail->SetEnabled(false);
        if (particle) {
            particle->object().SetActive(false);
            if (slot_.emitterOffClears) particle->Clear();
        }
    }
}

void Avatar::FlagMode(float dt) {
    const auto idx = static_cast<size_t>(slot_.index);
    if (Dead(slot_.index)) {
        if (respawnTime <= kRespawnRelease && !Pausem) respawnTime += dt;
        if (respawnTime > kRespawnHidden && respawnTime <= kRespawnRelease) {
            death = false;
            ShowBody();
            StopBody();
            object().SetEulerAngles({0, 0, slot_.spawnAngle});
            ReturnToSpawn();
        }
        if (respawnTime > kRespawnRelease) {
            death = false;
            SetDeath(false);
            respawnTime = 0;
        }
    }

    if (TimerHit > 0) TimerHit -= dt;

    // vitessem3 is still last frame's value here: the carrier's speed changes one frame late.
    const bool inPlay = Pausem || (!BannerRunning() && !Dead(slot_.index));
    if (inPlay) Push(object().up() * vitessem3);

    float s;
    if (drapeau) {
        vitessem3 = kFlagForceCarrying;
        if (winner) winner->drapeaujoueur[idx] = true;
        s = kCarrierScale;
    } else {
        if (winner) winner->drapeaujoueur[idx] = false;
        vitessem3 = kFlagForceFree;
        s = kAvatarScale;
    }
    const engine::Vec3 scale = object().localScale();
    object().SetLocalScale({s, s, scale.z});
}

// ---- deaths and round reset ----

void Avatar::TrailDeath() {
    if (!traildeath) return;
    if (slot_.trailDeathWaitsForHit && TimerHit > 0) return;
    HideBody();
    SetDeath(true);
    traildeath = false;
}

void Avatar::OutOfArenaDeath(float dt) {
    // One fall from leaving the arena to coming back in, however many frames it is put away again.
    if (!death) fallCounted_ = false;
    if (!death || Pausem) return;
    if (deathTimer < deathTimerCd) {
        deathTimer += dt;
        return;
    }
    // In push and trail modes the last avatar standing cannot fall out.
    if (!(modeDeJeu == modes::kFlag || Dead(slot_.index) || AnyOtherAlive())) return;
    if (modeDeJeu == modes::kFlag && drapeau) {
        if (Gdrapeau) {
            Gdrapeau->SetActive(true);
            Gdrapeau->SetPosition(kFlagHome);
        }
        drapeau = false;
    }
    HideBody();
    if (slot_.outDeathStopsBody) StopBody();
    SetDeath(true);
    if (!fallCounted_) ++fallsIntoWater_;
    fallCounted_ = true;
}

void Avatar::RoundReset() {
    if (BannerGo()) return;
    const bool restartEntry = winner && winner->restart[static_cast<size_t>(slot_.index)];
    if (!restartEntry && !BannerRunning()) return;
    if (particle) particle->object().SetActive(false);
    ShowBody();
    rotationtruej1 = false;
    vitesseRotationj1 = slot_.spawnAngle;
    rotationVitesse = kSpinAfterReset;
    object().SetEulerAngles({0, 0, slot_.spawnAngle});
    StopBody();
    ReturnToSpawn();
    if (winner) {
        winner->isDeath[static_cast<size_t>(slot_.index)] = false;
        winner->restart[static_cast<size_t>(slot_.index)] = false;
    }
    // A respawn cut short by the reset must not shorten the next one.
    respawnTime = 0;
}

void Avatar::BannerTurn() {
    if (!BannerGo()) return;
    rotationtruej1 = true;
    rotationdroite = true;
    rotationfaitesj1 = true;
}

void Avatar::LastSurvivor() {
    if (!winner || Dead(slot_.index) || !OthersAllDead()) return;
    DropDashRequest();
    DashTimer = kLastSurvivorHold;
}

// ---- body operations ----

void Avatar::HideBody() {
    if (auto* s = object().GetComponent<engine::SpriteRenderer>()) s->SetEnabled(false);
    if (auto* c = object().GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (auto* t = object().GetComponent<engine::TrailRenderer>()) t->SetEnabled(false);
}

void Avatar::ShowBody() {
    if (auto* c = object().GetComponent<engine::Collider>()) c->SetEnabled(true);
    if (auto* s = object().GetComponent<engine::SpriteRenderer>()) s->SetEnabled(true);
    if (auto* t = object().GetComponent<engine::TrailRenderer>()) {
        t->SetEnabled(false);
        t->Clear();
    }
}

void Avatar::ReturnToSpawn() {
    angle = slot_.spawnAngle;
    object().SetPosition(Positionbase);
}

void Avatar::SetBodyRotation(float deg) {
    if (rb2dj2) rb2dj2->object().SetRotation(deg);
}

void Avatar::StopBody() {
    if (rb2dj2) rb2dj2->SetVelocity({0, 0});
}

void Avatar::Push(engine::Vec2 force) {
    if (rb2dj2) rb2dj2->AddForce(force);
}

void Avatar::ShowIndicator(engine::Sprite s) {
    if (dashokoupas) dashokoupas->sprite = s;
}

// ---- contacts ----

void Avatar::OnContactBegin(engine::Collider& other) {
    const std::string& tag = other.object().tag();
    for (int j = 0; j < 4; ++j) {
        if (j == slot_.index || tag != tags::kPlayer[j]) continue;
        if (prefs().GetInt(keys::kSon) == 1 && SonGame) {
            SonGame->SetActive(false);
            SonGame->SetActive(true);
        }
    }
    if (modeDeJeu != modes::kFlag || drapeau) return;
    for (int j = 0; j < 4; ++j) {
        if (j == slot_.index || tag != tags::kPlayer[j]) continue;
        Avatar* carrier = FindActiveSlot(scene(), j);
        if (carrier && carrier->drapeau && carrier->TimerHit <= 0 && TimerHit <= 0) {
            drapeau = true;
            carrier->drapeau = false;
            // Keeps the former carrier from taking it straight back.
            TimerHit = kTheftProtection;
        }
    }
}

void Avatar::OnTriggerExit(engine::Collider& other) {
    if (other.object().tag() != tags::kMap) return;
    log().Debug("mapexit");
    death = true;
}

void Avatar::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.object().tag();
    if (tag == tags::kMap) {
        log().Debug("Mapenter");
        death = false;
        deathTimer = 0;
    }
    if (tag == tags::kDrapeau) {
        for (int j = 0; j < 4; ++j) {
            if (j == slot_.index) continue;
            Avatar* a = FindActiveSlot(scene(), j);
            if (a && a->drapeau) return;
        }
        drapeau = true;
        other.object().SetActive(false);
    }
}

}  // namespace game
