#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Engine;
struct Pad;
}  // namespace engine

namespace game::app {

struct DeviceContext;
class Seating;

// The focus frame each pad and key set moves over the buttons, and the taps and Escape presses through
// which it acts: a device's press is a tap at a button's middle, as a finger's would be. Devices are
// pads by id and key set n as Seating::KeysDevice(n).
class MenuFocus {
public:
    // What the device's A does to the focused button.
    enum class Press { Always, WhenChosen, Never };

    // The start of a frame: last frame's Escape let go.
    void BeginFrame(engine::Engine& e);
    // A new scene: its buttons are new, and so is every frame.
    void Clear() { focus_.clear(); }

    // Moves the device's focus with the d-pad of `pad` (up and down only unless `leftRight`) over
    // the buttons a press would reach, and presses the focused one with A as `press` says.
    void Navigate(DeviceContext& c, int device, const engine::Pad& pad, bool leftRight,
                  Press press = Press::Always);
    // Whether the device has a focus in this scene, and whether it was moved there by hand.
    bool Has(int device) const { return focus_.count(device) > 0; }
    bool Chosen(int device) const;
    // No panel in a match: nobody's frame shows.
    void HideAll();

    void Tap(engine::Engine& e, engine::Object& button);
    // Back, as the keyboard's Escape: down for one frame.
    void Escape(engine::Engine& e);

    // Whose frames are up, and on which button, for the state dump.
    nlohmann::json Describe(const Seating& seating) const;

private:
    struct Focus {
        engine::ObjectHandle at;
        engine::ObjectHandle mark;
        bool chosen = false;  // moved there with the d-pad, not just the first one offered
        int markSlot = -2;    // whose colours the mark wears (-1: nobody's yet)
    };
    // Whether a device's press may reach this button (seat controls: its own and nobody's only).
    static bool MayReach(DeviceContext& c, int device, const engine::Object& button);
    static void PaintMark(engine::Engine& e, engine::Object& mark, int slot);

    std::map<int, Focus> focus_;
    std::vector<engine::Object*> scratch_;
    int taps_ = 0;
    bool escapeDown_ = false;
};

}  // namespace game::app
