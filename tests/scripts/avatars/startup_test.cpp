/*
 * Checks what avatars do from their first frame when the set-up is unusual: an empty slot, a
 * stored mode outside 1 to 3, or an avatar without its references and components. The first two
 * cases use the full match scene, while the last builds a sparse one by hand and mainly has to run
 * to its end.
 */
#include "scripts/avatars/match_fixture.h"

namespace {

using testing_support::MatchFixture;
using testing_support::MatchOptions;
using testing_support::P;

struct Match : MatchFixture {
    // Takes no step, unlike the fixtures of the mode tests, so a test can still change fields
    // before the first frame runs.
    explicit Match(const MatchOptions& o) { Build(o); }
};

TEST(AvatarStartUp, AbsentSlotIsMarkedDeadAndItsEffectPaused) {
    for (int absent = 1; absent <= 4; ++absent) {
        SCOPED_TRACE(absent);
        MatchOptions o;
        // A stored skin number of 0 marks the slot as having no player.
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
    // Nothing handles the request in this mode, so it is neither carried out nor dropped.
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
    // Moves a living avatar off its spawn, so that the return to (3, 3) and the turn to 135,
    // facing the centre, can only come from the reset.
    w.Place(3, {1, 1});
    w.Step(1);
    EXPECT_FALSE(w.Dead(2)) << "and so does the round reset";
    EXPECT_TRUE(w.Shown(2));
    EXPECT_FLOAT_EQ(w.Pos(3).x, 3);
    EXPECT_FLOAT_EQ(w.Pos(3).y, 3);
    EXPECT_FLOAT_EQ(w.Rot(3), 135);
}

}  // namespace

namespace {

// Scenes are built in code: an avatar missing any of its references or components must run
// every stage and callback of every mode without them.
TEST(AvatarStartUp, AvatarWithoutItsSceneReferencesRunsEveryMode) {
    for (float mode : {0.0f, 1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(mode);
        // TestBody is overridden so that the fixture can be created as a plain local object, a new
        // one for each mode.
        struct Bare : testing_support::SceneFixture {
            void TestBody() override {}
        } w;
        w.prefs.SetFloat(game::keys::kPlayerScriptMode, mode);
        w.prefs.SetInt(game::keys::kSon, 1);
        engine::Object& map = w.scene().CreateObject("Map");
        map.SetTag(game::tags::kMap);
        map.AddComponent<engine::Collider>().radius = 3;
        map.GetComponent<engine::Collider>()->SetTrigger(true);
        engine::Object& flag = w.scene().CreateObject("Drapeau");
        flag.SetTag(game::tags::kDrapeau);
        flag.AddComponent<engine::Collider>().SetTrigger(true);
        engine::Object& empty = w.scene().CreateObject("Player1");  // no components at all
        auto& a1 = empty.AddScript<game::Player1re>();
        engine::Object& solid = w.scene().CreateObject("Player2");
        solid.SetTag(game::tags::kPlayer[1]);
        solid.AddComponent<engine::Body>();
        solid.AddComponent<engine::Collider>();
        auto& a2 = solid.AddScript<game::Player2re>();
        engine::Object& other = w.scene().CreateObject("Player3");
        other.SetTag(game::tags::kPlayer[2]);
        other.SetPosition({0.8f, 0, 0});
        other.AddComponent<engine::Body>();
        other.AddComponent<engine::Collider>();
        auto& a3 = other.AddScript<game::Player3>();
        // Sends the avatar without components through death and respawn while it carries a flag it
        // has no object for.
        a1.traildeath = true;
        a1.drapeau = true;
        a3.drapeau = true;  // bumped by slot 2: the theft path runs too
        w.Step(2);
        // Outside this scene's "Map" area, whose radius is only 3.
        solid.SetPosition({10, 0, 0});
        w.Step(80);
        a2.Pausem = true;
        w.Step(5);
        solid.SetPosition({0, 0, 0});
        // Longer than the 121 frames of a whole respawn.
        w.Step(200);
        // Slot 2 is moved out of the area a single time, so one exit is logged in whichever mode
        // is running.
        EXPECT_EQ(w.log.Count("mapexit"), 1);
    }
}

}  // namespace
