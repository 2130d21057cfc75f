// Heap allocations in a steady frame step of each match: none are wanted apart from the objects
// the scripts create (trail segments). The bots' own allocations are left out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "alloc_counter.h"
#include "match_rig.h"

namespace {

void BM_Allocations(benchmark::State& state, const char* scene) {
    bench::MatchRig rig(scene);
    const bool trails = rig.sceneName() == game::scenes::kModeTron;
    rig.SpareTrailHits(trails);
    for (int f = 0; f < 600; ++f) rig.Frame();
    uint64_t allocations = 0, created = 0, newest = 0;
    for (const game::test* t : rig.scene().FindAll<game::test>())
        newest = std::max(newest, t->object().creationIndex());
    for (auto _ : state) {
        rig.Bots();
        bench::ArmAllocationTrace(true);
        const uint64_t before = bench::AllocationCount();
        rig.Step();
        allocations += bench::AllocationCount() - before;
        bench::ArmAllocationTrace(false);
        for (const game::test* t : rig.scene().FindAll<game::test>())
            if (t->object().creationIndex() > newest) {
                ++created;
                newest = t->object().creationIndex();
            }
        rig.AfterFrame();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    if (trails) {
        state.counters["segments_per_frame"] = static_cast<double>(created) / n;
        state.counters["allocs_per_segment"] =
            created ? static_cast<double>(allocations) / static_cast<double>(created) : 0;
    }
}

const bool kRegistered = [] {
    for (const char* s : {game::scenes::kRumble, game::scenes::kModeTron, game::scenes::kBomb})
        // A fixed stretch of play (a minute), so every run counts the same frames.
        benchmark::RegisterBenchmark((std::string("BM_Allocations/") + s).c_str(), BM_Allocations, s)
            ->Iterations(3600)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
