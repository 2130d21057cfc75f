// Every player keeps their corner: journeys through the real front end with computers, pads and key
// sets, through the real binary and its --input scripts (tests/app/data/seats_*.txt).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::RunGame;

class SeatsJourney : public ::testing::Test {
protected:
    // A fresh launch each time (its own settings), stopped after `frames`.
    json Run(const std::string& script, int frames, std::vector<std::string> args = {}) {
        std::filesystem::remove_all(dir.path() / "prefs");
        args.insert(args.begin(), {"--headless", "--prefs-dir", (dir.path() / "prefs").string(), "--state",
                                   (dir.path() / "state.json").string(), "--frames", std::to_string(frames),
                                   "--input", Script(script)});
        auto r = RunGame(dir.path(), args, {}, 120);
        EXPECT_EQ(r.code, 0) << r.err;
        return json::parse(testing_support::ReadFile(dir.path() / "state.json"), nullptr, false);
    }
    std::string Script(const std::string& name) {
        if (name.ends_with(".txt")) return std::string(CC_SOURCE_DIR) + "/tests/app/data/" + name;
        testing_support::WriteFile(dir.path() / "inline.txt", name);
        return (dir.path() / "inline.txt").string();
    }
    static std::vector<std::string> Plays(const json& s) {
        std::vector<std::string> out;
        for (const auto& p : s["players"]) out.push_back(p["plays"]);
        return out;
    }
    static std::vector<float> Board(const json& s) {
        return s["frontend"]["board"].get<std::vector<float>>();
    }
    static int Pref(const json& s, const char* key) {
        return s["prefs"].contains(key) ? s["prefs"][key]["value"].get<int>() : 0;
    }
    testing_support::TempDir dir;
};

// Back on the selection screen after a match, the person on J1 still has the star: the board comes
// back as the match had it, computers and all, and the next match is played with the person, their
// session's wins kept. Left from the pause menu, and from the match-end menu.
TEST_F(SeatsJourney, AfterAMatchTheBoardComesBackAsItWas) {
#ifdef _WIN32
    GTEST_SKIP() << "a seeded match runs another course on Windows (its maths library rounds otherwise): "
                    "these frame counts are the Linux build's";
#endif
    json back = Run("seats_back_after_match.txt", 520, {"--set", "cc.seat2=1", "--set", "cc.seat3=1"});
    ASSERT_EQ(back["scene"], "Menu");
    EXPECT_EQ(back["frontend"]["screen"], 2);
    EXPECT_EQ(Board(back), (std::vector<float>{1, 2, 3, 0})) << "nobody took the person's star";
    EXPECT_EQ(back["frontend"]["ready"], (json{1, 1, 1, 0}));
    EXPECT_EQ(back["frontend"].value("startShown", false), true);

    json again = Run("seats_back_after_match.txt", 650, {"--set", "cc.seat2=1", "--set", "cc.seat3=1"});
    ASSERT_EQ(again["scene"], "Rumble");
    EXPECT_TRUE(again["match"]["slots"][0]["present"].get<bool>()) << "the person plays the next match";
    EXPECT_EQ(again["prefs"]["numskinp1"]["value"], 1.0);

    const std::vector<std::string> hard = {"--set",      "cc.seat2=3", "--set",
                                           "cc.seat3=3", "--set",      "cc.rules.seen3=1"};
    json ended = Run("seats_back_after_match_end.txt", 2990, hard);
    ASSERT_TRUE(ended["match"]["matchEnd"]["menuShown"].get<bool>()) << "the script taps a match-end menu";
    ASSERT_EQ(ended["match"]["slots"][2]["wins"], 1);
    json fromEnd = Run("seats_back_after_match_end.txt", 3100, hard);
    EXPECT_EQ(Board(fromEnd), (std::vector<float>{1, 2, 3, 0}));
    json next = Run("seats_back_after_match_end.txt", 3200, hard);
    ASSERT_EQ(next["scene"], "Bomb");
    EXPECT_TRUE(next["match"]["slots"][0]["present"].get<bool>());
    EXPECT_EQ(next["match"]["slots"][2]["wins"], 1) << "the same players: the session's wins stand";
}

// Without computers, pads or key sets, the front end after a match starts with an empty board, and
// a fresh launch never brings back the last launch's skins: the board as it always was.
TEST_F(SeatsJourney, TouchAloneAndAFreshLaunchStartWithAnEmptyBoard) {
    // The touch journey, then Escape from the mode screen to the selection screen.
    const std::string script =
        testing_support::ReadFile(std::string(CC_SOURCE_DIR) + "/tests/app/data/journey.txt");
    json touch = Run(script + "480 tap escape\n", 520);
    ASSERT_EQ(touch["frontend"]["screen"], 2);
    EXPECT_EQ(Board(touch), (std::vector<float>{0, 0, 0, 0}));

    // The last launch's skins stored, a computer on J2: it takes the first token, as always.
    json fresh = Run("5 down 1 640 360\n6 up 1 640 360\n", 150,
                     {"--set", "numskinp1=4.0", "--set", "numskinp2=5.0", "--set", "cc.seat2=1"});
    ASSERT_EQ(fresh["frontend"]["screen"], 2);
    EXPECT_EQ(Board(fresh), (std::vector<float>{0, 1, 0, 0}));
}

// A computer never takes the token a person's circle held last, and a computer circle turned back
// to "Joueur" gives its token up instead of staying ready with nobody there.
TEST_F(SeatsJourney, ComputersLeaveAPersonsTokenAloneAndGoWithTheirOwn) {
    json taken = Run("seats_held_last.txt", 190);
    EXPECT_EQ(Plays(taken)[2], "computer");
    EXPECT_EQ(Board(taken), (std::vector<float>{0, 0, 2, 0})) << "token 1 is the person's, off J1 a moment";

    json turned = Run("seats_held_last.txt", 240);
    EXPECT_EQ(Pref(turned, "cc.seat3"), 0);
    EXPECT_EQ(Board(turned), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(turned["frontend"]["ready"], (json{0, 0, 0, 0}));
}

// Two pads: each moves a focus frame of its own, in its circle's colour, and pad 2 cannot reach
// J1's seat control, so it cannot make J1 a computer.
TEST_F(SeatsJourney, APadMovesItsOwnFocusAndNeverTurnsAnotherCircle) {
    json moved = Run("seats_two_pads.txt", 160);
    ASSERT_EQ(Plays(moved), (std::vector<std::string>{"pad", "pad", "touch", "touch"}));
    ASSERT_TRUE(moved.contains("focus"));
    ASSERT_EQ(moved["focus"].size(), 2u) << moved["focus"].dump();
    const json& one = moved["focus"][0];
    const json& two = moved["focus"][1];
    EXPECT_EQ(one["slot"], 1);
    EXPECT_EQ(two["slot"], 2);
    EXPECT_NE(one["colour"], two["colour"]) << "each frame says whose it is";
    EXPECT_NE(two["colour"], (json{1.0, 1.0, 1.0}));
    EXPECT_NE(two["on"], "Seat1");

    json pressed = Run("seats_two_pads.txt", 200);
    EXPECT_EQ(Pref(pressed, "cc.seat1"), 0);
    EXPECT_EQ(Plays(pressed)[0], "pad") << "pad 1 keeps its circle";
    EXPECT_EQ(pressed["frontend"]["board"][0], 1.0);
}

// The first press of a seated pad's d-pad (the one that reached J1's control before), then A, from
// every circle: only the pad's own control or a free circle's may change.
TEST_F(SeatsJourney, EveryButtonAPadReachesFromItsCircleIsItsOwnOrNobodys) {
    for (int presses = 1; presses <= 6; ++presses) {
        SCOPED_TRACE(presses);
        std::string script =
            "5 down 1 640 360\n6 up 1 640 360\n20 pad 1 attach\n20 pad 2 attach\n"
            "100 pad 1 press a\n101 pad 1 release a\n110 pad 2 press a\n111 pad 2 release a\n";
        for (int i = 0; i < presses; ++i)
            script += std::to_string(140 + 4 * i) + " pad 2 press down\n" + std::to_string(141 + 4 * i) +
                      " pad 2 release down\n";
        script += "170 pad 2 press a\n171 pad 2 release a\n";
        json s = Run(script, 180);
        EXPECT_EQ(Pref(s, "cc.seat1"), 0);
        EXPECT_EQ(Plays(s)[0], "pad");
    }
}

// Alone at the keyboard: Space leaves the title, the line says what "Jouer" waits for, the down key
// moves the focus to the seat controls (it does not leave), the action key makes J2 a computer,
// Return presses "Jouer", and the back key (Tab) steps back and then gives the circle up.
TEST_F(SeatsJourney, AKeySetAloneAddsAComputerAndLeavesOnlyByItsBackKey) {
    json seated = Run("seats_keys_alone.txt", 130);
    ASSERT_EQ(seated["frontend"]["screen"], 2);
    ASSERT_EQ(Plays(seated)[0], "keys");
    EXPECT_FALSE(seated["frontend"]["startShown"].get<bool>());
    EXPECT_NE(seated["frontend"]["readyHint"].get<std::string>().find("Il faut deux joueurs"),
              std::string::npos);

    json down = Run("seats_keys_alone.txt", 180);
    EXPECT_EQ(Plays(down)[0], "keys") << "down moves the focus, it does not leave";
    ASSERT_EQ(down["focus"].size(), 1u);
    EXPECT_EQ(down["focus"][0]["on"], "Seat2");
    EXPECT_EQ(down["focus"][0]["slot"], 1);

    json computer = Run("seats_keys_alone.txt", 240);
    EXPECT_EQ(Plays(computer)[1], "computer");
    EXPECT_TRUE(computer["frontend"]["startShown"].get<bool>());
    EXPECT_EQ(computer["frontend"]["readyHint"], "");

    EXPECT_EQ(Run("seats_keys_alone.txt", 280)["frontend"]["screen"], 3) << "Return pressed \"Jouer\"";
    json backOne = Run("seats_keys_alone.txt", 320);
    EXPECT_EQ(backOne["frontend"]["screen"], 2);
    EXPECT_EQ(Plays(backOne)[0], "keys");
    json left = Run("seats_keys_alone.txt", 360);
    EXPECT_EQ(left["frontend"]["screen"], 2) << "seated, the back key leaves the circle, not the screen";
    EXPECT_EQ(Plays(left)[0], "touch");
    EXPECT_EQ(left["frontend"]["board"][0], 0.0);
}

struct TitleKey {
    const char* name;
    const char* script;
};

// Return, Space and a pad's Start leave the title as a tap does.
TEST_F(SeatsJourney, ReturnSpaceAndStartLeaveTheTitle) {
    const TitleKey keys[] = {{"return", "30 tap return\n"},
                             {"space", "30 tap space\n"},
                             {"start", "2 pad 1 attach\n30 pad 1 press start\n31 pad 1 release start\n"},
                             {"none", "30 tap a\n"}};
    for (const TitleKey& k : keys) {
        SCOPED_TRACE(k.name);
        json s = Run(k.script, 200);
        EXPECT_EQ(s["frontend"]["screen"], std::string(k.name) == "none" ? 1 : 2);
    }
}

// Trail and flag matches steered by a pad's stick and the arrow keys alone: the stick out of its dead
// zone is a finger on the joystick, and letting go keeps the heading.
TEST_F(SeatsJourney, InTrailAndFlagModesAStickAloneSteers) {
    struct Mode {
        const char* scene;
        const char* card;  // where the script taps its card on the mode screen
        const char* seen;
    };
    const Mode modes[] = {{"ModeTron", "523 380", "cc.rules.seen2=1"},
                          {"Bomb", "757 380", "cc.rules.seen3=1"}};
    std::string script =
        testing_support::ReadFile(std::string(CC_SOURCE_DIR) + "/tests/app/data/seats_trail_pad.txt");
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.scene);
        std::string mine = script;
        for (size_t at = mine.find("523 380"); at != std::string::npos; at = mine.find("523 380", at + 1))
            mine.replace(at, 7, m.card);
        const std::vector<std::string> args = {"--set", "cc.seat2=1", "--set", m.seen};
        json held = Run(mine, 425, args);
        ASSERT_EQ(held["scene"], m.scene);
        ASSERT_EQ(Plays(held), (std::vector<std::string>{"pad", "computer", "keys", "touch"}));
        const json& pad = held["match"]["slots"][0];
        const json& keys = held["match"]["slots"][2];
        EXPECT_TRUE(pad["joystick"]["held"].get<bool>());
        EXPECT_NEAR(pad["angle"].get<float>(), -90.0f, 0.5f) << "heading right, as the stick points";
        EXPECT_TRUE(keys["joystick"]["held"].get<bool>());
        EXPECT_NEAR(keys["angle"].get<float>(), 0.0f, 0.5f) << "heading up";

        json let = Run(mine, 440, args);
        EXPECT_FALSE(let["match"]["slots"][0]["joystick"]["held"].get<bool>());
        EXPECT_NEAR(let["match"]["slots"][0]["angle"].get<float>(), -90.0f, 0.5f) << "the heading stays";
        EXPECT_FALSE(let["match"]["slots"][2]["joystick"]["held"].get<bool>());
        EXPECT_NEAR(let["match"]["slots"][2]["angle"].get<float>(), 0.0f, 0.5f) << "not turned round";
    }
}

}  // namespace
