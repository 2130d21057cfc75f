#include "app/browser_loop.h"

#include "app/game_run.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"

// A named function rather than inline script: its argument has a name, not `$0`.
EM_JS(void, cc_performance_mark, (const char* name), { performance.mark(UTF8ToString(name)); });
#endif

namespace game::app {

#ifndef __EMSCRIPTEN__

void PrepareBrowser() {}

void MarkStartUp(const char*) {}

bool StartBrowserLoop(std::unique_ptr<GameRun>&) {
    return false;
}

#else

namespace {

// The page's one run: the browser calls back into it, so it outlives the call that started it.
GameRun* pageRun = nullptr;
std::filesystem::file_time_type settingsWritten{};

// Time spent in the game's own frames since the page last asked.
struct FrameWork {
    uint64_t frames = 0;
    double totalMs = 0, maxMs = 0;
} frameWork;
bool firstFrameDone = false;

// The settings folder is an IndexedDB mount: a written file reaches the browser's storage only
// when the page copies it there.
void SaveSettingsToBrowser() {
    EM_ASM({
        if (Module.ccSaveSettings) Module.ccSaveSettings();
    });
}

void SaveIfWritten(GameRun& run) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(run.engine().prefs().path(), ec);
    if (ec || t == settingsWritten) return;
    settingsWritten = t;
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

void PrepareBrowser() {
    // The browser's C library starts with a umask of 0777, so every file the game made could be
    // neither read nor written back.
    ::umask(022);
}

bool StartBrowserLoop(std::unique_ptr<GameRun>& run) {
    pageRun = run.release();
    std::error_code ec;
    settingsWritten = std::filesystem::last_write_time(pageRun->engine().prefs().path(), ec);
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

// With --record, the recording up to this frame (a page's run never reaches its end, where the file
// is written); otherwise empty.
EMSCRIPTEN_KEEPALIVE const char* cc_replay() {
    static std::string text;
    text = game::app::pageRun ? game::app::pageRun->RecordingNow() : std::string();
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

// The page is being hidden or closed: no frame may come after this one to write the settings.
EMSCRIPTEN_KEEPALIVE void cc_page_hidden() {
    if (!game::app::pageRun) return;
    game::app::pageRun->engine().prefs().Flush();
    game::app::SaveIfWritten(*game::app::pageRun);
}
}
#endif
