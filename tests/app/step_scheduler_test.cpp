#include "app/step_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace game::app {
namespace {

// Steps run for each displayed frame when frames are shown at `hz` for `seconds`, with optional
// random lateness of each frame up to `jitter` seconds.
std::vector<int> Display(double hz, double seconds, double jitter = 0, double start = 100.0) {
    StepScheduler s;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> late(0, jitter);
    std::vector<int> steps;
    const int frames = static_cast<int>(std::lround(hz * seconds));
    for (int k = 0; k < frames; ++k) steps.push_back(s.Advance(start + k / hz + late(rng)));
    return steps;
}

int Sum(const std::vector<int>& v) {
    int n = 0;
    for (int x : v) n += x;
    return n;
}

TEST(StepSchedulerTest, SixtyStepsASecondWhateverTheDisplayRate) {
    struct Case {
        double hz;
        int minPerFrame, maxPerFrame;
    };
    const Case cases[] = {{30, 2, 2}, {60, 1, 1}, {144, 0, 1}, {75, 0, 1}, {59.94, 0, 2}, {24, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        const auto steps = Display(c.hz, 10);
        EXPECT_NEAR(Sum(steps), 600, 2);
        // Skip the first frame, which always runs one step at once.
        const auto [lo, hi] = std::minmax_element(steps.begin() + 1, steps.end());
        EXPECT_GE(*lo, c.minPerFrame);
        EXPECT_LE(*hi, c.maxPerFrame);
    }
}

TEST(StepSchedulerTest, TimerJitterDoesNotChangeTheRate) {
    const auto steps = Display(60, 10, 0.004);
    EXPECT_NEAR(Sum(steps), 600, 2);
    EXPECT_LE(*std::max_element(steps.begin(), steps.end()), 2);
}

TEST(StepSchedulerTest, AStallCatchesUpAtMostFiveStepsThenKeepsTheRhythm) {
    StepScheduler s;
    double t = 0;
    for (int k = 0; k < 60; ++k, t += 1.0 / 60) s.Advance(t);
    t += 1.0;  // a one-second hitch
    EXPECT_EQ(s.Advance(t), StepScheduler::kMaxSteps);
    // The backlog is gone: the next frames run one step each, not a burst.
    int after = 0;
    for (int k = 1; k <= 60; ++k) {
        const int n = s.Advance(t + k / 60.0);
        EXPECT_LE(n, 1) << k;
        after += n;
    }
    EXPECT_NEAR(after, 60, 1);
}

TEST(StepSchedulerTest, RestartForgetsTimeSpentNotStepping) {
    StepScheduler s;
    for (int k = 0; k < 30; ++k) s.Advance(k / 60.0);
    // Ten seconds in the background, then back.
    s.Restart(10.0);
    EXPECT_EQ(s.Advance(10.0), 1);
    EXPECT_EQ(s.Advance(10.0 + 1 / 60.0), 1);
}

TEST(StepSchedulerTest, SleepingUntilTheNextStepRunsOneStepPerWake) {
    StepScheduler s;
    double t = 5.0;
    int total = 0;
    for (int k = 0; k < 600; ++k) {
        const int n = s.Advance(t);
        EXPECT_EQ(n, 1) << k;
        total += n;
        EXPECT_GT(s.NextStepTime(), t);
        t = s.NextStepTime();
    }
    EXPECT_NEAR(t - 5.0, 10.0, 1e-6);
    EXPECT_EQ(total, 600);
}

}  // namespace
}  // namespace game::app
