#include "app/step_scheduler.h"

namespace game::app {

void StepScheduler::Restart(double now) {
    started_ = true;
    origin_ = now;
    due_ = 0;
}

int StepScheduler::Advance(double now) {
    if (!started_) Restart(now);
    // A step a hair early beats a frame with none and a frame with two when the display's period
    // matches the step's but rounding or timer jitter puts it just short.
    const double slack = step_ * 0.01;
    int steps = 0;
    while (steps < maxSteps_ && NextStepTime() <= now + slack) {
        ++due_;
        ++steps;
    }
    // Still behind after the catch-up limit: forget the backlog and keep the rhythm from here.
    if (NextStepTime() <= now + slack) Restart(now + step_);
    total_ += static_cast<uint64_t>(steps);
    return steps;
}

}  // namespace game::app
