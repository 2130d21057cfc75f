#include <gtest/gtest.h>

#include <string>

#include "scripts/match/match_fixture.h"

namespace {

class BannerTest : public testing_support::RefereeFixture {
protected:
    struct Run {
        float seconds = 0;      // until `all` went false
        float turnSeconds = 0;  // of which with `turn` set
        float peak = 0;
        bool goBeforeTurn = false;
        bool goTextSeen = false;
        float scaleAtSwitch = 0;  // the first scale shown with "GO!"
    };

    // Steps until the banner ends, watching what the players would see.
    Run RunToEnd(int maxFrames = 600) {
        Run r;
        for (int f = 0; f < maxFrames && banner->all; ++f) {
            const bool wasGo = text() == "GO!";
            Step();
            r.seconds += kDt;
            if (banner->turn) r.turnSeconds += kDt;
            r.peak = std::max(r.peak, manche->localScale().x);
            if (banner->all && banner->go && !banner->turn) r.goBeforeTurn = true;
            if (!wasGo && text() == "GO!") {
                r.goTextSeen = true;
                r.scaleAtSwitch = manche->localScale().x;
            }
        }
        return r;
    }
    std::string text() const { return banner->text->text(); }
};

TEST_F(BannerTest, FirstBannerShowsManche1ThenGoAndEndsAfterAboutThreeSeconds) {
    Step();
    EXPECT_EQ(text(), "Manche 1");
    EXPECT_TRUE(banner->all);
    EXPECT_FALSE(banner->turn);
    const Run r = RunToEnd();
    EXPECT_NEAR(r.seconds + kDt, 3.1f, 0.1f);
    EXPECT_NEAR(r.turnSeconds, 0.96f, 0.06f);
    EXPECT_NEAR(r.peak, 1.25f, kDt);  // one frame's growth may pass 1.25 before the hold sets it
    EXPECT_TRUE(r.goTextSeen);
    EXPECT_FLOAT_EQ(r.scaleAtSwitch, 1.0f) << "the banner jumps back to scale 1 for GO!";
    EXPECT_FALSE(r.goBeforeTurn);
    EXPECT_FALSE(banner->all);
    EXPECT_FALSE(banner->turn);
    EXPECT_TRUE(banner->go);
    EXPECT_EQ(manche->localScale().x, 0.0f);
    EXPECT_EQ(manche->localScale().y, 0.0f);
    EXPECT_EQ(text(), "GO!");

    // Finished: it stays at 0 until started again.
    Step(30);
    EXPECT_EQ(manche->localScale().x, 0.0f);
}

TEST_F(BannerTest, StartsFromTheScaleSetInTheScene) {
    RebuildScene();
    manche->SetLocalScale({1.0f, 1.0f, 0.5f});
    banner->text->SetText("scene text");
    Step();
    EXPECT_EQ(text(), "Manche 1");
    EXPECT_NEAR(manche->localScale().x, 1.0f + kDt, 1e-6);
    EXPECT_NEAR(manche->localScale().y, 1.0f + kDt, 1e-6);
    EXPECT_EQ(manche->localScale().z, 0.5f);
    // A quarter of a second to full size instead of 1.25 s.
    const Run r = RunToEnd();
    EXPECT_NEAR(r.seconds + kDt, 3.1f - 1.0f, 0.1f);
}

TEST_F(BannerTest, FollowsTheScaleOnScreenRatherThanItsOwn) {
    Step(30);  // growing the round text
    manche->SetLocalScale({1.25f, 1.25f, 1});
    Step();
    EXPECT_EQ(manche->localScale().x, 1.25f) << "held at full size";
    EXPECT_TRUE(banner->ok);

    Step(45);  // hold over, shrinking
    ASSERT_FALSE(banner->ok);
    manche->SetLocalScale({0.2f, 0.2f, 1});
    Step();
    EXPECT_EQ(text(), "GO!");
    EXPECT_EQ(manche->localScale().x, 1.0f);
    EXPECT_TRUE(banner->turn);
}

// A reset request restarts the banner from scale 0 whatever it was doing, and it runs in full again.
TEST_F(BannerTest, ResetFromAnyStateStartsOverFromZero) {
    const struct {
        const char* state;
        int frames;
        bool all, ok, go, turn;  // the flags of that state, checked before the request
    } cases[] = {
        {"growing", 30, true, true, false, false},     {"holding", 90, true, true, false, false},
        {"shrinking", 115, true, false, false, false}, {"growing GO!", 135, true, true, false, true},
        {"holding GO!", 160, true, true, true, true},  {"shrinking GO!", 180, true, false, true, true},
        {"finished", 250, false, false, true, false},  {"frozen", -1, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        RebuildScene();
        if (c.frames < 0) {
            Step(60);
            banner->all = false;
            Step(10);
        } else {
            Step(c.frames);
        }
        ASSERT_EQ(banner->all, c.all);
        ASSERT_EQ(banner->ok, c.ok);
        ASSERT_EQ(banner->go, c.go);
        ASSERT_EQ(banner->turn, c.turn);
        ref->reset = true;
        banner->text->SetText("Manche : 4");
        Step();
        EXPECT_FALSE(ref->reset);
        EXPECT_TRUE(banner->all);
        EXPECT_TRUE(banner->ok);
        EXPECT_FALSE(banner->go);
        EXPECT_FALSE(banner->turn);
        EXPECT_NEAR(manche->localScale().x, kDt, 1e-6);
        EXPECT_EQ(text(), "Manche : 4");
        const Run r = RunToEnd();
        EXPECT_NEAR(r.seconds + kDt, 3.1f, 0.1f);
        EXPECT_TRUE(r.goTextSeen);
    }
}

TEST_F(BannerTest, AllFalseFreezesItAndTheRefereesFlagsStartItAgain) {
    Step(40);
    banner->all = false;
    const float scale = manche->localScale().x;
    const bool turn = banner->turn;
    Step(120);
    EXPECT_EQ(manche->localScale().x, scale);
    EXPECT_EQ(banner->turn, turn);
    EXPECT_EQ(text(), "Manche 1");

    // Started again the way the referee starts a finished banner: it continues from where it is.
    banner->ok = true;
    banner->go = false;
    banner->all = true;
    Step();
    EXPECT_NEAR(manche->localScale().x, scale + kDt, 1e-6);
    const Run r = RunToEnd();
    EXPECT_TRUE(r.goTextSeen);
    EXPECT_FALSE(banner->all);
}

}  // namespace
