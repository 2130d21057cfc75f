// What --record adds to a frame: the input's journal filling as four fingers move, and the recorder
// taking it before the frame. Timed alone (manual time), beside the push match frame it rides on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "app/replay.h"
#include "match_rig.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Arg 0: no recorder, the fingers' events queued as the platform queues them; 1: recorded.
void BM_RecordFrame(benchmark::State& state) {
    bench::MatchRig rig(game::scenes::kRumble);
    for (int f = 0; f < 300; ++f) rig.Frame();
    std::unique_ptr<game::app::Recorder> recorder;
    if (state.range(0))
        recorder = std::make_unique<game::app::Recorder>(rig.engine(), game::app::ReplayStart{});
    engine::Input& input = rig.engine().input();
    // Four fingers in the arena's middle, away from every control, moving every frame.
    for (int id = 1; id <= 4; ++id)
        input.QueuePointer(id, engine::PointerPhase::Down, {600.0f + 10.0f * static_cast<float>(id), 360.0f});
    double frame = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(n) * 0.05f;
        const auto t0 = Clock::now();
        for (int id = 1; id <= 4; ++id)
            input.QueuePointer(id, engine::PointerPhase::Move,
                               {600.0f + 10.0f * static_cast<float>(id) + 20.0f * std::cos(t),
                                360.0f + 20.0f * std::sin(t)});
        if (recorder) recorder->Take(n);
        const auto t1 = Clock::now();
        rig.Frame();
        if (recorder) recorder->Resume();
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        frame += Seconds(t1, t2);
        ++n;
    }
    state.counters["frame_us"] = benchmark::Counter(frame * 1e6, benchmark::Counter::kAvgIterations);
}
// A fixed count: the timed part is so small that the library would otherwise play millions of frames.
BENCHMARK(BM_RecordFrame)->Arg(0)->Arg(1)->Iterations(30000)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace
