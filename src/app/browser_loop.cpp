#include "app/browser_loop.h"

#include "app/game_run.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/match/match_facts.h"

// A named function rather than inline script: its argument has a name, not `$0`.
EM_JS(void, cc_performance_mark, (const char* name), { performance.mark(UTF8ToString(name)); });
// Set by the page before the game starts.
EM_JS(int, cc_page_keeps_settings, (), { return Module.ccSettingsKept == false ? 0 : 1; });
EM_JS(int, cc_page_offers_home_screen, (), { return Module.ccHomeScreenHint ? 1 : 0; });
EM_JS(int, cc_page_is_phone, (), { return Module.ccPhone ? 1 : 0; });
EM_JS(void, cc_keep_awake, (int on), {
    if (Module.ccKeepAwake) Module.ccKeepAwake(on != 0);
});
#endif

namespace game::app {

#ifndef __EMSCRIPTEN__

void PrepareBrowser() {}

void MarkStartUp(const char*) {}

FrontEndSetup PageFrontEnd() {
    return {};
}

bool StartBrowserLoop(std::unique_ptr<GameRun>&) {
    return false;
}

#else

namespace {

// The page's one run: the browser calls back into it, so it outlives the call that started it.
GameRun* pageRun = nullptr;
// The store's writes already copied to the browser's storage.
uint64_t settingsCopied = 0;

// Time spent in the game's own frames since the page last asked.
struct FrameWork {
    uint64_t frames = 0;
    double totalMs = 0, maxMs = 0;
} frameWork;
bool firstFrameDone = false;
bool keptAwake = false;

// A match keeps the screen on: players wait their turn without touching it.
void KeepAwakeInMatches(const engine::Engine& engine) {
    const engine::Scene* scene = engine.scene();
    const std::string_view name = scene ? scene->name() : std::string_view{};
    const bool match = name == scenes::kRumble || name == scenes::kModeTron || name == scenes::kBomb;
    if (match == keptAwake) return;
    keptAwake = match;
    cc_keep_awake(match ? 1 : 0);
}

// The settings folder is an IndexedDB mount: a written file reaches the browser's storage only
// when the page copies it there.
void SaveSettingsToBrowser() {
    EM_ASM({
        if (Module.ccSaveSettings) Module.ccSaveSettings();
    });
}

// Counted, not timed: the page's file system keeps whole seconds, and two saves half a second apart
// would look like one.
void SaveIfWritten(GameRun& run) {
    const uint64_t writes = run.engine().prefs().writes();
    if (writes == settingsCopied) return;
    settingsCopied = writes;
    SaveSettingsToBrowser();
}

void BrowserFrame(void* arg) {
    auto* run = static_cast<GameRun*>(arg);
    const bool first = !firstFrameDone;
    if (first) MarkStartUp("cc-first-frame-start");
    const double start = emscripten_get_now();
    bool going = run->Tick();
    const double ms = emscripten_get_now() - start;
    if (first) {
        MarkStartUp("cc-first-frame-end");
        firstFrameDone = true;
    }
    ++frameWork.frames;
    frameWork.totalMs += ms;
    frameWork.maxMs = std::max(frameWork.maxMs, ms);
    engine::Engine& engine = run->engine();
    if (!going && engine.quitRequested()) {
        // A page cannot close itself: leaving the game goes back to its first screen.
        engine.CancelQuit();
        going = engine.LoadSceneNow(run->options().scene);
    }
    SaveIfWritten(*run);
    KeepAwakeInMatches(engine);
    if (going) return;
    emscripten_cancel_main_loop();
    run->Finish();
    SaveIfWritten(*run);
    pageRun = nullptr;
    delete run;
}

}  // namespace

void MarkStartUp(const char* name) {
    cc_performance_mark(name);
}

FrontEndSetup PageFrontEnd() {
    FrontEndSetup setup;
    setup.settingsKept = cc_page_keeps_settings() != 0;
    setup.homeScreenHint = cc_page_offers_home_screen() != 0;
    setup.phone = cc_page_is_phone() != 0;
    return setup;
}

void PrepareBrowser() {
    // The browser's C library starts with a umask of 0777, so every file the game made could be
    // neither read nor written back.
    ::umask(022);
}

bool StartBrowserLoop(std::unique_ptr<GameRun>& run) {
    pageRun = run.release();
    settingsCopied = 0;  // what start-up wrote is copied after the first frame
    // Paced by the display's refresh; Run returns at once and the page keeps the run alive.
    emscripten_set_main_loop_arg(BrowserFrame, pageRun, 0, false);
    return true;
}

#endif

}  // namespace game::app

#ifdef __EMSCRIPTEN__
// Called by the page.
extern "C" {

// The --state summary of this moment (also written to the --state file, when given), as JSON.
EMSCRIPTEN_KEEPALIVE const char* cc_state() {
    static std::string text;
    text = game::app::pageRun ? game::app::pageRun->WriteStateNow() : "{}";
    return text.c_str();
}

// The work of the frames since the last call, as JSON: how many, the mean and the longest, in ms.
EMSCRIPTEN_KEEPALIVE const char* cc_frame_work() {
    static std::string text;
    auto& w = game::app::frameWork;
    const double mean = w.frames ? w.totalMs / static_cast<double>(w.frames) : 0;
    text = "{\"frames\":" + std::to_string(w.frames) + ",\"meanMs\":" + std::to_string(mean) +
           ",\"maxMs\":" + std::to_string(w.maxMs) + "}";
    w = {};
    return text.c_str();
}

// The system took these touches back (a gesture, the notification shade): called by the page
// before SDL turns the same cancel into ordinary ups.
EMSCRIPTEN_KEEPALIVE void cc_touches_cancelled(const int32_t* ids, int count) {
    if (!game::app::pageRun || !ids || count <= 0) return;
    engine::Platform* platform = game::app::pageRun->platform();
    if (!platform) return;
    platform->CancelTouches(std::vector<int64_t>(ids, ids + count));
}

// The screen's safe area (notch, home indicator) as the page's CSS gives it, in the canvas's pixels
// from each edge.
EMSCRIPTEN_KEEPALIVE void cc_safe_area(int left, int top, int right, int bottom) {
    if (!game::app::pageRun) return;
    game::app::pageRun->engine().SetSafeArea({left, top, right, bottom});
}

// The page's WebGL context was lost (1) or given back empty (0).
EMSCRIPTEN_KEEPALIVE void cc_drawing_lost(int lost) {
    if (!game::app::pageRun) return;
    if (engine::Platform* platform = game::app::pageRun->platform()) platform->DrawingLost(lost != 0);
}

// The page is being hidden or closed: no frame may come after this one to write the settings.
EMSCRIPTEN_KEEPALIVE void cc_page_hidden() {
    if (!game::app::pageRun) return;
    game::app::pageRun->engine().prefs().Flush();
    game::app::SaveIfWritten(*game::app::pageRun);
}
}
#endif
