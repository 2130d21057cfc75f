#pragma once
#include <cstdint>

namespace game::app {

// Paces fixed game steps by a clock, whatever the display's refresh: each displayed frame runs the
// steps that fell due since the last one. After a stall it runs at most `maxSteps` and drops the rest
// rather than spiral into ever longer catch-ups.
class StepScheduler {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxSteps = 5;

    explicit StepScheduler(double step = kStep, int maxSteps = kMaxSteps)
        : step_(step), maxSteps_(maxSteps) {}

    // How many steps to run for a frame displayed at `now` (seconds on a steady clock).
    int Advance(double now);
    // When the next step falls due: the loop may sleep until then.
    double NextStepTime() const { return origin_ + static_cast<double>(due_) * step_; }
    // Starts counting afresh at `now`: time spent not stepping (unfocused, in the background) is
    // not made up for. The next Advance runs one step at once.
    void Restart(double now);

    uint64_t stepsRun() const { return total_; }

private:
    double step_;
    int maxSteps_;
    bool started_ = false;
    // Steps fall due at origin_ + n * step_, counted from an origin rather than summed, so rounding
    // never drifts the rate.
    double origin_ = 0;
    uint64_t due_ = 0;  // index of the next step to run
    uint64_t total_ = 0;
};

}  // namespace game::app
