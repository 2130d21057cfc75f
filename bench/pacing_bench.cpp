// Event to photon on a simulated display: the desktop loop against a 59.94 Hz panel whose swap chain
// holds one frame besides the one on screen (a present waits while a frame is already queued), with
// frame work of a few milliseconds and events arriving at random. Measured: from an event's arrival to
// the refresh that first shows a frame built after it was read, in refreshes, for the loop paced by
// the step clock alone (what a display that states no period gets) and paced by the display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/session.h"
#include "app/step_scheduler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs_store.h"

namespace {

class SimulatedDisplay : public engine::Platform, public engine::FrameRenderer {
public:
    SimulatedDisplay(double hz, bool statesPeriod, uint32_t seed)
        : period_(1.0 / hz), statesPeriod_(statesPeriod), random_(seed) {
        now_ = 10 + Uniform(0, period_);  // the refreshes' phase is the display's own
        nextEvent_ = now_ + Arrival();
    }

    // Each event's wait, in refreshes.
    std::vector<double> latencies;
    int waitedPresents = 0, presents = 0;

    void Attach(engine::Engine& engine) override { engine.SetRenderer(this); }
    bool PumpEvents(engine::Engine&) override {
        while (nextEvent_ <= now_) {
            read_.push_back(nextEvent_);
            nextEvent_ += Arrival();
        }
        // The frame's own work: events, steps and drawing.
        now_ += Uniform(0.0015, 0.0035);
        return true;
    }
    bool ShouldStep() const override { return true; }
    bool TakeWentToBackground() override { return false; }
    bool TakeInterrupted() override { return false; }
    engine::FrameRenderer& renderer() override { return *this; }
    engine::AudioDevice* audio() override { return nullptr; }
    bool SaveScreenshot(const std::filesystem::path&) override { return true; }
    void Draw(engine::Scene&) override {
        // What this frame shows: every event read before its steps.
        drawn_.insert(drawn_.end(), read_.begin(), read_.end());
        read_.clear();
    }
    void Present() override {
        ++presents;
        if (pending_ && pendingAt_ <= now_) Show();
        if (pending_) {
            // The queue is full: wait for the refresh that takes the queued frame.
            ++waitedPresents;
            now_ = pendingAt_;
            Show();
        }
        pending_ = true;
        pendingAt_ = (std::floor(now_ / period_ + 1e-9) + 1) * period_;
        pendingEvents_.swap(drawn_);
        drawn_.clear();
    }
    // As SDL states it: a whole number of hertz, so 59.94 reads as 60.
    double RefreshPeriod() const override { return statesPeriod_ ? 1.0 / std::round(1.0 / period_) : 0; }
    void SetFullscreen(bool) override {}
    bool fullscreen() const override { return false; }
    double Now() const override { return now_; }
    void SleepUntil(double t) override {
        // A sleeping thread wakes a little late.
        if (t > now_) now_ = t + Uniform(0, 0.0003);
    }

private:
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
    double Arrival() { return std::exponential_distribution<double>(1 / 0.05)(random_); }
    void Show() {
        for (double t : pendingEvents_) latencies.push_back((pendingAt_ - t) / period_);
        pendingEvents_.clear();
        pending_ = false;
    }

    double period_;
    bool statesPeriod_;
    std::mt19937 random_;
    double now_ = 0;
    double nextEvent_ = 0;
    std::vector<double> read_, drawn_, pendingEvents_;
    bool pending_ = false;
    double pendingAt_ = 0;
};

void BM_EventToPresent(benchmark::State& state, bool byDisplay, double hz) {
    engine::Log log;
    log.SetQuiet(true);
    engine::PrefsStore prefs(log);
    std::vector<double> all;
    int waited = 0, presents = 0;
    uint32_t seed = 0;
    for (auto _ : state) {
        engine::Engine engine(log, prefs);
        engine.LoadEmptyScene("Pacing");
        SimulatedDisplay display(hz, byDisplay, ++seed);
        display.Attach(engine);
        game::app::SessionConfig config;
        config.frames = 60 * 120;  // two minutes of play
        game::app::Session session(engine, display, config);
        game::app::StepScheduler scheduler;
        session.RunDesktop(scheduler);
        all.insert(all.end(), display.latencies.begin(), display.latencies.end());
        waited += display.waitedPresents;
        presents += display.presents;
    }
    std::sort(all.begin(), all.end());
    double sum = 0;
    for (double v : all) sum += v;
    state.counters["mean_refreshes"] = all.empty() ? 0 : sum / static_cast<double>(all.size());
    state.counters["p99_refreshes"] = all.empty() ? 0 : all[all.size() * 99 / 100];
    state.counters["max_refreshes"] = all.empty() ? 0 : all.back();
    // A standing queue shows as presents that keep finding a frame already queued.
    state.counters["waited_share"] = presents ? static_cast<double>(waited) / presents : 0;
    state.counters["events"] = static_cast<double>(all.size());
}

BENCHMARK_CAPTURE(BM_EventToPresent, StepClock_59_94Hz, false, 59.94)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventToPresent, Display_59_94Hz, true, 59.94)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventToPresent, StepClock_60Hz, false, 60.0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventToPresent, Display_60Hz, true, 60.0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventToPresent, StepClock_144Hz, false, 144.0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventToPresent, Display_144Hz, true, 144.0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
