#include "scripts/frontend/camtest.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace game {

void Camtest::OnStart() {
    Fit();
}

void Camtest::OnUpdate(float) {
    if (scene().engine().screenVersion() != fittedVersion_) Fit();
}

void Camtest::Fit() {
    const engine::Engine& eng = scene().engine();
    fittedVersion_ = eng.screenVersion();
    auto* camera = object().GetComponent<engine::Camera>();
    if (!camera) return;
    float p = static_cast<float>(eng.screenWidth()) / static_cast<float>(eng.screenHeight());
    float a = 1 - p / KEEP_ASPECT;
    camera->viewport = {0, a * 0.5f, 1, 1 - a};
}

}  // namespace game
