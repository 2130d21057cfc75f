#include "engine/core/engine.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_world.h"
#include "engine/core/log.h"
#include "engine/core/modal_overlay.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"

namespace engine {

Engine::Engine(Log& log, PrefsStore& prefs, Catalog& catalog, EngineServices services)
    : log_(log), prefs_(prefs), catalog_(catalog), services_(services) {}

Engine::Engine(Log& log, PrefsStore& prefs)
    : log_(log), prefs_(prefs), ownCatalog_(std::make_unique<Catalog>()), catalog_(*ownCatalog_) {}

Engine::~Engine() {
    scene_.reset();
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    catalog_.RegisterScene(std::move(name), std::move(builder));
}

bool Engine::HasScene(std::string_view name) const {
    return catalog_.HasScene(name);
}

bool Engine::LoadSceneNow(std::string_view name) {
    const auto* it = catalog_.FindScene(name);
    if (!it) {
        if (unknownLogged_.insert(std::string(name)).second)
            log_.Error("Scene \"" + std::string(name) + "\" does not exist");
        return false;
    }
    // The old scene goes first, so that nothing of it outlives the switch.
    scene_.reset();
    scene_ = std::make_unique<Scene>(*this, it->first);
    ++sceneLoads_;
    it->second(*scene_);
    return true;
}

Scene& Engine::LoadEmptyScene(std::string name) {
    scene_.reset();
    scene_ = std::make_unique<Scene>(*this, std::move(name));
    ++sceneLoads_;
    return *scene_;
}

void Engine::RequestScene(std::string_view name) {
    pendingScene_.assign(name);
}

void Engine::SetScreenSize(int w, int h) {
    // The screen is outside input too: while a replay holds the input, the window's size is not the game's.
    if (input_.shut()) return;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (w == screenW_ && h == screenH_) return;
    screenW_ = w;
    screenH_ = h;
    ++screenVersion_;
}

void Engine::SetSafeArea(Insets insets) {
    insets = {std::max(insets.left, 0), std::max(insets.top, 0), std::max(insets.right, 0),
              std::max(insets.bottom, 0)};
    if (insets == safeArea_) return;
    safeArea_ = insets;
    ++screenVersion_;
}

Rect Engine::SafeRect(float w, float h) const {
    // Insets that leave nothing (a bad report) are ignored rather than squash the controls.
    const auto l = static_cast<float>(safeArea_.left), r = static_cast<float>(safeArea_.right);
    const auto t = static_cast<float>(safeArea_.top), b = static_cast<float>(safeArea_.bottom);
    if (l + r >= w * 0.5f || t + b >= h * 0.5f) return {0, 0, w, h};
    return {l, b, w - l - r, h - t - b};
}

void Engine::Frame(float dt) {
    Scene* s = scene_.get();
    if (s) {
        // 1. Pointers to UI controls. An overlay on screen takes the presses instead.
        s->ui().Layout(screenW_, screenH_);
        ModalOverlay* overlay = services_.overlay;
        const bool covered = overlay && overlay->IsShowing();
        // Presses held when an overlay comes up end there, or a stick would stay pushed.
        if (covered && !overlayWasShowing_) s->ui().CancelAll();
        overlayWasShowing_ = covered;
        if (covered) {
            for (const auto& p : input_.pendingPointers())
                if (p.phase == PointerPhase::Down)
                    overlay->HandlePointerDown(p.position.x, p.position.y, screenW_, screenH_);
        } else {
            s->ui().Dispatch(input_.pendingPointers());
        }
        s->ui().ReleaseInactiveOwners();
        // 2-4. Scripts.
        s->StartPending();
        s->UpdateScripts(dt);
        s->StartPending();
        // 5. Physics and its events.
        s->StepPhysics(dt);
        // 6. Removals, then a scene change.
        s->FlushDestroyed();
    }
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        LoadSceneNow(name);
        s = scene_.get();
    }
    time_ += dt;
    if (services_.overlay) services_.overlay->Update(dt);
    // 7. Presentation.
    if (s) {
        s->render().Advance(dt, time_);
        s->audio().Sync(services_.audio);
        if (services_.renderer && (drawEveryFrame_ || drawRequested_)) {
            s->ui().Layout(screenW_, screenH_);
            services_.renderer->Draw(*s);
        }
    }
    drawRequested_ = false;
    // 8. Preferences.
    prefs_.EndFrame(time_);
    input_.EndFrame();
    ++frame_;
    if (onFrameEnd) onFrameEnd();
}

}  // namespace engine
