// Generated art and sound: each picture made at the size it takes on a 1280x720 screen, a whole
// screen's worth at once, and the synthesis of every sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "assets/draw.h"
#include "assets/names.h"

namespace {

using namespace game::assets;

struct Sized {
    std::string_view name;
    int w, h;
};

// On-screen sizes at 1280x720.
std::vector<Sized> ScreenSizes() {
    std::vector<Sized> out;
    for (auto n : names::kSkins) out.push_back({n, 60, 60});
    for (Sized s : std::initializer_list<Sized>{{names::kArenaFloor, 600, 600},
                                                {names::kWater, 1280, 720},
                                                {names::kObstacle, 80, 80},
                                                {names::kFlag, 48, 48},
                                                {names::kCircle, 24, 24},
                                                {names::kWhite, 8, 8},
                                                {names::kJoystickRing, 220, 220},
                                                {names::kJoystickKnob, 100, 100},
                                                {names::kDashReady, 60, 60},
                                                {names::kDashCooling, 60, 60},
                                                {names::kBtnPause, 80, 80},
                                                {names::kBtnResume, 80, 80},
                                                {names::kBtnRestart, 80, 80},
                                                {names::kBtnMenu, 80, 80},
                                                {names::kBtnMusic, 80, 80},
                                                {names::kBtnSound, 80, 80},
                                                {names::kBarOff, 80, 80},
                                                {names::kBtnPlay, 80, 80},
                                                {names::kBtnOptions, 80, 80},
                                                {names::kBtnQuit, 80, 80},
                                                {names::kBtnClose, 80, 80},
                                                {names::kBtnBack, 80, 80},
                                                {names::kBtnStart, 320, 100},
                                                {names::kBtnOk, 80, 80},
                                                {names::kBtnAd, 80, 80},
                                                {names::kPanel, 600, 400},
                                                {names::kBanner, 800, 200},
                                                {names::kWinnerMark, 60, 60},
                                                {names::kPlayerCircle, 160, 160},
                                                {names::kTitleArt, 700, 300},
                                                {names::kFrameHighlight, 300, 400},
                                                {names::kModeCard, 280, 373}})
        out.push_back(s);
    for (const auto* frames : {&names::kModePush, &names::kModeTrail, &names::kModeFlag})
        for (auto n : *frames) out.push_back({n, 240, 180});
    return out;
}

const engine::SpriteLibrary& Sprites() {
    static const engine::SpriteLibrary lib = [] {
        engine::SpriteLibrary l;
        RegisterSprites(l);
        return l;
    }();
    return lib;
}

void BM_Picture(benchmark::State& state, Sized s) {
    const engine::SpriteLibrary& lib = Sprites();
    const engine::Sprite sprite = lib.Find(s.name);
    engine::Bitmap out;
    for (auto _ : state) {
        lib.Render(sprite, s.w, s.h, out);
        benchmark::DoNotOptimize(out.rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * s.w * s.h);
}

// Argument: the threads a picture may be painted on (0: as many as the game uses).
void BM_WholeScreenOfPictures(benchmark::State& state) {
    const int before = PaintThreads();
    if (state.range(0) > 0) SetPaintThreads(static_cast<int>(state.range(0)));
    state.counters["threads"] = PaintThreads();
    const engine::SpriteLibrary& lib = Sprites();
    const std::vector<Sized> sizes = ScreenSizes();
    engine::Bitmap out;
    for (auto _ : state) {
        for (const Sized& s : sizes) {
            lib.Render(lib.Find(s.name), s.w, s.h, out);
            benchmark::DoNotOptimize(out.rgba.data());
        }
    }
    SetPaintThreads(before);
}
BENCHMARK(BM_WholeScreenOfPictures)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SkinAt256(benchmark::State& state) {
    BM_Picture(state, {names::Skin(static_cast<int>(state.range(0))), 256, 256});
}
BENCHMARK(BM_SkinAt256)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

void BM_AllSounds(benchmark::State& state) {
    for (auto _ : state) {
        engine::SoundLibrary lib;
        RegisterSounds(lib);
        benchmark::DoNotOptimize(lib.size());
    }
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond);

// One benchmark per picture at its on-screen size, named after it.
const bool kRegistered = [] {
    for (const Sized& s : ScreenSizes()) {
        std::string label =
            "BM_Picture/" + std::string(s.name) + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
        benchmark::RegisterBenchmark(label.c_str(), BM_Picture, s)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
