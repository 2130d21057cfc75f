#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/scenes.h"

namespace game {
namespace {

// Layout, in canvas units of the 1280x720 reference. The button sits at the centre so that a
// script's "0.5w 0.5h" hits it at any window size.
constexpr engine::Vec2 kButtonSize{320, 160};
constexpr engine::Color kBackground{0.10f, 0.12f, 0.16f, 1};
constexpr engine::Color kButtonColor{0.20f, 0.55f, 0.85f, 1};
constexpr float kCameraSize = 5;  // world units, half the view's height

void Increment(engine::PrefsStore& prefs, const engine::IntKey& key) {
    prefs.Set(key, prefs.Get(key) + 1);
}

class PlaygroundKeys : public engine::Script {
public:
    void OnUpdate(float /*dt*/) override {
        if (input().KeyPressed(engine::Key::Escape)) Increment(prefs(), kPlaygroundEscapesKey);
    }
};

}  // namespace

void BuildPlaygroundScene(engine::Scene& scene) {
    auto& cameraObject = scene.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = kCameraSize;
    camera.background = kBackground;

    auto& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<engine::RectTransform>();
    canvasObject.AddComponent<engine::Canvas>();

    auto& buttonObject = scene.CreateObject("Button", &canvasObject);
    auto& buttonRect = buttonObject.AddComponent<engine::RectTransform>();
    buttonRect.SetSizeDelta(kButtonSize);
    buttonObject.AddComponent<engine::Image>().color = kButtonColor;
    engine::PrefsStore& prefs = scene.engine().prefs();
    buttonObject.AddComponent<engine::Button>().AddListener(
        [&prefs] { Increment(prefs, kPlaygroundClicksKey); });

    auto& labelObject = scene.CreateObject("Label", &buttonObject);
    auto& labelRect = labelObject.AddComponent<engine::RectTransform>();
    labelRect.SetAnchors({0, 0}, {1, 1});
    labelRect.SetSizeDelta({0, 0});
    labelObject.AddComponent<engine::Label>().SetText("Press");

    scene.CreateObject("Keys").AddScript<PlaygroundKeys>();
}

}  // namespace game
