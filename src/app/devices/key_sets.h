#pragma once
#include "app/devices/device.h"
#include "app/devices/menu_focus.h"

namespace engine {
class Input;
struct Pad;
}  // namespace engine

namespace game::app {

// The keyboard's key sets, each one a pad: its direction keys the d-pad, its action key A, its back
// key B. A key set shows a focus of its own only once one of its keys is used, so nobody else sees a
// focus frame.
class KeySets : public Device {
public:
    Who who() const override { return Who::Keys; }
    void Menus(DeviceContext& c) override;
    void Join(DeviceContext& c) override;
    void Steer(DeviceContext& c, int slot, const MatchFrame& f) override;
    void Panels(DeviceContext& c, const MatchFrame& f) override;

    // This frame's presses of key set `set` as a pad's; whether any of its keys was pressed.
    static bool AsPad(const engine::Input& in, int set, engine::Pad& out);

private:
    // Focus and back for a set away from its circle's controls: on the menus, over a match's
    // panel, or sitting nowhere on the selection screen.
    static void Roam(DeviceContext& c, int set, MenuFocus::Press press);
};

}  // namespace game::app
