#include "scripts/frontend/menu.h"

#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "scripts/match/cup.h"
#include "scripts/match/match_facts.h"

namespace game {

namespace {

constexpr float kKeepAspect = 1.7777778f;

// Camera stops: the title screen, and the selection screens (character and mode share one).
constexpr float kTitleY = -3.63f;
constexpr float kTitleSize = 10.0f;
constexpr float kSelectionY = 0.5f;
constexpr float kSelectionSize = 4.5f;
constexpr float kGlideSpeedY = 5.0f;     // units per second
constexpr float kGlideSpeedSize = 6.0f;  // units per second

void SetActive(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void Menu::OnStart() {
    // Back at the front end, from a match of La Coupe or from its podium: the cup is over.
    Cup(scene().engine().session()).Leave();
    UpdateScreenCoefficient();
    if (cam) {
        camdeplacement = cam->object().position();
        camzoom = cam->orthographicSize;
    }
    if (listPerso) persoSize = listPerso->localScale();
    son = prefs().GetInt(keys::kSon) == 1;
    music = prefs().GetInt(keys::kMusic) == 1;
}

void Menu::UpdateScreenCoefficient() {
    // Taken again after every resize: a coefficient frozen at start-up would misfit the second camera.
    const engine::Engine& e = scene().engine();
    screenVersionSeen = e.screenVersion();
    screencoef = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    vraiscreencoef = kKeepAspect / screencoef;
}

void Menu::OnUpdate(float dt) {
    if (scene().engine().screenVersion() != screenVersionSeen) UpdateScreenCoefficient();

    OptionsAndQuit();

    // Back from screen 2 is tested before back from screen 3, so one press moves back one screen only.
    const bool escape = input().KeyPressed(engine::Key::Escape);
    if (escape && scenenumero == 2) scenenumero = 1;
    if (escape && scenenumero == 3) scenenumero = 2;

    if (scenenumero == 1) TitleBlock(dt);
    if (scenenumero == 2) SelectionBlock(dt);
    if (scenenumero == 3) ModeBlock();

    LabelPulse(dt);
    ModePreview();
    Launch();
    ReturnFromMatch();
}

void Menu::OptionsAndQuit() {
    musicint = prefs().GetInt(keys::kMusic);
    sonint = prefs().GetInt(keys::kSon);

    if (optionmenunum == 1) {
        SetActive(OptionMenu, true);
        Option = true;
    }
    if (optionmenunum == 2) {
        optionmenunum = 0;
        music = !music;
    }
    SetActive(musicBar, !music);
    prefs().SetInt(keys::kMusic, music ? 1 : 0);
    // Follows the value read before this frame's store, so the music trails a switch by one frame.
    if (musicint == 1) SetActive(musicMenu, true);
    if (musicint == 0) SetActive(musicMenu, false);

    if (optionmenunum == 3) {
        optionmenunum = 0;
        son = !son;
    }
    SetActive(sonBar, !son);
    prefs().SetInt(keys::kSon, son ? 1 : 0);

    if (optionmenunum == 4) {
        SetActive(OptionMenu, false);
        Option = false;
        optionmenunum = 0;
    }

    if (quitmenunum == 2) {
        scene().engine().Quit();
        quitmenunum = 0;
    } else if (quitmenunum == 1) {
        SetActive(QuitGameMenu, false);
        Quit = false;
        quitmenunum = 0;
    }

    if (input().KeyPressed(engine::Key::Escape) && scenenumero == 1) {
        const bool option = Option, quit = Quit;
        if (option) optionmenunum = 4;
        if (quit && !option) quitmenunum = 1;
        if (!option && !quit) {
            SetActive(QuitGameMenu, true);
            Quit = true;
        }
    }
}

void Menu::TitleBlock(float dt) {
    // A glide may overshoot in its last moving frame; the next frame lands it on the stop exactly.
    if (camdeplacement.y > kTitleY)
        camdeplacement.y -= kGlideSpeedY * dt;
    else
        camdeplacement.y = kTitleY;
    if (camzoom < kTitleSize)
        camzoom += kGlideSpeedSize * dt;
    else
        camzoom = kTitleSize;
    if (camdeplacement.y == kTitleY && camzoom == kTitleSize) SetActive(Scene1, true);
    SetActive(Scene2, false);
    SetActive(Scene3, false);
    PlaceCameras();
}

void Menu::SelectionBlock(float dt) {
    SetActive(Scene1, false);
    SetActive(Scene3, false);
    if (camdeplacement.y < kSelectionY)
        camdeplacement.y += kGlideSpeedY * dt;
    else
        camdeplacement.y = kSelectionY;
    bool sizeArrived;
    if (camzoom > kSelectionSize) {
        camzoom -= kGlideSpeedSize * dt;
        sizeArrived = camzoom == kSelectionSize;
    } else {
        camzoom = kSelectionSize;
        sizeArrived = true;
    }
    if (sizeArrived && camdeplacement.y == kSelectionY) {
        SetActive(Scene2, true);
        ListPulse(dt);
    }
    if (listPerso) listPerso->SetLocalScale(persoSize);
    PlaceCameras();
}

void Menu::ModeBlock() {
    SetActive(Scene1, false);
    SetActive(Scene2, false);
    SetActive(Scene3, true);
    if (cam && cam2) cam2->orthographicSize = cam->orthographicSize * vraiscreencoef;
}

void Menu::ListPulse(float dt) {
    // stopit and multiplie are never reset, so the list pulses once per load of the front end.
    persoSize.x += dt * multiplie * 0.5f;
    persoSize.y += dt * multiplie * 0.5f;
    if (persoSize.x >= 1.25f) {
        multiplie = -1;
        stopit = true;
    } else if (stopit && persoSize.x <= 1.0f) {
        persoSize.x = 1;
        persoSize.y = 1;
    }
}

void Menu::LabelPulse(float dt) {
    // The opacity overshoots 0 and 1 by up to one frame's step; the label never gets more than 0..1.
    if (Tap) Tap->color = engine::Color{0, 0, 0, std::clamp(jsp, 0.0f, 1.0f)};
    if (jsp >= 1) {
        jsp = 1;
        changement = true;
    } else if (jsp < 0) {
        jsp = 0;
        changement = false;
    }
    jsp += changement ? -dt : dt;
}

void Menu::ModePreview() {
    if (scenemodenum < 1 || scenemodenum > kCupCard || StartPlay) return;
    const int m = scenemodenum;
    SetActive(cupCadre, m == kCupCard);
    SetActive(gif1, m == 1);
    SetActive(gif2, m == 2);
    SetActive(gif3, m == 3);
    for (int i = 0; i < 3; ++i) SetActive(Cadre[static_cast<size_t>(i)], m == i + 1);
    SetActive(BoutonPlayscene3, true);
}

void Menu::Launch() {
    if (!StartPlay) return;
    if (scenemodenum == kCupCard) {
        // La Coupe opens with its first mode, as if that card had been picked.
        Cup cup(scene().engine().session());
        std::array<float, 4> skins{};
        for (int i = 0; i < kSlotCount; ++i) skins[static_cast<size_t>(i)] = prefs().Get(keys::kNumSkin[i]);
        cup.Start(skins);
        scene().LoadScene(Cup::SceneOf(cup.stage()));
        prefs().Set(keys::kPlayerScriptMode, Cup::ModeOf(cup.stage()));
        return;
    }
    if (scenemodenum < 1 || scenemodenum > 3) return;
    static constexpr const char* kSceneOfMode[3] = {scenes::kRumble, scenes::kModeTron, scenes::kBomb};
    scene().LoadScene(kSceneOfMode[scenemodenum - 1]);
    prefs().SetFloat(keys::kPlayerScriptMode, static_cast<float>(scenemodenum));
}

void Menu::ReturnFromMatch() {
    if (prefs().GetInt(keys::kMenu) != 1) return;
    scenenumero = 3;
    camdeplacement.y = kSelectionY;
    camzoom = kSelectionSize;
    PlaceCameras();
    prefs().SetInt(keys::kMenu, 0);
}

void Menu::PlaceCameras() {
    if (cam) {
        cam->object().SetLocalPosition(camdeplacement);
        cam->orthographicSize = camzoom;
    }
    if (cam2) {
        cam2->orthographicSize = vraiscreencoef * camzoom;
        cam2->object().SetLocalPosition(camdeplacement);
    }
}

void Menu::Click() {
    if (!Bouton) return;
    Bouton->SetActive(false);
    Bouton->SetActive(true);
}

void Menu::changescene(int scenenumber) {
    // Looks at the screen being left, so leaving the title makes no click.
    if (scenenumero >= 2 && sonint == 1) Click();
    scenenumero = scenenumber;
}

void Menu::chargegame(int modenum) {
    if (modenum >= 1 && sonint == 1) Click();
    scenemodenum = modenum;
}

void Menu::StartGame(bool ok) {
    if (ok && sonint == 1) Click();
    StartPlay = ok;
}

void Menu::OptionMen(int optionnum) {
    // The sound switch clicks only when it switches sound on.
    if (optionnum >= 1 && ((optionnum != 3 && sonint == 1) || (optionnum == 3 && sonint == 0))) Click();
    optionmenunum = optionnum;
}

void Menu::QuitMenu(int quitnum) {
    if (quitnum >= 1 && sonint == 1) Click();
    quitmenunum = quitnum;
}

}  // namespace game
