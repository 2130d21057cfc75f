#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "scripts/match/match_fixture.h"

namespace {

using engine::Body;
using game::keys::kMusic;
using game::keys::kSon;

class PauseMenuTest : public testing_support::RefereeFixture {
protected:
    bool panel() const { return pauseMenu->PausedMenu->activeSelf(); }
    bool allFrozen() const {
        for (int i = 0; i < 4; ++i)
            if (!body(i).frozen()) return false;
        return true;
    }
    bool noneFrozen() const {
        for (int i = 0; i < 4; ++i)
            if (body(i).frozen()) return false;
        return true;
    }
    bool allPaused(bool p) const {
        for (const game::Avatar* a : avatars)
            if (a->Pausem != p) return false;
        return true;
    }
    void Pause() {
        PressEscape();
        ASSERT_TRUE(pauseMenu->paused());
    }
};

// The Back key and the on-screen pause button, bound as a scene builder binds it.
struct Trigger {
    const char* name;
    std::function<void(testing_support::RefereeFixture&)> press;
};
const Trigger kTriggers[] = {
    {"Escape", [](testing_support::RefereeFixture& f) { f.PressEscape(); }},
    {"pause button",
     [](testing_support::RefereeFixture& f) {
         engine::Button& b = f.scene().CreateObject("PauseButton").AddComponent<engine::Button>();
         game::PauseMenu* pm = f.pauseMenu;
         b.AddListener([pm] { pm->PressPauseButton(); });
         b.Invoke();
         f.Step();
     }},
};

TEST_F(PauseMenuTest, OpensAndResumesFromTheKeyOrTheButton) {
    for (const Trigger& t : kTriggers) {
        SCOPED_TRACE(t.name);
        RebuildScene();
        Step();
        EXPECT_FALSE(panel());
        EXPECT_TRUE(noneFrozen());

        t.press(*this);
        EXPECT_TRUE(panel());
        EXPECT_TRUE(pauseMenu->paused());
        EXPECT_TRUE(allPaused(true));
        EXPECT_TRUE(allFrozen());
        Step(10);
        EXPECT_TRUE(panel()) << "stays open";

        t.press(*this);
        EXPECT_FALSE(panel());
        EXPECT_FALSE(pauseMenu->paused());
        Step();
        EXPECT_TRUE(allPaused(false));
        EXPECT_TRUE(noneFrozen());
    }
}

// The player turned away (focus lost, page hidden): the menu opens, and only a press resumes.
TEST_F(PauseMenuTest, TurningAwayOpensItAndOnlyAPressResumes) {
    Step();
    engine.Interrupt();
    Step();
    EXPECT_TRUE(panel());
    EXPECT_TRUE(allFrozen());

    // Turning away again, or staying away, never resumes.
    Step(30);
    engine.Interrupt();
    Step();
    EXPECT_TRUE(pauseMenu->paused());

    PressEscape();
    EXPECT_FALSE(pauseMenu->paused());
    Step();
    EXPECT_TRUE(noneFrozen());

    // An interruption from before the match started is not this match's.
    engine.Interrupt();
    RebuildScene();
    Step(3);
    EXPECT_FALSE(pauseMenu->paused());
}

TEST_F(PauseMenuTest, DoesNotOpenOnceTheMatchIsWonAndKeepsBodiesFrozen) {
    std::vector<Trigger> triggers(std::begin(kTriggers), std::end(kTriggers));
    triggers.push_back({"turning away", [](testing_support::RefereeFixture& f) { f.engine.Interrupt(); }});
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        RebuildScene();
        SetMode(game::modes::kFlag);
        WinMatchByFlag();
        ASSERT_TRUE(ref->winner);
        t.press(*this);
        Step(3);
        EXPECT_FALSE(panel());
        EXPECT_FALSE(pauseMenu->paused());
        EXPECT_TRUE(allPaused(false));
        EXPECT_TRUE(allFrozen());
    }
}

TEST_F(PauseMenuTest, BodyConstraintsAreReassertedEveryFrame) {
    Pause();
    body(2).SetConstraints(Body::Constraints::FreezeNone);
    Step();
    EXPECT_TRUE(body(2).frozen());

    PressEscape();
    Step();
    body(1).SetConstraints(Body::Constraints::FreezeAll);
    Step();
    EXPECT_FALSE(body(1).frozen());
}

TEST_F(PauseMenuTest, StoredSwitchesSetMarksAndMusicFromTheFirstFrame) {
    const struct {
        int stored;
        bool on;
    } cases[] = {{0, false}, {1, true}, {2, false}};  // only 1 counts as on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        RebuildScene();
        prefs.SetInt(kMusic, c.stored);
        prefs.SetInt(kSon, c.stored);
        Step();
        EXPECT_EQ(pauseMenu->musicBar->activeSelf(), !c.on);
        EXPECT_EQ(pauseMenu->sonBar->activeSelf(), !c.on);
        EXPECT_EQ(prefs.GetInt(kMusic), c.on ? 1 : 0);
        EXPECT_EQ(prefs.GetInt(kSon), c.on ? 1 : 0);
        // The music follows the value read at the top of the step; any other value leaves it alone.
        EXPECT_EQ(pauseMenu->musicGame->activeSelf(), c.stored != 0);
        Step();
        EXPECT_EQ(pauseMenu->musicGame->activeSelf(), c.on);
    }
}

TEST_F(PauseMenuTest, SwitchesToggleMarksAtOnceMusicOneFrameLaterAndAreRewrittenEveryFrame) {
    prefs.SetInt(kMusic, 1);
    prefs.SetInt(kSon, 1);
    Step();
    ASSERT_TRUE(pauseMenu->musicGame->activeSelf());

    pauseMenu->PausMenu(1);
    Step();
    EXPECT_TRUE(pauseMenu->musicBar->activeSelf());
    EXPECT_EQ(prefs.GetInt(kMusic), 0);
    EXPECT_TRUE(pauseMenu->musicGame->activeSelf()) << "the music stops one frame after the mark";
    Step();
    EXPECT_FALSE(pauseMenu->musicGame->activeSelf());

    pauseMenu->PausMenu(2);
    Step();
    EXPECT_TRUE(pauseMenu->sonBar->activeSelf());
    EXPECT_EQ(prefs.GetInt(kSon), 0);
    pauseMenu->PausMenu(2);
    Step();
    EXPECT_FALSE(pauseMenu->sonBar->activeSelf());
    EXPECT_EQ(prefs.GetInt(kSon), 1);

    prefs.SetInt(kMusic, 7);
    prefs.SetInt(kSon, 7);
    Step();
    EXPECT_EQ(prefs.GetInt(kMusic), 0);
    EXPECT_EQ(prefs.GetInt(kSon), 1);
}

// The sound-effects button clicks when it switches them on and stays silent when it switches them
// off; every other button clicks only while sound effects are on.
TEST_F(PauseMenuTest, ButtonClickFollowsTheSoundSetting) {
    const struct {
        int son;
        int button;
        int clicks;
    } cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 2, 0}, {0, 2, 1}, {1, 3, 1}, {0, 3, 0},
                 {1, 4, 1}, {1, 5, 1}, {1, 0, 0}, {2, 2, 0}, {2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "son " << c.son << " button " << c.button);
        RebuildScene();
        prefs.SetInt(kSon, c.son);
        Step();  // the click goes by "Son" as the last frame step read it
        ASSERT_EQ(sonGameProbe->activations, 0);
        pauseMenu->PausMenu(c.button);
        EXPECT_EQ(sonGameProbe->activations, c.clicks);
    }
}

TEST_F(PauseMenuTest, RestartClosesAtOnceAndTheRefereeRestartsNextStep) {
    SetMode(game::modes::kFlag);
    Carry(0, 3.0f);
    Pause();
    pauseMenu->PausMenu(4);
    Step();
    EXPECT_FALSE(panel());
    EXPECT_FALSE(pauseMenu->paused());
    EXPECT_TRUE(ref->pauserestart);
    Step();
    EXPECT_FALSE(ref->pauserestart);
    EXPECT_EQ(ref->score(0), 0);
    EXPECT_EQ(ref->roundNumber(), 1);
    EXPECT_EQ(roundLabel(), "Manche : 1");
    EXPECT_TRUE(banner->all);

    // A match begun by a restart counts at its end.
    WinMatchByFlag();
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 1);
}

TEST_F(PauseMenuTest, LeaveKeepsThePanelOpenAndRepeatsTheRequest) {
    Pause();
    ref->object().SetActive(false);  // hold the referee back to watch the request
    pauseMenu->PausMenu(5);
    for (int f = 0; f < 3; ++f) {
        ref->choicesur = 0;
        Step();
        EXPECT_EQ(ref->choicesur, 1);
        EXPECT_TRUE(panel());
        EXPECT_TRUE(pauseMenu->paused());
        EXPECT_TRUE(allFrozen());
    }
}

TEST_F(PauseMenuTest, LeavingMidMatchCountsAndOpensModeSelection) {
    bool menuLoaded = false;
    engine.RegisterScene(game::scenes::kMenu, [&](engine::Scene&) { menuLoaded = true; });
    prefs.SetInt(game::keys::kCpub, 6);
    Pause();
    pauseMenu->PausMenu(5);
    Step(2);  // the match scene is gone from here on
    EXPECT_TRUE(menuLoaded);
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 7);
    EXPECT_EQ(prefs.GetInt(game::keys::kMenu), 1);
}

}  // namespace
