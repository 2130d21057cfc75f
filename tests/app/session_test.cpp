#include "app/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/bot_driver.h"
#include "app/fake_platform.h"
#include "app/input_script.h"
#include "app/step_scheduler.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "support/temp_dir.h"

namespace game::app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::FakePlatform;
using testing_support::FakePlatformRecord;

// Notes the frames on which Escape reads as pressed.
class EscapeProbe : public engine::Script {
public:
    std::vector<uint64_t>* frames = nullptr;
    void OnUpdate(float) override {
        if (input().KeyPressed(engine::Key::Escape)) frames->push_back(scene().engine().frameCount());
    }
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : prefs(log), engine(log, prefs), platform(record) {
        log.StartCapture();
        log.SetQuiet(true);
        prefs.Open(dir.path() / "prefs.json");
        engine.SetRenderer(&platform.renderer());
        engine.LoadEmptyScene("Test").CreateObject("probe").AddScript<EscapeProbe>().frames = &escapes;
    }

    // Steps run between consecutive presents.
    std::vector<uint64_t> StepsPerPresent() const {
        std::vector<uint64_t> out;
        uint64_t last = 0;
        for (uint64_t n : record->presentedAfter) {
            out.push_back(n - last);
            last = n;
        }
        return out;
    }

    testing_support::TempDir dir;
    engine::Log log;
    engine::PrefsStore prefs;
    engine::Engine engine;
    std::shared_ptr<FakePlatformRecord> record = std::make_shared<FakePlatformRecord>();
    FakePlatform platform;
    std::vector<uint64_t> escapes;
};

TEST_F(SessionTest, HeadlessDrawsOnlyTheFramesItPhotographs) {
    SessionConfig config;
    config.frames = 10;
    config.screenshots = {{7, "b.png"}, {2, "a.png"}, {2, "c.png"}};
    Session session(engine, platform, config);
    session.RunHeadless();

    EXPECT_EQ(engine.frameCount(), 10u);
    EXPECT_THAT(record->drawnFrames, ElementsAre(2u, 7u));
    ASSERT_EQ(record->screenshots.size(), 3u);
    // Each is taken of the frame it names, after drawing it and before presenting.
    EXPECT_EQ(record->screenshots[0].frame, 2u);
    EXPECT_EQ(record->screenshots[0].file, "a.png");
    EXPECT_EQ(record->screenshots[1].file, "c.png");
    EXPECT_EQ(record->screenshots[2].frame, 7u);
    EXPECT_THAT(record->presentedAfter, ElementsAre(3u, 8u));
    EXPECT_TRUE(session.Problems().empty());
}

TEST_F(SessionTest, HeadlessStopsWhenTheWindowClosesOrTheGameQuits) {
    platform.onPump = [](engine::Engine& e, FakePlatform&) { return e.frameCount() < 4; };
    SessionConfig config;
    config.screenshots = {{9, "late.png"}};
    Session closed(engine, platform, config);
    closed.RunHeadless();
    EXPECT_EQ(engine.frameCount(), 4u);
    // The screenshot that never came is reported, not silently dropped.
    ASSERT_EQ(closed.Problems().size(), 1u);
    EXPECT_THAT(closed.Problems()[0], HasSubstr("frame 9"));

    platform.onPump = [](engine::Engine& e, FakePlatform&) {
        if (e.frameCount() == 6) e.Quit();
        return true;
    };
    Session quit(engine, platform, {});
    quit.RunHeadless();
    EXPECT_EQ(engine.frameCount(), 7u);
}

TEST_F(SessionTest, AFailedScreenshotIsReported) {
    platform.saveSucceeds = false;
    SessionConfig config;
    config.frames = 3;
    config.screenshots = {{1, "x.png"}};
    Session session(engine, platform, config);
    session.RunHeadless();
    ASSERT_EQ(session.Problems().size(), 1u);
    EXPECT_THAT(session.Problems()[0], HasSubstr("x.png"));
}

// Sees what the frame it precedes will receive.
class RecordingBots : public BotDriver {
public:
    std::vector<size_t> pointersSeen;
    void BeforeFrame(engine::Engine& e) override {
        pointersSeen.push_back(e.input().pendingPointers().size());
    }
};

TEST_F(SessionTest, ScriptedEventsReachTheFrameTheyNameBeforeTheBotsRun) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("3 tap escape\n1 down 0 5 5\n1 down 1 6 6\n2 up 0 5 5\n", "t", events, error));
    ScriptedInput scripted(std::move(events));
    RecordingBots bots;
    SessionConfig config;
    config.frames = 6;
    config.input = &scripted;
    config.bots = &bots;
    Session session(engine, platform, config);
    session.RunHeadless();
    EXPECT_THAT(escapes, ElementsAre(3u));
    EXPECT_THAT(bots.pointersSeen, ElementsAre(0u, 2u, 1u, 0u, 0u, 0u));
}

TEST_F(SessionTest, DesktopStepsSixtyTimesASecondAtAnyRefreshRate) {
    for (double hz : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(hz);
        auto rec = std::make_shared<FakePlatformRecord>();
        FakePlatform display(rec);
        display.refreshHz = hz;
        display.now = 50;
        display.onPump = [](engine::Engine&, FakePlatform& p) { return p.now < 60; };
        engine.SetRenderer(&display.renderer());
        const uint64_t before = engine.frameCount();
        StepScheduler scheduler;
        Session session(engine, display, {});
        session.RunDesktop(scheduler);

        EXPECT_NEAR(static_cast<double>(engine.frameCount() - before), 600, 2);
        // One drawing per displayed frame, of the last step before it.
        ASSERT_EQ(rec->drawnFrames.size(), rec->presentedAfter.size());
        for (size_t i = 0; i < rec->drawnFrames.size(); ++i)
            EXPECT_EQ(rec->drawnFrames[i] + 1, rec->presentedAfter[i]);
    }
}

// On a vsynced display a frame's work starts just before the refresh that shows it, so what a pump
// reads is on screen within a fraction of a refresh, while game time still runs at 60 steps a second
// on a 59.94 Hz panel that states 60.
TEST_F(SessionTest, DesktopOnAVsyncedDisplayStartsEachFrameJustBeforeItsRefresh) {
    for (bool statesPeriod : {false, true}) {
        SCOPED_TRACE(statesPeriod);
        auto rec = std::make_shared<FakePlatformRecord>();
        FakePlatform display(rec);
        display.refreshHz = 59.94;
        display.statedPeriod = statesPeriod ? 1.0 / 60 : 0;
        display.now = 50;
        std::vector<double> pumps;
        display.onPump = [&](engine::Engine&, FakePlatform& p) {
            pumps.push_back(p.now);
            return p.now < 60;
        };
        engine.SetRenderer(&display.renderer());
        const uint64_t before = engine.frameCount();
        StepScheduler scheduler;
        Session session(engine, display, {});
        session.RunDesktop(scheduler);

        EXPECT_NEAR(static_cast<double>(engine.frameCount() - before), 600, 2);
        // From each pump to the refresh that showed what it read.
        double wait = 0;
        size_t counted = 0, p = 0;
        for (double shown : rec->shownAt) {
            double read = -1;
            for (; p < pumps.size() && pumps[p] < shown; ++p) read = pumps[p];
            if (read < 0) continue;
            wait += shown - read;
            ++counted;
        }
        ASSERT_GT(counted, 500u);
        const double mean = wait / static_cast<double>(counted) * 59.94;  // in refreshes
        if (statesPeriod)
            EXPECT_LT(mean, 0.25);
        else  // the step clock alone wakes anywhere in a refresh, often right after one
            EXPECT_GT(mean, 0.5);
    }
}

TEST_F(SessionTest, DesktopHoldsStillWhileUnfocusedAndSavesOnTheWayOut) {
    platform.refreshHz = 60;
    platform.focused = [](double now) { return now < 2 || now >= 5; };
    bool wentAway = false;
    int savedOnDisk = -1;
    platform.onPump = [&](engine::Engine&, FakePlatform& p) {
        if (!wentAway && p.now >= 2) {
            // A change the frame-end throttle has not written yet, then the app leaves.
            prefs.SetInt("k", 42);
            p.wentToBackground = true;
            wentAway = true;
        } else if (wentAway && savedOnDisk < 0) {
            std::ifstream in(dir.path() / "prefs.json");
            const auto saved = nlohmann::json::parse(in, nullptr, false);
            savedOnDisk = saved.is_object() ? saved.value("k", 0) : 0;
        }
        return p.now < 10;
    };
    StepScheduler scheduler;
    Session session(engine, platform, {});
    session.RunDesktop(scheduler);

    EXPECT_EQ(savedOnDisk, 42);
    // Seven seconds stepped of ten, and no burst of catch-up steps on coming back.
    EXPECT_NEAR(static_cast<double>(engine.frameCount()), 420, 3);
    const auto steps = StepsPerPresent();
    EXPECT_LE(*std::max_element(steps.begin(), steps.end()), 1u);
}

// Turning away reaches the game at once, with one step drawn and shown, so a pause it opens is on
// screen while the player is away; then nothing steps until the player is back.
TEST_F(SessionTest, DesktopTellsTheGameAtOnceWhenThePlayerTurnsAway) {
    platform.refreshHz = 60;
    platform.focused = [](double now) { return now < 1 || now >= 3; };
    uint64_t framesWhenAway = 0, framesAfterNotice = 0;
    bool told = false;
    platform.onPump = [&](engine::Engine& e, FakePlatform& p) {
        if (!told && p.now >= 1) {
            p.interrupted = true;
            framesWhenAway = e.frameCount();
            told = true;
        } else if (told && p.now < 3 && framesAfterNotice == 0) {
            framesAfterNotice = e.frameCount();
        }
        return p.now < 4;
    };
    StepScheduler scheduler;
    Session session(engine, platform, {});
    session.RunDesktop(scheduler);

    EXPECT_EQ(engine.interruptions(), 1u);
    EXPECT_EQ(framesAfterNotice, framesWhenAway + 1);
    EXPECT_THAT(record->presentedAfter, ::testing::Contains(framesWhenAway + 1));
    EXPECT_NEAR(static_cast<double>(engine.frameCount()), 120, 3);
}

TEST_F(SessionTest, DesktopRemembersTheFullscreenChoice) {
    platform.onPump = [](engine::Engine& e, FakePlatform& p) {
        if (e.frameCount() == 3) p.fullscreenNow = true;
        if (e.frameCount() == 6) p.fullscreenNow = false;
        return e.frameCount() < 10;
    };
    std::vector<int> stored;
    engine.onFrameEnd = [&] { stored.push_back(prefs.GetInt(kFullscreenKey)); };
    StepScheduler scheduler;
    Session session(engine, platform, {});
    session.RunDesktop(scheduler);
    EXPECT_EQ(stored[2], 0);
    EXPECT_EQ(stored[3], 1);
    EXPECT_EQ(stored[6], 0);
    EXPECT_TRUE(prefs.values().count(kFullscreenKey.name));
}

}  // namespace
}  // namespace game::app
