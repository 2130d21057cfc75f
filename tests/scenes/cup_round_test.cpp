// A match scene's part in La Coupe: the match-end panel's way on, the cup's count of the match and
// of its falls, and nothing at all outside a cup.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/session_values.h"
#include "engine/ui/label.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/player1re.h"
#include "scripts/hud/move_text.h"
#include "scripts/match/cup.h"
#include "scripts/match/cup_round.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

class CupRoundTest : public testing_support::SceneFixture {
public:
    game::Cup cup{engine.session()};

    void Load(const char* name, float mode) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        for (int i = 0; i < 4; ++i)
            prefs.SetFloat(game::keys::kNumSkin[i], i < 2 ? static_cast<float>(i + 1) : 0);
        prefs.SetFloat(game::keys::kPlayerScriptMode, mode);
        game::RegisterMatchScenes(engine.catalog());
        ASSERT_TRUE(engine.LoadSceneNow(name));
        Step(1);
    }
    game::WinnerPlayer& Ref() { return *scene().FindActive<game::WinnerPlayer>(); }
    bool Shown(const char* name) { return scene().Find(name)->activeSelf(); }
    // Slot 1 into the water once the round is under way, until slot 2 has won the match.
    void LoseEveryRound() {
        auto* banner = scene().FindActive<game::MoveText>();
        for (int i = 0; i < 40 && !Ref().winner; ++i) {
            for (int f = 0; f < 600 && banner->all; ++f) Step(1);
            scene().FindAll<game::Player1re>()[0]->object().SetPosition({7, 0, 0});
            Step(60);
        }
    }
    void TestBody() override {}
};

TEST_F(CupRoundTest, OutsideACupOrOnAnotherModesTurnTheMatchIsAsAlways) {
    struct Case {
        const char* what;
        bool cup;
    };
    for (const Case c : {Case{"no cup", false}, Case{"the cup is at its trail match", true}}) {
        SCOPED_TRACE(c.what);
        if (c.cup) {
            cup.Start({1, 2, 0, 0});
            cup.Record({1, 0, 0, 0});
            cup.Advance();
        }
        prefs.Set(game::keys::kMatchPoints, 3);
        Load("Rumble", game::modes::kPush);
        EXPECT_FALSE(scene().FindActive<game::CupRound>()->inCup());
        LoseEveryRound();
        ASSERT_TRUE(Ref().winner);
        EXPECT_TRUE(Shown("PlayAgain"));
        EXPECT_FALSE(Shown("CupNext"));
        EXPECT_EQ(scene().Find("CupProgress")->GetComponent<engine::Label>()->text(), "");
        EXPECT_EQ(cup.falls(0), 0) << "nothing gathered for a cup";
        EXPECT_EQ(cup.wins(1), 0);
    }
}

TEST_F(CupRoundTest, ACupMatchCountsItselfAndGoesOnToTheNextMode) {
    cup.Start({1, 2, 0, 0});
    prefs.Set(game::keys::kMatchPoints, 3);
    // A hand-edited counter at its largest: the way on must not make it negative.
    prefs.Set(game::keys::kCpub, INT_MAX);
    Load("Rumble", game::modes::kPush);
    EXPECT_TRUE(scene().FindActive<game::CupRound>()->inCup());
    EXPECT_FALSE(Shown("PlayAgain"));
    LoseEveryRound();
    ASSERT_TRUE(Ref().winner);
    EXPECT_EQ(cup.wins(1), 1);
    EXPECT_EQ(cup.points(1), 3.0f);
    EXPECT_EQ(cup.falls(0), 3) << "one fall a round";
    EXPECT_EQ(cup.falls(1), 0);
    EXPECT_TRUE(Shown("CupNext"));
    EXPECT_FALSE(Shown("PlayAgain"));
    EXPECT_EQ(scene().Find("CupProgress")->GetComponent<engine::Label>()->text(),
              "La Coupe · match 1 sur 3 : Bousculade");

    scene().FindActive<game::CupRound>()->Next();
    Step(1);
    EXPECT_EQ(scene().name(), "ModeTron");
    EXPECT_EQ(prefs.Get(game::keys::kPlayerScriptMode), game::modes::kTrail);
    EXPECT_EQ(prefs.Get(game::keys::kCpub), 0);
    EXPECT_EQ(cup.stage(), 2);
    Step(1);
    EXPECT_TRUE(scene().FindActive<game::CupRound>()->inCup());
}

}  // namespace
