// The match-end words: the winner named in one bright colour, every playing slot's score, the wins of
// the session, counted once per match and started over when the line-up changes, and which slots a
// computer played.
#include "scripts/hud/match_results.h"

#include <gtest/gtest.h>

#include <array>

#include "assets/assets.h"
#include "engine/core/session_values.h"
#include "engine/ui/label.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/player1re.h"
#include "scripts/avatars/player2re.h"
#include "scripts/avatars/player3.h"
#include "scripts/avatars/player4.h"
#include "scripts/match/keys.h"
#include "scripts/match/seats.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

using game::MatchResults;

class MatchResultsTest : public testing_support::SceneFixture {
public:
    MatchResultsTest() {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterMatchScenes(engine.catalog());
    }
    void Load(std::array<float, 4> skins) {
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], skins[static_cast<size_t>(i)]);
        prefs.SetFloat(game::keys::kPlayerScriptMode, game::modes::kFlag);
        ASSERT_TRUE(engine.LoadSceneNow("Bomb"));
        Step(1);
    }
    // Slot `slot` carries the flag until the match is over, then a few more frames.
    void Win(int slot) {
        game::Avatar* a[4] = {scene().FindAll<game::Player1re>()[0], scene().FindAll<game::Player2re>()[0],
                              scene().FindAll<game::Player3>()[0], scene().FindAll<game::Player4>()[0]};
        for (int f = 0; f < 1200 && !Ref().winner; ++f) {
            for (int i = 0; i < 4; ++i) a[i]->drapeau = i == slot;
            Step(1);
        }
        ASSERT_TRUE(Ref().winner);
        for (int i = 0; i < 4; ++i) a[i]->drapeau = false;
        Step(30);  // the match-end step repeats on every one of these frames
    }
    void PlayAgain() {
        Ref().restartmenu(2);
        Step(2);
    }
    game::WinnerPlayer& Ref() { return *scene().FindActive<game::WinnerPlayer>(); }
    MatchResults& Results() { return *scene().FindActive<MatchResults>(); }
    std::string Text(const char* name) { return scene().Find(name)->GetComponent<engine::Label>()->text(); }
    std::string WinsOf(int slot) { return Results().wins[static_cast<size_t>(slot)]->text(); }
    void TestBody() override {}
};

TEST_F(MatchResultsTest, NamesTheWinnerAndShowsOnlyThePlayersScores) {
    Load({1, 2, 5, 0});
    Win(1);
    MatchResults& r = Results();
    EXPECT_EQ(r.winnerText->text(), "J2 gagne !");
    EXPECT_EQ(r.winnerText->color, r.winnerColour) << "never a slot's grey or dark blue";
    EXPECT_NE(r.winnerColour, r.colours[1]);
    EXPECT_EQ(r.scores[1]->text(), "5.0");
    EXPECT_EQ(r.scores[0]->text(), "0.0");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.columns[static_cast<size_t>(i)]->activeInTree()) << i;
    EXPECT_FALSE(r.columns[3]->activeSelf()) << "slot 4 does not play";
    EXPECT_EQ(WinsOf(1), "1 victoire");
    EXPECT_EQ(WinsOf(0), "0 victoire");
    EXPECT_TRUE(scene().Find("Winner2")->activeSelf()) << "the winner mark stays";
}

TEST_F(MatchResultsTest, WinsAddUpAcrossRematchesAndScenesUntilThePlayersChange) {
    Load({1, 2, 0, 0});
    Win(0);
    PlayAgain();
    Win(0);
    EXPECT_EQ(WinsOf(0), "2 victoires") << "one win per match, however long the menu stays";
    PlayAgain();
    Win(1);
    EXPECT_EQ(WinsOf(0), "2 victoires");
    EXPECT_EQ(WinsOf(1), "1 victoire");

    // Back through the front end with the same players: the count goes on.
    Load({1, 2, 0, 0});
    Win(1);
    EXPECT_EQ(WinsOf(0), "2 victoires");
    EXPECT_EQ(WinsOf(1), "2 victoires");

    // Someone else takes slot 2: everyone starts from nothing.
    Load({1, 7, 0, 0});
    Win(0);
    EXPECT_EQ(WinsOf(0), "1 victoire");
    EXPECT_EQ(WinsOf(1), "0 victoire");

    // The same skin, but a computer plays it now: another player too.
    prefs.Set(game::seats::kSeatKey[1], 2);
    Load({1, 7, 0, 0});
    Win(1);
    EXPECT_EQ(WinsOf(0), "0 victoire");
    EXPECT_EQ(WinsOf(1), "1 victoire");
}

TEST_F(MatchResultsTest, SaysWhichSlotsAComputerPlayed) {
    // Slot 2 chosen as a hard computer beside its circle; slot 3 a computer of the command line, which
    // plays whatever its circle's control says; slot 1 a person.
    prefs.Set(game::seats::kSeatKey[1], 3);
    prefs.Set(game::seats::kSeatKey[2], 1);
    engine.session().Set(game::seats::kCommandLineComputer[2], 2);
    Load({1, 2, 3, 0});
    Win(0);
    EXPECT_EQ(Results().who[0]->text(), "");
    EXPECT_EQ(Results().who[1]->text(), "Ordi fort");
    EXPECT_EQ(Results().who[2]->text(), "Ordi moyen");
}

TEST(MatchResultsWords, TiesNameEveryWinner) {
    EXPECT_EQ(MatchResults::WinnerWords({false, false, true, false}), "J3 gagne !");
    EXPECT_EQ(MatchResults::WinnerWords({true, false, true, false}), "Égalité : J1 et J3");
    EXPECT_EQ(MatchResults::WinnerWords({true, true, false, true}), "Égalité : J1, J2 et J4");
    EXPECT_EQ(MatchResults::WinnerWords({}), "");
}

}  // namespace
