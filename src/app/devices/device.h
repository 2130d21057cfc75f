#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game::app {

class MenuFocus;
class Seating;
struct SceneParts;

enum class Who { Touch, Pad, Keys, Computer };

// What a device's turn in a frame may use.
struct DeviceContext {
    engine::Engine& e;
    engine::Scene& s;
    Seating& seating;
    MenuFocus& focus;
    const SceneParts& parts;
};

// A match frame as every device sees it.
struct MatchFrame {
    bool panel = false;       // the pause menu, the match-end panel or an advert is over the sticks
    bool advert = false;      // an advert, which takes no presses
    bool steerAlone = false;  // trail and flag: a stick out of its dead zone is a finger on it
};

// One kind of device (all the pads, all the key sets, ...). The players call every kind in a fixed
// order each frame, through the hook of the seating's mode, so that the pointer events queued come
// in the same order whatever sits where.
class Device {
public:
    virtual ~Device() = default;
    virtual Who who() const = 0;
    // A scene came; then, every frame before anything else, what this kind tracks.
    virtual void NewScene(DeviceContext&) {}
    virtual void BeginFrame(DeviceContext&) {}
    // Any front-end screen but the selection screen: move focus, press, go back.
    virtual void Menus(DeviceContext&) {}
    // The selection screen: take, change and leave circles.
    virtual void Join(DeviceContext&) {}
    // A match, before the sticks: what this kind watches for everyone (a pad lost pauses).
    virtual void Watch(DeviceContext&, const MatchFrame&) {}
    // A match: drive the stick of `slot`, which a device of this kind plays.
    virtual void Steer(DeviceContext&, int /*slot*/, const MatchFrame&) {}
    // A match, after the sticks: pauses asked for, and the focus over a panel.
    virtual void Panels(DeviceContext&, const MatchFrame&) {}
    // The end of every frame, after the screen's texts.
    virtual void EndFrame(DeviceContext&) {}
};

}  // namespace game::app
