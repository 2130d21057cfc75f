#pragma once
// A match scene with every script of the match presentation wired as a scene builder would.

#include <array>
#include <string>

#include "engine/physics/body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/avatars/player1re.h"
#include "scripts/avatars/player2re.h"
#include "scripts/avatars/player3.h"
#include "scripts/avatars/player4.h"
#include "scripts/frontend/skin_player.h"
#include "scripts/hud/move_text.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/hud/pub.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace testing_support {

// Counts the times a component's object becomes active: a sound object replayed counts one.
struct ActivationProbe : engine::Component {
    int activations = 0;

protected:
    void OnActiveChanged(bool active) override {
        if (active) ++activations;
    }
};

class RefereeFixture : public SceneFixture {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    RefereeFixture() { Build(); }

    // A fresh match scene; the store keeps what was written.
    void RebuildScene() {
        engine.LoadEmptyScene("Test");
        Build();
    }

    void Build() {
        auto& s = scene();
        // Creation order is update order: avatars, skins, referee, banner, pause menu, advert.
        avatars = {&Avatar<game::Player1re>(0), &Avatar<game::Player2re>(1), &Avatar<game::Player3>(2),
                   &Avatar<game::Player4>(3)};

        skin = &s.CreateObject("Skins").AddScript<game::SkinPlayer>();
        skin->SetEnabled(false);  // the tests set the skin numbers themselves

        engine::Object& refObj = s.CreateObject("Referee");
        ref = &refObj.AddScript<game::WinnerPlayer>();
        ref->skin = skin;
        ref->text = &LabelObject("RoundLabel");
        ref->j1score = &LabelObject("Score1");
        ref->j2score = &LabelObject("Score2");
        ref->j3score = &LabelObject("Score3");
        ref->j4score = &LabelObject("Score4");
        ref->winnerplay = &Inactive("WinnerPlay");
        ref->winnerj1 = &Inactive("Mark1");
        ref->winnerj2 = &Inactive("Mark2");
        ref->winnerj3 = &Inactive("Mark3");
        ref->winnerj4 = &Inactive("Mark4");
        ref->menurestart = &Inactive("MatchEndMenu");
        for (int i = 0; i < 4; ++i) {
            ref->dashlist[i] = &s.CreateObject("Dash" + std::to_string(i + 1));
            ref->Joysticklist[i] = &s.CreateObject("Joystick" + std::to_string(i + 1));
        }
        ref->Drap = &s.CreateObject("Flag");
        ref->Drap->SetTag(game::tags::kDrapeau);
        ref->BoutonSon = &Inactive("MenuClick");
        boutonSonProbe = &ref->BoutonSon->AddComponent<ActivationProbe>();

        manche = &s.CreateObject("Banner");
        manche->SetLocalScale({0, 0, 1});
        banner = &manche->AddScript<game::MoveText>();
        banner->Manche = manche;
        banner->text = ref->text;
        ref->move = banner;
        for (game::Avatar* a : avatars) {
            a->winner = ref;
            a->move = banner;
        }

        pauseMenu = &s.CreateObject("PauseMenu").AddScript<game::PauseMenu>();
        pauseMenu->PausedMenu = &s.CreateObject("PausePanel");
        pauseMenu->SonGame = &Inactive("PauseClick");
        sonGameProbe = &pauseMenu->SonGame->AddComponent<ActivationProbe>();
        pauseMenu->musicGame = &s.CreateObject("Music");
        pauseMenu->musicBar = &Inactive("MusicBar");
        pauseMenu->sonBar = &Inactive("SonBar");

        engine::Object& pubObj = s.CreateObject("Advert");
        adButton = &pubObj.AddComponent<engine::Button>();
        pub = &pubObj.AddScript<game::Pub>();

        SetSkins({1, 2, 3, 4});
        SetMode(game::modes::kPush);
    }

    // Both the applier's numbers and the stored keys, so the applier agrees with itself at start-up.
    void SetSkins(std::array<float, 4> n) {
        skins = n;
        skin->numeroskinp1 = n[0];
        skin->numeroskinp2 = n[1];
        skin->numeroskinp3 = n[2];
        skin->numeroskinp4 = n[3];
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], n[i]);
    }
    void SetMode(float m) { prefs.SetFloat(game::keys::kPlayerScriptMode, m); }

    void PressEscape() {
        engine.input().SetKey(engine::Key::Escape, true);
        Step();
        engine.input().SetKey(engine::Key::Escape, false);
    }

    // One finished round in modes 1 and 2: everyone in play for a frame, then all but `winner` out.
    void WinRound(int winner) {
        for (int i = 0; i < 4; ++i)
            if (plays(i)) ref->isDeath[i] = false;
        Step();
        for (int i = 0; i < 4; ++i)
            if (i != winner) Kill(i);
        Step();
    }

    // Slot i is out of the round from now on.
    void Kill(int i) { ref->isDeath[i] = true; }
    // Slot i carries the flag for one frame of `seconds`.
    void Carry(int i, float seconds) {
        ref->drapeaujoueur[i] = true;
        Step(1, seconds);
        ref->drapeaujoueur[i] = false;
    }
    // Ends the match in flag mode: slot 0 carries the flag past 5 points in one long frame.
    void WinMatchByFlag() { Carry(0, 9.0f); }

    std::string roundLabel() const { return ref->text->text(); }
    std::string scoreLabel(int i) const {
        const engine::Label* l[4] = {ref->j1score, ref->j2score, ref->j3score, ref->j4score};
        return l[i]->text();
    }
    bool mark(int i) const {
        engine::Object* m[4] = {ref->winnerj1, ref->winnerj2, ref->winnerj3, ref->winnerj4};
        return m[i]->activeSelf();
    }
    engine::Body& body(int i) const { return *avatars[i]->rb2dj2; }

    bool plays(int i) const { return skins[i] != 0.0f; }

    std::array<float, 4> skins{};
    std::array<game::Avatar*, 4> avatars{};
    game::SkinPlayer* skin = nullptr;
    game::WinnerPlayer* ref = nullptr;
    engine::Object* manche = nullptr;
    game::MoveText* banner = nullptr;
    game::PauseMenu* pauseMenu = nullptr;
    game::Pub* pub = nullptr;
    engine::Button* adButton = nullptr;
    ActivationProbe* boutonSonProbe = nullptr;
    ActivationProbe* sonGameProbe = nullptr;

private:
    template <class T>
    T& Avatar(int i) {
        engine::Object& o = scene().CreateObject("Avatar" + std::to_string(i + 1));
        o.SetTag(game::tags::kPlayer[i]);
        auto& body = o.AddComponent<engine::Body>();
        T& a = o.AddScript<T>();
        a.rb2dj2 = &body;
        // The referee's tests play the avatars' part by hand: the real ones stay still.
        a.SetEnabled(false);
        return a;
    }
    engine::Label& LabelObject(const std::string& name) {
        return scene().CreateObject(name).AddComponent<engine::Label>();
    }
    engine::Object& Inactive(const std::string& name) {
        engine::Object& o = scene().CreateObject(name);
        o.SetActive(false);
        return o;
    }
};

}  // namespace testing_support
