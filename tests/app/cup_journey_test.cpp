// La Coupe through the real binary: chosen on the mode screen, played by computers from the first
// mode to the podium, and left on the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

class CupJourney : public ::testing::Test {
protected:
    // A fresh launch: the cup's start (tests/app/data/cup_start.txt) and `more` lines of input,
    // four computers that also press the match-end panel's way on.
    json Run(int frames, const std::string& more = "") {
        std::filesystem::remove_all(dir.path() / "prefs");
        const std::string script =
            testing_support::ReadFile(std::string(CC_SOURCE_DIR) + "/tests/app/data/cup_start.txt") + more;
        testing_support::WriteFile(dir.path() / "input.txt", script);
        auto r = testing_support::RunGame(
            dir.path(),
            {"--headless", "--prefs-dir", (dir.path() / "prefs").string(), "--state",
             (dir.path() / "state.json").string(), "--frames", std::to_string(frames), "--input",
             (dir.path() / "input.txt").string(), "--bots", "1234", "--soak"},
            {}, 120);
        EXPECT_EQ(r.code, 0) << r.err;
        return json::parse(testing_support::ReadFile(dir.path() / "state.json"), nullptr, false);
    }
    // A fresh launch with a script of tests/app/data and no --bots.
    json RunScript(const char* name, int frames, std::vector<std::string> more) {
        std::filesystem::remove_all(dir.path() / "prefs");
        std::vector<std::string> args = {"--headless",
                                         "--prefs-dir",
                                         (dir.path() / "prefs").string(),
                                         "--state",
                                         (dir.path() / "state.json").string(),
                                         "--frames",
                                         std::to_string(frames),
                                         "--input",
                                         std::string(CC_SOURCE_DIR) + "/tests/app/data/" + name};
        args.insert(args.end(), more.begin(), more.end());
        auto r = testing_support::RunGame(dir.path(), args, {}, 120);
        EXPECT_EQ(r.code, 0) << r.err;
        return json::parse(testing_support::ReadFile(dir.path() / "state.json"), nullptr, false);
    }
    testing_support::TempDir dir;
};

TEST_F(CupJourney, ThreeModesToThreePointsThenThePodiumAndBack) {
    json first = Run(400);
    ASSERT_EQ(first["scene"], "Rumble");
    EXPECT_EQ(first["prefs"]["cc.matchPoints"]["value"], 3);
    EXPECT_EQ(first["match"]["matchPoints"], 3.0);
    EXPECT_TRUE(first["match"]["inCup"].get<bool>());
    EXPECT_EQ(first["cup"]["stage"], 1);

    json end = Run(30000);
    ASSERT_EQ(end["scene"], "Podium");
    EXPECT_EQ(end["cup"]["stage"], 4);
    int wins = 0;
    float points = 0;
    for (const json& s : end["cup"]["slots"]) {
        wins += s["wins"].get<int>();
        points += s["points"].get<float>();
    }
    EXPECT_GE(wins, 3) << "every match of the cup has a winner";
    EXPECT_GE(points, 9.0f) << "three matches to 3 points";
    // Each match moved the advert counter on once as it made way for the next scene, as leaving for
    // the menu would have; none of them began with a play-again, so their ends added nothing.
    EXPECT_EQ(end["prefs"]["cpub"]["value"], 3);
    ASSERT_EQ(end["podium"]["columns"].size(), 4u);
    EXPECT_EQ(end["podium"]["columns"][1]["place"], "1er") << "the winner stands in the middle";
    for (const json& f : end["podium"]["figures"]) EXPECT_FALSE(f.get<std::string>().empty());

    json back = Run(29100, "29000 tap escape\n");
    ASSERT_EQ(back["scene"], "Menu");
    EXPECT_EQ(back["frontend"]["screen"], 3) << "back on the mode screen";
    EXPECT_TRUE(back["cup"].is_null());
    EXPECT_EQ(back["frontend"]["matchPoints"], 3);
}

TEST_F(CupJourney, LeavingAMatchOfTheCupLeavesTheCup) {
    // The pause menu's "Menu" in the cup's first match, then push mode on its own.
    json s = Run(700,
                 "400 down 5 640 674\n401 up 5 640 674\n420 down 5 920 360\n421 up 5 920 360\n"
                 "500 down 4 289 395\n501 up 4 289 395\n510 down 4 720 90\n511 up 4 720 90\n");
    ASSERT_EQ(s["scene"], "Rumble");
    EXPECT_TRUE(s["cup"].is_null());
    EXPECT_FALSE(s["match"]["inCup"].get<bool>());
    EXPECT_EQ(s["match"]["matchPoints"], 3.0) << "the length stays chosen";
}

// A pad plays a cup as any match: its corner stays its own, and its focus reaches « Suite ».
TEST_F(CupJourney, APadGoesOnToTheNextMatchInItsCorner) {
    json end = RunScript("cup_pad.txt", 4990, {"--set", "cc.seat2=1"});
    ASSERT_EQ(end["scene"], "Rumble");
    ASSERT_TRUE(end["match"]["winner"].get<bool>()) << "the script presses at the end of the push match";
    json next = RunScript("cup_pad.txt", 5100, {"--set", "cc.seat2=1"});
    ASSERT_EQ(next["scene"], "ModeTron");
    EXPECT_TRUE(next["match"]["inCup"].get<bool>());
    EXPECT_EQ(next["players"][0]["plays"], "pad");
    EXPECT_EQ(next["players"][1]["plays"], "computer");
    EXPECT_EQ(next["cup"]["stage"], 2);
}

}  // namespace
