#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "app/devices/device.h"

namespace game::app {

class Bots;
class Touch;

// The computers chosen on the selection screen: they take a free token there once nobody is busy
// dropping one on their circle, and in a match the bots drive their sticks. (--bots drives its own.)
class Computers : public Device {
public:
    // Frames a computer's empty circle waits before it takes a token: time for a person to drop one.
    static constexpr int kPatience = 20;

    Computers(const Touch& touch, uint32_t seed);
    ~Computers() override;
    Who who() const override { return Who::Computer; }
    void NewScene(DeviceContext& c) override;
    void Join(DeviceContext& c) override;
    void EndFrame(DeviceContext& c) override;

private:
    const Touch& touch_;
    uint32_t seed_;
    uint32_t matches_ = 0;
    std::unique_ptr<Bots> bots_;
    std::array<int, 4> emptyFrames_{};  // how long each computer's circle has waited empty
};

}  // namespace game::app
