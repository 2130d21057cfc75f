#pragma once
#include <memory>

#include "engine/core/component.h"

namespace engine {

class Camera;

// What a canvas is made with; every setting may change at any time.
struct CanvasDef {
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* camera = nullptr;  // for ScreenSpaceCamera; none falls back to overlay
    int sortingOrder = 0;

    bool operator==(const CanvasDef&) const = default;
};

// The root of a UI tree. Layouts are made for 1280x720: the scale factor is screen height / 720. An
// overlay is laid out in the screen's safe area (Engine::SetSafeArea), and its height counts instead.
// A canvas inside another canvas's tree is laid out as part of that tree and follows its root's
// camera.
class Canvas : public Component, public CanvasDef {
public:
    static constexpr float kReferenceHeight = 720;

    Canvas() = default;
    explicit Canvas(const CanvasDef& def) : CanvasDef(def) {}

    float scaleFactor() const { return scaleFactor_; }
    // The camera pointer events and drawing go through: none for an overlay canvas.
    Camera* eventCamera() const;
    // Places the root object for this screen: overlay units are pixels, camera canvases sit in
    // front of their camera. Canvas units times the scale factor are screen pixels either way.
    void Layout(int screenW, int screenH);

    // No canvas above this one.
    bool isRootCanvas() const;
    // The canvas whose tree this one belongs to (itself for a root).
    const Canvas& rootCanvas() const;

    std::unique_ptr<Component> Clone() const override;

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    float scaleFactor_ = 1;  // from the screen at the last layout: never copied
};

}  // namespace engine
