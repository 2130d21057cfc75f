#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "scripts/match/match_fixture.h"

namespace {

using game::modes::kFlag;
using game::modes::kPush;
using game::modes::kTrail;

using RefereeTest = testing_support::RefereeFixture;

TEST_F(RefereeTest, LastSurvivorScoresOncePerRoundAndStartsTheNextOne) {
    // The latch is closed at construction: a survivor found before anyone was seen in play scores
    // nothing, yet the new-round steps run.
    Kill(1), Kill(2), Kill(3);
    Step();
    EXPECT_EQ(ref->score(0), 0);
    EXPECT_EQ(ref->roundNumber(), 1);
    EXPECT_EQ(ref->restart, (std::array<bool, 4>{true, true, true, true}));

    WinRound(0);
    EXPECT_EQ(ref->score(0), 1);
    EXPECT_EQ(ref->roundNumber(), 2);
    EXPECT_EQ(roundLabel(), "Manche : 2");
    EXPECT_EQ(ref->isDeath, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(ref->restart, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(ref->winnerplay->activeSelf());

    // The avatars take a few frames to go back: the condition holds again, but the point is given.
    for (int f = 0; f < 5; ++f) {
        Kill(1), Kill(2), Kill(3);
        Step();
    }
    EXPECT_EQ(ref->score(0), 1);
    EXPECT_EQ(ref->roundNumber(), 2);

    WinRound(2);
    EXPECT_EQ(ref->score(2), 1);
    EXPECT_EQ(ref->roundNumber(), 3);
    EXPECT_EQ(roundLabel(), "Manche : 3");
}

TEST_F(RefereeTest, NewRoundRestartsARunningBannerAndStartsAFinishedOne) {
    Step();
    ASSERT_TRUE(banner->all);
    WinRound(0);
    // The banner runs after the referee and has already taken the request: back at scale 0 + dt.
    EXPECT_FALSE(ref->reset);
    EXPECT_NEAR(manche->localScale().x, kDt, 1e-6);

    banner->all = false;
    banner->ok = false;
    banner->go = true;
    WinRound(1);
    EXPECT_TRUE(banner->all);
    EXPECT_TRUE(banner->ok);
    EXPECT_FALSE(banner->go);
}

TEST_F(RefereeTest, TwoPlayerMatchKeepsAbsentSlotsOutAndHidden) {
    SetSkins({3, 7, 0, 0});
    ref->isDeath = {false, false, false, false};
    Step();
    EXPECT_EQ(ref->isDeath, (std::array<bool, 4>{false, false, true, true}));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool plays = i < 2;
        EXPECT_EQ(scoreLabel(i), plays ? "0" : "");
        EXPECT_EQ(ref->dashlist[i]->activeSelf(), plays);
        EXPECT_EQ(ref->Joysticklist[i]->activeSelf(), plays);
    }

    // Hidden again on every frame, whatever else shows them.
    ref->Joysticklist[3]->SetActive(true);
    ref->isDeath[2] = false;
    Step();
    EXPECT_FALSE(ref->Joysticklist[3]->activeSelf());
    EXPECT_TRUE(ref->isDeath[2]);

    // One of the two players out is enough to end the round.
    Kill(0);
    Step();
    EXPECT_EQ(ref->score(1), 1);
    EXPECT_EQ(ref->restart, (std::array<bool, 4>{true, true, false, false}));
}

TEST_F(RefereeTest, ScoreLabelsUseOneDecimalOnlyInFlagMode) {
    struct Case {
        float mode;
        float carrySeconds;
        const char* label;
    };
    const Case cases[] = {
        {kFlag, 0.0f, "0.0"},         {kFlag, 6.0f, "3.6"},
        {kFlag, 4.96f / 0.6f, "5.0"},  // the label rounds up while the match goes on
        {kPush, 0.0f, "0"},           {kTrail, 0.0f, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RebuildScene();
        SetMode(c.mode);
        Carry(0, c.carrySeconds);
        EXPECT_EQ(scoreLabel(0), c.label);
        EXPECT_FALSE(ref->winner);
    }
}

TEST_F(RefereeTest, FlagModeLabelFollowsACarriedScoreEveryFrame) {
    // The label is formatted again only when its text can change: it must never lag the score.
    SetMode(kFlag);
    ref->drapeaujoueur[0] = true;
    for (int f = 0; f < 480; ++f) {
        Step();
        char want[32];
        std::snprintf(want, sizeof want, "%.1f", static_cast<double>(ref->score(0)));
        ASSERT_EQ(scoreLabel(0), want) << "frame " << f;
    }
}

TEST_F(RefereeTest, WholeScoresPrintWithoutDecimals) {
    for (int r = 0; r < 3; ++r) WinRound(3);
    Step();  // labels are written before the rounds are judged: they show a point one frame later
    EXPECT_EQ(scoreLabel(3), "3");
    EXPECT_EQ(scoreLabel(0), "0");
}

TEST_F(RefereeTest, FlagAccruesOnlyWhileCarriedAndNotPaused) {
    SetMode(kFlag);
    ref->drapeaujoueur[1] = true;
    Step(60);
    EXPECT_NEAR(ref->score(1), 0.6f, 1e-3);

    PressEscape();  // the pause menu flags every avatar as paused
    const float atPause = ref->score(1);
    Step(60);
    EXPECT_NEAR(ref->score(1), atPause, 1e-6);
    PressEscape();
    Step(60);
    // The avatars learn of the resume in the pause menu's next frame step: one frame less.
    EXPECT_NEAR(ref->score(1), atPause + 59 * kDt * 0.6f, 1e-4);

    ref->drapeaujoueur[1] = false;
    const float dropped = ref->score(1);
    Step(60);
    EXPECT_EQ(ref->score(1), dropped);
    EXPECT_EQ(ref->score(0), 0);
}

TEST_F(RefereeTest, FivePointsTakeTwentyFiveThirdsSecondsOfCarrying) {
    SetMode(kFlag);
    ref->drapeaujoueur[0] = true;
    int frames = 0;
    while (!ref->winner && frames < 2000) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 25.0f / 3.0f, 2 * kDt);
    EXPECT_GE(ref->score(0), 5.0f);
}

TEST_F(RefereeTest, NoScoreGrowsOnceOnePassesFive) {
    SetMode(kFlag);
    Carry(0, 9.0f);
    ASSERT_GT(ref->score(0), 5.0f);
    const float top = ref->score(0);
    ref->drapeaujoueur = {true, true, false, false};
    Step(30);
    EXPECT_EQ(ref->score(0), top);
    EXPECT_EQ(ref->score(1), 0);
}

TEST_F(RefereeTest, MatchEndShowsTheMenuAndAMarkForEachTiedLeader) {
    SetSkins({1, 2, 3, 0});
    SetMode(kFlag);
    // Two carriers that reach exactly 5 in the same frame: the second still accrues, as the first is
    // not past 5.
    const float half = 2.5f / 0.6f;
    ASSERT_EQ(half * 0.6f, 2.5f);
    ref->drapeaujoueur = {true, false, true, false};
    Step(1, half);
    EXPECT_FALSE(ref->winner);
    Step(1, half);
    ASSERT_EQ(ref->score(0), 5.0f);
    ASSERT_EQ(ref->score(2), 5.0f);
    EXPECT_TRUE(ref->winner);
    EXPECT_TRUE(ref->menurestart->activeSelf());
    EXPECT_FALSE(banner->all);
    EXPECT_EQ(ref->restart, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(ref->isDeath, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_TRUE(mark(0));
    EXPECT_FALSE(mark(1));
    EXPECT_TRUE(mark(2));
    EXPECT_FALSE(mark(3)) << "an absent slot never shows a mark";

    // The banner stays where it stopped.
    const float frozenAt = manche->localScale().x;
    Step(30);
    EXPECT_EQ(manche->localScale().x, frozenAt);
}

TEST_F(RefereeTest, MatchEndInPushModeAfterFiveRounds) {
    for (int r = 0; r < 5; ++r) WinRound(1);
    EXPECT_EQ(ref->score(1), 5);
    EXPECT_TRUE(ref->winner);
    EXPECT_TRUE(mark(1));
    EXPECT_FALSE(mark(0));
    // No more rounds once the match is over.
    Kill(0), Kill(2), Kill(3);
    Step(3);
    EXPECT_EQ(ref->score(1), 5);
    EXPECT_EQ(ref->roundNumber(), 6);
}

// The counter and the advert request follow the matches of one visit, whatever the number of frames
// the match-end step repeats on.
TEST_F(RefereeTest, CounterGrowsOnceAndAtMostOneAdvertPerMatch) {
    SetMode(kFlag);
    int requests = 0;
    adButton->AddListener([&] { ++requests; });
    auto finish = [&] {
        WinMatchByFlag();
        Step(10);
    };

    finish();  // first match of the visit: counter 0, even
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 0);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(pub->goPub);

    ref->restartmenu(2);
    Step();
    finish();  // 1: none
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 1);
    EXPECT_EQ(requests, 1);

    ref->pauserestart = true;
    Step();
    finish();  // 2: advert
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 2);
    EXPECT_EQ(requests, 2);
}

// A counter at the largest int (a hand-edited file) goes on from 0, which is even, as the true count
// would be: the advert comes as it would have, and nothing overflows.
TEST_F(RefereeTest, CounterAtTheLargestIntGoesOnFromZero) {
    SetMode(kFlag);
    int requests = 0;
    adButton->AddListener([&] { ++requests; });
    prefs.SetInt(game::keys::kCpub, std::numeric_limits<int>::max());
    Step();
    ref->restartmenu(2);
    Step();
    WinMatchByFlag();
    Step(10);
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 0);
    EXPECT_EQ(requests, 1);

    engine.RegisterScene(game::scenes::kMenu, [](engine::Scene&) {});
    RebuildScene();
    prefs.SetInt(game::keys::kCpub, std::numeric_limits<int>::max());
    Step();
    ref->restartmenu(1);
    Step();
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 0) << "leaving counts the match too";
}

TEST_F(RefereeTest, RestartFromTheMenuOrThePauseMenuStartsTheMatchOver) {
    struct Case {
        const char* name;
        bool viaPauseMenu;
    };
    for (const Case& c : {Case{"match-end menu", false}, Case{"pause menu", true}}) {
        SCOPED_TRACE(c.name);
        RebuildScene();
        SetSkins({1, 2, 0, 4});
        SetMode(kFlag);
        ref->drapeaujoueur[3] = true;
        avatars[3]->drapeau = true;
        ref->Drap->SetActive(false);
        ref->Drap->SetPosition({-3, -3, 0});
        Step(1, 9.0f);
        ASSERT_TRUE(ref->winner);
        ref->drapeaujoueur[3] = false;

        if (c.viaPauseMenu)
            ref->pauserestart = true;
        else
            ref->restartmenu(2);
        Step();

        EXPECT_FALSE(ref->winner);
        EXPECT_FALSE(ref->pauserestart);
        EXPECT_EQ(ref->choicesur, 0);
        EXPECT_FALSE(ref->menurestart->activeSelf());
        EXPECT_EQ(ref->roundNumber(), 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ref->score(i), 0);
        EXPECT_EQ(roundLabel(), "Manche : 1");
        EXPECT_EQ(ref->restart, (std::array<bool, 4>{true, true, false, true}));
        EXPECT_EQ(ref->isDeath, (std::array<bool, 4>{false, false, true, false}));
        EXPECT_TRUE(ref->winnerplay->activeSelf());
        EXPECT_TRUE(banner->all);
        EXPECT_TRUE(ref->Drap->activeSelf());
        EXPECT_NEAR(ref->Drap->position().x, 1.0f, 1e-6);
        EXPECT_NEAR(ref->Drap->position().y, 2.15f, 1e-6);
        EXPECT_FALSE(avatars[3]->drapeau);
        Step();
        EXPECT_EQ(scoreLabel(3), "0.0");
    }
}

TEST_F(RefereeTest, MatchEndMenuButtonsReplayTheirSoundAndRecordTheChoice) {
    struct Case {
        int choice;
        int clicks;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {
        SCOPED_TRACE(c.choice);
        const int before = boutonSonProbe->activations;
        ref->restartmenu(c.choice);
        EXPECT_EQ(ref->choicesur, c.choice);
        EXPECT_EQ(boutonSonProbe->activations - before, c.clicks);
        EXPECT_TRUE(c.clicks == 0 || ref->BoutonSon->activeSelf());
    }
}

TEST_F(RefereeTest, LeavingCountsTheMatchAndOpensTheFrontEndOnModeSelection) {
    bool menuLoaded = false;
    engine.RegisterScene(game::scenes::kMenu, [&](engine::Scene&) { menuLoaded = true; });
    prefs.SetInt(game::keys::kCpub, 4);
    Step();
    ref->restartmenu(1);
    Step();  // the match scene is gone from here on
    EXPECT_TRUE(menuLoaded);
    EXPECT_EQ(engine.scene()->name(), game::scenes::kMenu);
    EXPECT_EQ(prefs.GetInt(game::keys::kCpub), 5);
    EXPECT_EQ(prefs.GetInt(game::keys::kMenu), 1);
}

// Two last avatars hitting trails in the same frame leave nobody in play: the round is replayed
// with no point rather than stalling with everyone hidden.
TEST_F(RefereeTest, EveryoneOutAtOnceIsADrawnRound) {
    SetSkins({1, 2, 0, 0});
    SetMode(kTrail);
    WinRound(0);
    ASSERT_EQ(ref->roundNumber(), 2);
    Step();               // everyone back in play
    banner->all = false;  // the banner had ended
    ref->winnerplay->SetActive(false);

    Kill(0), Kill(1);
    Step();
    EXPECT_EQ(ref->score(0), 1);
    EXPECT_EQ(ref->score(1), 0);
    EXPECT_EQ(ref->roundNumber(), 2);
    EXPECT_EQ(roundLabel(), "Manche : 2");
    EXPECT_EQ(ref->isDeath, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(ref->restart, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_TRUE(banner->all);
    EXPECT_TRUE(ref->winnerplay->activeSelf());

    // The replayed round is scored as usual.
    WinRound(1);
    EXPECT_EQ(ref->score(1), 1);
    EXPECT_EQ(ref->roundNumber(), 3);
}

TEST_F(RefereeTest, ALonePlayerWhoDiesIsNotRewardedForIt) {
    SetSkins({0, 0, 5, 0});
    SetMode(kTrail);
    Step(3);
    Kill(2);
    Step();
    EXPECT_FALSE(ref->isDeath[2]);
    EXPECT_TRUE(ref->restart[2]);
    Step(5);
    EXPECT_EQ(ref->score(2), 0);
    EXPECT_EQ(ref->roundNumber(), 1);
}

TEST_F(RefereeTest, NoDrawnRoundOutsideItsCases) {
    struct Case {
        const char* name;
        float mode;
        std::array<float, 4> skins;
        bool matchOver;
    };
    const Case cases[] = {
        {"flag mode: the dead come back by themselves", kFlag, {1, 2, 0, 0}, false},
        {"unknown mode", 0.0f, {1, 2, 0, 0}, false},
        {"no slot plays", kPush, {0, 0, 0, 0}, false},
        {"match over", kTrail, {1, 2, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RebuildScene();
        SetSkins(c.skins);
        SetMode(c.matchOver ? kFlag : c.mode);
        if (c.matchOver) WinMatchByFlag();
        SetMode(c.mode);
        Step();
        ref->restart = {false, false, false, false};
        ref->text->SetText("unchanged");
        Kill(0), Kill(1);
        Step(2);
        EXPECT_EQ(ref->restart, (std::array<bool, 4>{false, false, false, false}));
        EXPECT_EQ(roundLabel(), "unchanged");
    }
}

}  // namespace
