#pragma once
#include <set>

#include "app/devices/device.h"

namespace game::app {

// Fingers and the mouse: they press for themselves, so this only keeps count of the ones down (a
// computer waits while a person is dropping a token) and lifts a seat's own finger left on a stick.
class Touch : public Device {
public:
    Who who() const override { return Who::Touch; }
    void NewScene(DeviceContext& c) override;
    void BeginFrame(DeviceContext& c) override;
    void Steer(DeviceContext& c, int slot, const MatchFrame& f) override;

    bool anyDown() const { return !down_.empty(); }

private:
    std::set<int> down_;
};

}  // namespace game::app
