#include "app/soak.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/test.h"

namespace game::app {

size_t ResidentBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.WorkingSetSize;
#else
    std::ifstream in("/proc/self/statm");
    size_t total = 0, resident = 0;
    if (!(in >> total >> resident)) return 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<size_t>(page) : 0;
#endif
}

void SoakMonitor::AfterFrame(engine::Engine& engine) {
    frames_ = engine.frameCount();
    if (engine::Scene* scene = engine.scene()) {
        if (scene != lastScene_) {
            lastScene_ = scene;
            scene_ = scene->name();
            wasOver_ = false;
            lastRound_ = 0;
            roundStart_ = matchStart_ = frames_;
        }
        // A match counts once, when its end first shows; the time on its end menu is not play.
        const auto* ref = scene->FindActive<WinnerPlayer>();
        const bool over = ref && ref->winner;
        if (over && !wasOver_) ++matchesFinished_;
        const int round = ref ? ref->roundNumber() : 0;
        if (over || round != lastRound_) roundStart_ = frames_;
        if (over || (round < lastRound_)) matchStart_ = frames_;
        lastRound_ = round;
        wasOver_ = over;
        longestRound_ = std::max(longestRound_, frames_ - roundStart_);
        longestMatch_ = std::max(longestMatch_, frames_ - matchStart_);

        std::array<int, 4> live{};
        for (const test* t : scene->FindAll<test>()) {
            const int k = SlotIndexOfNumber(t->player);
            if (k != kNoSlot && !t->object().destroyed()) ++live[static_cast<size_t>(k)];
        }
        for (size_t i = 0; i < 4; ++i)
            if (live[i] > maxSegments_[i]) maxSegments_[i] = live[i];
    }
    if (frames_ == kEarlyFrame) rssEarly_ = ResidentBytes();
}

void SoakMonitor::Finish(engine::Engine& engine) {
    frames_ = engine.frameCount();
    rssEnd_ = ResidentBytes();
}

nlohmann::json SoakMonitor::ToJson() const {
    nlohmann::json j;
    j["scene"] = scene_;
    j["frames"] = frames_;
    j["matchesFinished"] = matchesFinished_;
    j["maxTrailSegments"] = maxSegments_;
    j["longestRoundFrames"] = longestRound_;
    j["longestMatchFrames"] = longestMatch_;
    j["residentEarly"] = rssEarly_ ? nlohmann::json(rssEarly_) : nlohmann::json();
    j["residentEarlyFrame"] = kEarlyFrame;
    j["residentEnd"] = rssEnd_;
    return j;
}

std::string SoakMonitor::Summary() const {
    std::ostringstream s;
    s << "soak: scene " << scene_ << " frames " << frames_ << " matches " << matchesFinished_ << " segments";
    for (int m : maxSegments_) s << ' ' << m;
    s << " longest_round " << longestRound_ << " longest_match " << longestMatch_;
    // Kilobytes: whole numbers that a shell compares without help.
    s << " rss_early_kb " << rssEarly_ / 1024 << " rss_end_kb " << rssEnd_ / 1024;
    return s.str();
}

}  // namespace game::app
