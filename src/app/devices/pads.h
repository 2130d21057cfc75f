#pragma once
#include <set>

#include "app/devices/device.h"

namespace game::app {

// Game pads. A takes the first free circle (or the one the stick points at), left and right on the
// d-pad change the token, B leaves; in a match A (or, steering alone, the stick) is the seat's finger
// on its stick, Start pauses, and a pad lost pauses the match until one comes back. Everywhere else
// the d-pad moves a focus between buttons, A presses, B goes back.
class Pads : public Device {
public:
    Who who() const override { return Who::Pad; }
    void NewScene(DeviceContext& c) override;
    // Seats whose pad went away, and pads that came back to them.
    void BeginFrame(DeviceContext& c) override;
    void Menus(DeviceContext& c) override;
    void Join(DeviceContext& c) override;
    void Watch(DeviceContext& c, const MatchFrame& f) override;
    void Steer(DeviceContext& c, int slot, const MatchFrame& f) override;
    void Panels(DeviceContext& c, const MatchFrame& f) override;

private:
    std::set<int> seen_;
    int pausedFor_ = -1;  // the slot whose pad left, while its pause stands
    bool pausePending_ = false;
};

}  // namespace game::app
