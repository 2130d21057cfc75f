// The UI layout share of a frame, for the menu and a match: the two layout calls the engine makes
// each frame (before pointers and before drawing), timed after a real frame has run.
// BM_UiLayout is what a frame pays; BM_UiLayoutForced makes every call a full layout, the cost of
// laying out whether or not anything changed, in the same binary and run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "match_rig.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kW = 1280, kH = 720;

bool IsMenu(const char* scene) {
    return std::string_view(scene) == game::scenes::kMenu;
}

// The menu has no bots to drive; a match plays on with its four.
void Play(bench::MatchRig& rig, bool menu) {
    if (menu)
        rig.Step();
    else
        rig.Frame();
}

int RectCount(const engine::Object& o) {
    int n = o.GetComponent<engine::RectTransform>() ? 1 : 0;
    for (const engine::Object* ch : o.children()) n += RectCount(*ch);
    return n;
}

int RectCount(const engine::Scene& s) {
    int n = 0;
    for (const engine::Object* o : s.roots()) n += RectCount(*o);
    return n;
}

void Run(benchmark::State& state, const char* scene, bool forced) {
    const bool menu = IsMenu(scene);
    bench::MatchRig rig(scene);
    for (int i = 0; i < 300; ++i) Play(rig, menu);
    double rects = 0;
    for (auto _ : state) {
        Play(rig, menu);
        engine::UiSystem& ui = rig.scene().ui();
        const auto t0 = Clock::now();
        for (int call = 0; call < 2; ++call) {
            if (forced) ui.MarkLayoutDirty();
            ui.Layout(kW, kH);
        }
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        rects += RectCount(rig.scene());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["rects"] = n > 0 ? rects / n : 0;
}

void BM_UiLayout(benchmark::State& state, const char* scene) {
    Run(state, scene, false);
}
void BM_UiLayoutForced(benchmark::State& state, const char* scene) {
    Run(state, scene, true);
}

// A whole frame (scripts, layout, pointers, physics; no drawing, so one layout call), with the
// layout left to find out what changed or forced in full as it was on every frame before.
void Frame(benchmark::State& state, const char* scene, bool forced) {
    const bool menu = IsMenu(scene);
    bench::MatchRig rig(scene);
    for (int i = 0; i < 300; ++i) Play(rig, menu);
    for (auto _ : state) {
        if (!menu) rig.Bots();
        if (forced) rig.scene().ui().MarkLayoutDirty();
        const auto t0 = Clock::now();
        rig.Step();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (!menu) rig.AfterFrame();
    }
}

void BM_UiFrame(benchmark::State& state, const char* scene) {
    Frame(state, scene, false);
}
void BM_UiFrameForced(benchmark::State& state, const char* scene) {
    Frame(state, scene, true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_UiLayout, menu, game::scenes::kMenu)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiLayoutForced, menu, game::scenes::kMenu)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiLayout, push, game::scenes::kRumble)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiLayoutForced, push, game::scenes::kRumble)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiFrame, menu, game::scenes::kMenu)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiFrameForced, menu, game::scenes::kMenu)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiFrame, push, game::scenes::kRumble)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiFrameForced, push, game::scenes::kRumble)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
