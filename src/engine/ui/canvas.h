#pragma once
#include "engine/core/component.h"

namespace engine {

class Camera;

// The root of a UI tree. Layouts are made for 1280x720: the scale factor is screen height / 720.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* camera = nullptr;  // for ScreenSpaceCamera; none falls back to overlay
    int sortingOrder = 0;

    float scaleFactor() const { return scaleFactor_; }
    // The camera pointer events and drawing go through: none for an overlay canvas.
    Camera* eventCamera() const {
        return renderMode == RenderMode::ScreenSpaceCamera ? camera : nullptr;
    }
    // Places the root object for this screen: overlay units are pixels, camera canvases sit in
    // front of their camera.
    void Layout(int screenW, int screenH);

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    float scaleFactor_ = 1;
};

}  // namespace engine
