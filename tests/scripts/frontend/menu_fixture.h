#pragma once
#include <array>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "scripts/frontend/menu.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace frontend_test {

// Remembers whether its object was ever switched on, even after the object is gone.
class ActivationProbe : public engine::Component {
public:
    explicit ActivationProbe(bool* everActive) : everActive_(everActive) {}

protected:
    void OnActiveChanged(bool activeInTree) override {
        if (activeInTree) *everActive_ = true;
    }

private:
    bool* everActive_;
};

// The front-end scene reduced to the objects the menu drives. Exact binary frame time (1/64 s)
// keeps every glide step exact, so arrival frames can be counted.
class MenuFixture : public testing_support::SceneFixture {
public:
    static constexpr float kDt = 1.0f / 64.0f;

    engine::Object *scene1 = nullptr, *scene2 = nullptr, *scene3 = nullptr, *listPerso = nullptr;
    engine::Object *quitPanel = nullptr, *optionPanel = nullptr, *bouton = nullptr, *musicMenu = nullptr;
    engine::Object *musicBar = nullptr, *sonBar = nullptr, *play = nullptr;
    std::array<engine::Object*, 3> gif{}, cadre{};
    engine::Camera* cam = nullptr;
    engine::Camera* cam2 = nullptr;
    engine::Label* tap = nullptr;
    game::Menu* menu = nullptr;

    // Builds the menu with its main camera at (2, camY, -10) and size camSize.
    void Build(float camY = -3.63f, float camSize = 10.0f, int startScreen = 1) {
        auto inactive = [this](const char* name) {
            engine::Object& o = scene().CreateObject(name);
            o.SetActive(false);
            return &o;
        };
        scene1 = inactive("Scene1");
        scene2 = inactive("Scene2");
        scene3 = inactive("Scene3");
        listPerso = &scene().CreateObject("listPerso", scene2);
        listPerso->SetLocalScale({1, 1, 2});
        quitPanel = inactive("QuitGameMenu");
        optionPanel = inactive("OptionMenu");
        bouton = inactive("Bouton");
        bouton->AddComponent<engine::AudioSource>();
        musicMenu = &scene().CreateObject("musicMenu");
        musicBar = &scene().CreateObject("musicBar");
        sonBar = &scene().CreateObject("sonBar");
        play = inactive("BoutonPlayscene3");
        for (int i = 0; i < 3; ++i) {
            gif[static_cast<size_t>(i)] = inactive("gif");
            cadre[static_cast<size_t>(i)] = inactive("Cadre");
        }
        engine::Object& camObj = scene().CreateObject("cam");
        camObj.SetPosition({2, camY, -10});
        cam = &camObj.AddComponent<engine::Camera>();
        cam->orthographicSize = camSize;
        cam2 = &scene().CreateObject("cam2").AddComponent<engine::Camera>();
        tap = &scene().CreateObject("Tap").AddComponent<engine::Label>();

        menu = &scene().CreateObject("Menu").AddScript<game::Menu>();
        menu->listPerso = listPerso;
        menu->BoutonPlayscene3 = play;
        menu->Cadre = cadre;
        menu->cam = cam;
        menu->cam2 = cam2;
        menu->Scene1 = scene1;
        menu->Scene2 = scene2;
        menu->Scene3 = scene3;
        menu->QuitGameMenu = quitPanel;
        menu->OptionMenu = optionPanel;
        menu->scenenumero = startScreen;
        menu->Tap = tap;
        menu->Bouton = bouton;
        menu->musicMenu = musicMenu;
        menu->musicBar = musicBar;
        menu->sonBar = sonBar;
        menu->gif1 = gif[0];
        menu->gif2 = gif[1];
        menu->gif3 = gif[2];
    }

    void Frame(int n = 1) { Step(n, kDt); }
    void Escape() {
        engine.input().SetKey(engine::Key::Escape, true);
        Frame();
        engine.input().SetKey(engine::Key::Escape, false);
    }
    int clicks() const { return bouton->GetComponent<engine::AudioSource>()->playCount(); }
    float camY() const { return cam->object().position().y; }
    // Registers the three match scenes as empty scenes.
    void RegisterMatchScenes() {
        for (const char* name : {game::scenes::kRumble, game::scenes::kModeTron, game::scenes::kBomb})
            engine.RegisterScene(name, [](engine::Scene&) {});
    }
    bool stored(std::string_view key) const { return prefs.values().count(key) != 0; }
};

}  // namespace frontend_test
