#pragma once
// A match scene built in code the way the scene builder does it: referee, banner, joysticks,
// four avatars with body, collider, sprite and trail renderers, particle effect, dash indicator
// and bump sound, the "Map" area and, on request, the flag and the trail emitters.
//
// The referee, banner and joysticks are kept switched off so that only the signal fields the
// tests write reach the avatars.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/image.h"
#include "scripts/avatars/avatar.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/hud/move_text.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/particlesystem.h"
#include "scripts/trail/test.h"
#include "support/scene_fixture.h"

namespace game {
// Read access to the avatar's private record.
struct AvatarProbe {
    static float TimerDash(const Avatar& a) { return a.TimerDash; }
    static bool dashrbzero(const Avatar& a) { return a.dashrbzero; }
    static float DashTimer(const Avatar& a) { return a.DashTimer; }
    static float rotationVitesse(const Avatar& a) { return a.rotationVitesse; }
    static bool rotationtruej1(const Avatar& a) { return a.rotationtruej1; }
    static float angle(const Avatar& a) { return a.angle; }
    static float vitessem3(const Avatar& a) { return a.vitessem3; }
    static float respawnTime(const Avatar& a) { return a.respawnTime; }
    static bool death(const Avatar& a) { return a.death; }
    static float deathTimer(const Avatar& a) { return a.deathTimer; }
};
}  // namespace game

namespace testing_support {

using P = game::AvatarProbe;

struct MatchOptions {
    float mode = 1;                          // "PlayerScriptMode"
    std::array<float, 4> skins{1, 2, 3, 4};  // "numskinp1".."numskinp4"
    bool trail = false;                      // tron colliders, emitters and the segment template
    bool flag = false;                       // the "Drapeau" object
    float damping = 0;                       // of the avatar bodies
    std::array<bool, 4> avatarActive{true, true, true, true};
};

inline constexpr std::array<engine::Vec2, 4> kSpawn{{{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}};
inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr engine::Sprite kOk{1}, kNo{2};

class MatchFixture : public SceneFixture {
public:
    game::WinnerPlayer* ref = nullptr;
    game::MoveText* banner = nullptr;
    std::array<game::Joystick*, 4> joy{};
    std::array<game::Avatar*, 4> av{};
    std::array<engine::Object*, 4> obj{};
    std::array<engine::Body*, 4> body{};
    std::array<engine::ParticleEmitter*, 4> fx{};
    std::array<engine::Image*, 4> indicator{};
    std::array<engine::AudioSource*, 4> sound{};
    std::array<engine::Object*, 4> tron{};
    std::array<game::Particlesystem*, 4> emitter{};
    engine::Object* map = nullptr;
    engine::Object* flag = nullptr;
    engine::Object* segment = nullptr;  // template

    void Build(const MatchOptions& o = {}) {
        prefs.SetFloat(game::keys::kPlayerScriptMode, o.mode);
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], o.skins[static_cast<size_t>(i)]);

        engine::Object& r = scene().CreateObject("WinnerPlayer");
        ref = &r.AddScript<game::WinnerPlayer>();
        ref->SetEnabled(false);
        engine::Object& m = scene().CreateObject("MoveText");
        banner = &m.AddScript<game::MoveText>();
        banner->SetEnabled(false);
        banner->all = false;  // most tests play after the banner
        banner->turn = false;
        for (size_t i = 0; i < 4; ++i) {
            joy[i] = &scene().CreateObject("Joystick").AddScript<game::Joystick>();
            joy[i]->SetEnabled(false);
        }
        if (o.trail) {
            segment = &scene().CreateTemplate("segment");
            segment->SetTag("Trail");
            auto& c = segment->AddComponent<engine::Collider>();
            c.radius = 0.2f;
            c.SetTrigger(true);
        }
        for (size_t i = 0; i < 4; ++i) BuildAvatar(i, o);
        map = &scene().CreateObject("Map");
        map->SetTag(game::tags::kMap);
        auto& mc = map->AddComponent<engine::Collider>();
        mc.radius = 8;
        mc.SetTrigger(true);
        if (o.flag) {
            flag = &scene().CreateObject("Drapeau");
            flag->SetTag(game::tags::kDrapeau);
            flag->SetPosition({1, 2.15f, 0});
            auto& fc = flag->AddComponent<engine::Collider>();
            fc.radius = 0.3f;
            fc.SetTrigger(true);
            for (auto* a : av) a->Gdrapeau = flag;
        }
        for (size_t i = 0; i < 4; ++i)
            if (!o.avatarActive[i]) obj[i]->SetActive(false);
    }

    game::Avatar& A(int slot) { return *av[static_cast<size_t>(slot - 1)]; }
    bool Dead(int slot) const { return ref->isDeath[static_cast<size_t>(slot - 1)]; }
    bool Shown(int slot) const {
        return obj[static_cast<size_t>(slot - 1)]->GetComponent<engine::SpriteRenderer>()->enabled();
    }
    bool Solid(int slot) const {
        return obj[static_cast<size_t>(slot - 1)]->GetComponent<engine::Collider>()->enabled();
    }
    engine::TrailRenderer& Trail(int slot) const {
        return *obj[static_cast<size_t>(slot - 1)]->GetComponent<engine::TrailRenderer>();
    }
    engine::Vec2 Vel(int slot) const { return body[static_cast<size_t>(slot - 1)]->velocity(); }
    engine::Vec2 Pos(int slot) const { return obj[static_cast<size_t>(slot - 1)]->position().xy(); }
    float Rot(int slot) const { return obj[static_cast<size_t>(slot - 1)]->rotation(); }
    void Key(int key, bool down) { engine.input().SetKey(key, down); }
    void Release(int slot, engine::Vec2 dir) {
        auto& j = *joy[static_cast<size_t>(slot - 1)];
        j.dashdir = dir;
        j.dash = true;
    }
    void PauseAll(bool on) {
        for (auto* a : av) a->Pausem = on;
    }
    // Takes the avatar out of the "Map" area (or brings it back) at the next physics step.
    void Place(int slot, engine::Vec2 at) {
        obj[static_cast<size_t>(slot - 1)]->SetPosition({at.x, at.y, 0});
    }
    // Brings avatar b into touch with avatar a for one physics step, then takes it away again,
    // on a's side toward the centre so that b stays inside the "Map" area.
    void Bump(int a, int b) {
        const engine::Vec2 p = Pos(a);
        engine::Vec2 in = (-p).Normalized();
        if (in == engine::Vec2{}) in = {1, 0};
        Place(b, p + in * (0.9f * (Radius(a) + Radius(b))));
        Step(1);
        Place(b, p + in * 3.0f);
        Step(1);
    }
    // The avatar's collider radius in the world (flag mode scales the avatars).
    float Radius(int slot) const {
        const engine::Object& o = *obj[static_cast<size_t>(slot - 1)];
        const engine::Vec2 sc = o.lossyScale();
        return o.GetComponent<engine::Collider>()->radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
    }
    int Segments() const { return static_cast<int>(engine.scene()->FindAll<game::test>().size()); }

private:
    void BuildAvatar(size_t i, const MatchOptions& o) {
        engine::Object& a = scene().CreateObject(game::tags::kPlayer[i]);
        a.SetTag(game::tags::kPlayer[i]);
        a.SetPosition({kSpawn[i].x, kSpawn[i].y, 0});
        auto& b = a.AddComponent<engine::Body>();
        b.mass = 1;
        b.linearDamping = o.damping;
        b.fixedRotation = true;
        a.AddComponent<engine::Collider>().radius = 0.5f;
        a.AddComponent<engine::SpriteRenderer>();
        a.AddComponent<engine::TrailRenderer>().SetEnabled(false);

        engine::Object& p = scene().CreateObject("fx", &a);
        fx[i] = &p.AddComponent<engine::ParticleEmitter>();
        engine::Object& ind = scene().CreateObject("dashokoupas");
        indicator[i] = &ind.AddComponent<engine::Image>();
        engine::Object& s = scene().CreateObject("SonGame");
        s.SetActive(false);
        sound[i] = &s.AddComponent<engine::AudioSource>();

        game::Avatar* av_ = game::AddSlotAvatar(a, i);
        av_->rb2dj2 = &b;
        av_->JoystickP1 = joy[i];
        av_->TimerDashCd = 0.1f;
        av_->DashTimerCd = 1.0f;
        av_->deathTimerCd = 0.5f;
        av_->vitessemax = 10;
        av_->rotationVitesseTimerCD = 0;
        av_->TimerotationCD = 0.5f;
        av_->winner = ref;
        av_->move = banner;
        av_->okDash = kOk;
        av_->noDash = kNo;
        av_->dashokoupas = indicator[i];
        av_->particle = fx[i];
        av_->SonGame = &s;
        av[i] = av_;
        obj[i] = &a;
        body[i] = &b;

        if (o.trail) {
            // The segments see the avatar through a trigger child riding with its body.
            engine::Object& t = scene().CreateObject("tron", &a);
            t.SetTag(game::tags::kPlayerTron[i]);
            auto& tc = t.AddComponent<engine::Collider>();
            tc.radius = 0.4f;
            tc.SetTrigger(true);
            tron[i] = &t;
            engine::Object& e = scene().CreateObject("Particlesystem", &a);
            e.SetLocalPosition({0, -1.0f, 0});  // at the tail, clear of the avatar
            emitter[i] = &e.AddScript<game::Particlesystem>();
            emitter[i]->gO = segment;
            emitter[i]->player = static_cast<int>(i) + 1;
        }
    }

    void TestBody() override {}
};

}  // namespace testing_support
