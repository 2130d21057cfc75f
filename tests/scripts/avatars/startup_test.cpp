#include "scripts/avatars/match_fixture.h"

namespace {

using testing_support::MatchFixture;
using testing_support::MatchOptions;
using testing_support::P;

struct Match : MatchFixture {
    explicit Match(const MatchOptions& o) { Build(o); }
};

TEST(AvatarStartUp, AbsentSlotIsMarkedDeadAndItsEffectPaused) {
    for (int absent = 1; absent <= 4; ++absent) {
        SCOPED_TRACE(absent);
        MatchOptions o;
        o.skins[static_cast<size_t>(absent - 1)] = 0;
        Match w(o);
        w.Step(1);
        for (int s = 1; s <= 4; ++s) {
            EXPECT_EQ(w.Dead(s), s == absent) << "slot " << s;
            EXPECT_EQ(w.fx[static_cast<size_t>(s - 1)]->isPaused(), s == absent) << "slot " << s;
        }
    }
}

TEST(AvatarStartUp, AnyOtherStoredModeRunsOnlyTheStagesCommonToAllModes) {
    MatchOptions o;
    o.mode = 0;
    Match w(o);
    w.A(1).TimerotationCD = 0;
    w.Step(1);
    w.Release(1, {1, 0});
    w.joy[0]->avance = true;
    w.joy[0]->ok = true;
    w.joy[0]->input = {1, 0};
    w.Key(engine::Key::H, true);
    w.Step(10);
    EXPECT_TRUE(w.joy[0]->dash) << "no push-mode control";
    EXPECT_NEAR(w.Vel(1).x, 0, 1e-6);
    EXPECT_NEAR(w.Vel(1).y, 0, 1e-6);
    EXPECT_FLOAT_EQ(w.Rot(1), 0) << "no spin and no steering";
    EXPECT_FALSE(w.Trail(1).enabled());
    EXPECT_FLOAT_EQ(P::vitessem3(w.A(1)), 18.5f) << "no flag mode";

    w.A(2).traildeath = true;
    w.Step(1);
    EXPECT_TRUE(w.Dead(2)) << "trail death still runs";
    EXPECT_FALSE(w.Shown(2));
    w.banner->all = true;
    w.Place(3, {1, 1});
    w.Step(1);
    EXPECT_FALSE(w.Dead(2)) << "and so does the round reset";
    EXPECT_TRUE(w.Shown(2));
    EXPECT_FLOAT_EQ(w.Pos(3).x, 3);
    EXPECT_FLOAT_EQ(w.Pos(3).y, 3);
    EXPECT_FLOAT_EQ(w.Rot(3), 135);
}

}  // namespace
