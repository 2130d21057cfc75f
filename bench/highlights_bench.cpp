// What keeping the highlights costs: the share of a frame their recording takes, with the arena as
// full as it gets, and the memory a whole long match leaves on the panel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "match_rig.h"
#include "scripts/hud/highlights.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The engine leaves the recorder alone; the benchmark calls it after each frame and times both.
game::Highlights& TakeOver(bench::MatchRig& rig) {
    game::Highlights& h = *rig.scene().FindActive<game::Highlights>();
    h.SetEnabled(false);
    return h;
}

// Trail mode with nobody dying of the trails: the most pictures a frame can have.
void BM_HighlightsRecord(benchmark::State& state, const char* scene) {
    auto rig = std::make_unique<bench::MatchRig>(scene);
    rig->SpareTrailHits(true);
    game::Highlights* h = &TakeOver(*rig);
    double frames = 0, recording = 0, bytes = 0;
    for (auto _ : state) {
        if (rig->referee()->winner || (std::string(scene) == game::scenes::kModeTron && !rig->AllInPlay() &&
                                       rig->engine().frameCount() > 900)) {
            state.PauseTiming();
            rig = std::make_unique<bench::MatchRig>(scene, static_cast<uint32_t>(rig->engine().frameCount()));
            rig->SpareTrailHits(true);
            h = &TakeOver(*rig);
            state.ResumeTiming();
        }
        rig->Bots();
        const auto t0 = Clock::now();
        rig->Step();
        const auto t1 = Clock::now();
        h->OnUpdate(bench::kFrameDt);
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t1, t2));
        frames += Seconds(t0, t1);
        recording += Seconds(t1, t2);
        bytes += static_cast<double>(h->Bytes());
        rig->AfterFrame();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = benchmark::Counter(frames * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["share_of_frame_pct"] = frames > 0 ? 100 * recording / frames : 0;
    // Against the 60 Hz frame the game has, not the engine's own step, which is far shorter.
    state.counters["share_of_16ms_pct"] = n > 0 ? 100 * (recording / n) / (1.0 / 60) : 0;
    state.counters["kept_kB"] = n > 0 ? bytes / n / 1024 : 0;
}

// A ten-point match played to its end by four computers: everything the panel then holds.
void BM_HighlightsLongMatch(benchmark::State& state, const char* scene) {
    for (auto _ : state) {
        bench::MatchRig rig(scene);
        rig.engine().prefs().Set(game::keys::kMatchPoints, 10);
        rig.engine().LoadSceneNow(scene);
        int frames = 0;
        for (; frames < 60 * 60 * 60 && !(rig.referee() && rig.referee()->winner); ++frames) {
            rig.Bots();
            rig.Step();
        }
        const game::Highlights& h = *rig.scene().FindActive<game::Highlights>();
        state.counters["points"] = static_cast<double>(h.pointCount());
        state.counters["match_min"] = frames / 3600.0;
        state.counters["kept_MB"] = static_cast<double>(h.Bytes()) / (1 << 20);
        state.counters["per_point_kB"] =
            h.pointCount() ? static_cast<double>(h.Bytes()) / 1024 / static_cast<double>(h.pointCount()) : 0;
    }
}

const bool kRegistered = [] {
    for (const char* s : {game::scenes::kRumble, game::scenes::kModeTron, game::scenes::kBomb}) {
        benchmark::RegisterBenchmark((std::string("BM_HighlightsRecord/") + s).c_str(), BM_HighlightsRecord,
                                     s)
            ->UseManualTime()
            ->Iterations(6000);
        benchmark::RegisterBenchmark((std::string("BM_HighlightsLongMatch/") + s).c_str(),
                                     BM_HighlightsLongMatch, s)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    return true;
}();

}  // namespace
