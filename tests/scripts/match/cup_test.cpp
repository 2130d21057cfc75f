#include "scripts/match/cup.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/session_values.h"
#include "scripts/match/match_facts.h"

namespace {

using game::Cup;

class CupTest : public testing::Test {
protected:
    engine::SessionValues values;
    Cup cup{values};
};

TEST_F(CupTest, ThreeMatchesInTurnThenThePodium) {
    EXPECT_EQ(cup.stage(), 0);
    EXPECT_FALSE(cup.playing());
    cup.Start({1, 0, 7, 4});
    const float modes[] = {game::modes::kPush, game::modes::kTrail, game::modes::kFlag};
    const char* scenes[] = {"Rumble", "ModeTron", "Bomb"};
    for (int stage = 1; stage <= Cup::kMatches; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(cup.stage(), stage);
        EXPECT_EQ(Cup::ModeOf(stage), modes[stage - 1]);
        EXPECT_STREQ(Cup::SceneOf(stage), scenes[stage - 1]);
        cup.Advance();
        EXPECT_EQ(cup.stage(), stage) << "no way on before the match is counted";
        cup.Record({3, 0, 1, 2});
        cup.Advance();
    }
    EXPECT_EQ(cup.stage(), Cup::kDone);
    EXPECT_FALSE(cup.playing());
    EXPECT_EQ(Cup::SceneOf(Cup::kDone), nullptr);
    EXPECT_EQ(cup.wins(0), 3);
    EXPECT_EQ(cup.points(0), 9.0f);
    EXPECT_FALSE(cup.plays(1)) << "a slot without a skin is not in the cup";
    EXPECT_EQ(cup.skin(2), 7);
    cup.Leave();
    EXPECT_EQ(cup.stage(), 0);
}

TEST_F(CupTest, AMatchCountsOnceAndEveryTiedLeaderWinsIt) {
    cup.Start({1, 2, 3, 0});
    // Flag mode's fractions are kept in tenths, as the labels show them.
    cup.Record({3.04f, 3.04f, 1.66f, 9});
    cup.Record({3, 0, 0, 0});  // the match-end step repeats: counted already
    EXPECT_EQ(cup.wins(0), 1);
    EXPECT_EQ(cup.wins(1), 1);
    EXPECT_EQ(cup.wins(2), 0);
    EXPECT_FLOAT_EQ(cup.points(0), 3.0f);
    EXPECT_FLOAT_EQ(cup.points(2), 1.7f);
    EXPECT_EQ(cup.wins(3), 0) << "an absent slot's score counts for nothing";
}

// By match wins, then points; equal wins and points share their place.
TEST_F(CupTest, TheRankingGoesByWinsThenPoints) {
    cup.Start({1, 2, 3, 4});
    cup.Record({1, 3, 2, 2});  // J2 wins
    cup.Advance();
    cup.Record({3, 1, 2, 2});  // J1 wins
    cup.Advance();
    cup.Record({0.5f, 0.5f, 3.2f, 3.2f});  // J3 and J4 both win
    const auto r = cup.Ranking();
    ASSERT_EQ(r.size(), 4u);
    // Wins 1, 1, 1, 1; points J1 4.5, J2 4.5, J3 7.2, J4 7.2.
    EXPECT_EQ(r[0].slot, 2);
    EXPECT_EQ(r[1].slot, 3);
    EXPECT_EQ(r[0].place, 1);
    EXPECT_EQ(r[1].place, 1);
    EXPECT_EQ(r[2].slot, 0);
    EXPECT_EQ(r[2].place, 3);
    EXPECT_EQ(r[3].place, 3);
}

TEST_F(CupTest, FiguresKeepTheBestAndOnlyWhileACupIsPlayed) {
    cup.AddFall(0);
    cup.KeepTrail(0, 12);
    EXPECT_EQ(cup.falls(0), 0) << "no cup, nothing gathered";
    cup.Start({1, 2, 0, 0});
    cup.AddFall(0);
    cup.AddFall(0);
    cup.AddFall(2);
    cup.KeepTrail(1, 12.34f);
    cup.KeepTrail(1, 3);
    cup.KeepCarry(1, 4.25f);
    cup.KeepCarry(1, 1e30f);  // a clock that jumped: the record stays a number
    EXPECT_EQ(cup.falls(0), 2);
    EXPECT_EQ(cup.falls(2), 0);
    EXPECT_FLOAT_EQ(cup.trail(1), 12.3f);
    EXPECT_GT(cup.carry(1), 1e8f);
    // A fresh cup starts every count over.
    cup.Start({1, 2, 0, 0});
    EXPECT_EQ(cup.falls(0), 0);
    EXPECT_EQ(cup.trail(1), 0.0f);
}

TEST_F(CupTest, AStageOutsideItsRangeIsNoCup) {
    for (int bad : {-1, Cup::kDone + 1, INT_MAX}) {
        values.Set("cc.cup.stage", bad);
        EXPECT_EQ(cup.stage(), 0) << bad;
        EXPECT_EQ(Cup::ModeOf(bad), 0.0f);
    }
}

}  // namespace
