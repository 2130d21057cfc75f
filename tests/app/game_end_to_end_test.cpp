// Whole matches and the front-end journey, through the real binary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::RunGame;

class GameEndToEnd : public ::testing::Test {
protected:
    // Runs the game and returns the state it wrote. The prefs directory stays the same between
    // calls within a test, so a second run starts from what the first one stored.
    json Run(std::vector<std::string> args, int timeout = 240) {
        args.insert(args.begin(), {"--headless", "--prefs-dir", (dir.path() / "prefs").string(), "--state",
                                   (dir.path() / "state.json").string()});
        auto r = RunGame(dir.path(), args, {}, timeout);
        // This is EXPECT because ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(r.code, 0) << r.err;
        // With exceptions turned off, unreadable text gives a discarded value instead of a throw,
        // and the caller's own checks then fail.
        return json::parse(testing_support::ReadFile(dir.path() / "state.json"), nullptr, false);
    }
    // Skins and mode are written with a decimal point because that form makes them float prefs.
    // The bots value is a list of slot digits, so all four slots are played by bots.
    static std::vector<std::string> Match(const char* scene, const char* mode) {
        return {"--scene", scene,           "--set", "numskinp1=1.0",
                "--set",   "numskinp2=2.0", "--set", "numskinp3=3.0",
                "--set",   "numskinp4=4.0", "--set", std::string("PlayerScriptMode=") + mode,
                "--bots",  "1234"};
    }
    testing_support::TempDir dir;
};

// The fields are text because they go straight onto the command line.
struct MatchCase {
    const char* scene;
    const char* mode;
    const char* frames;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.scene << " for " << c.frames << " frames";
}

class FourBotMatch : public GameEndToEnd, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(FourBotMatch, EndsWithAWinner) {
#ifdef _WIN32
    GTEST_SKIP() << "a seeded match runs another course on Windows (its maths library rounds otherwise): "
                    "these frame counts are the Linux build's";
#endif
    const MatchCase& c = GetParam();
    auto args = Match(c.scene, c.mode);
    args.insert(args.end(), {"--frames", c.frames});
    json s = Run(args);
    ASSERT_TRUE(s.contains("match")) << s.dump();
    const json& m = s["match"];
    EXPECT_TRUE(m["winner"].get<bool>()) << m.dump();
    float best = 0;
    for (const auto& slot : m["slots"]) {
        best = std::max(best, slot["score"].get<float>());
        EXPECT_TRUE(slot["present"].get<bool>());
        EXPECT_LE(slot["trailSegments"].get<int>(), 45);
    }
    EXPECT_GE(best, 5.0f);
    // What the players see at the end: the menu, and a mark on every slot that reached the score.
    EXPECT_TRUE(m["matchEnd"]["menuShown"].get<bool>());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(m["matchEnd"]["winnerMarks"][i].get<bool>(), m["slots"][i]["score"].get<float>() >= 5.0f)
            << i;
    // The winner named in words, and the one win of this run counted for them.
    int winners = 0, namedSlot = 0;
    for (size_t i = 0; i < 4; ++i) {
        const bool won = m["slots"][i]["score"].get<float>() >= 5.0f;
        winners += won ? 1 : 0;
        if (won) namedSlot = static_cast<int>(i) + 1;
        EXPECT_EQ(m["slots"][i]["wins"].get<int>(), won ? 1 : 0) << i;
    }
    if (winners == 1) {
        EXPECT_EQ(m["matchEnd"]["winnerText"], "J" + std::to_string(namedSlot) + " gagne !");
    }
}

// The scene name becomes the test's suffix, so it has to be unique and made of characters that
// gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(Modes, FourBotMatch,
                         ::testing::Values(MatchCase{"Rumble", "1.0", "36000"},
                                           MatchCase{"ModeTron", "2.0", "36000"},
                                           MatchCase{"Bomb", "3.0", "36000"}),
                         [](const auto& i) { return std::string(i.param.scene); });

// Title, tap, two tokens dragged onto two circles, start, push mode, play, then pause and leave.
TEST_F(GameEndToEnd, FrontEndJourneyToAMatchAndBack) {
    const std::string script = std::string(CC_SOURCE_DIR) + "/tests/app/data/journey.txt";
    // Stopped in the match: the two chosen skins play, the other slots are absent.
    json inMatch = Run({"--input", script, "--frames", "300"});
    EXPECT_EQ(inMatch["scene"], "Rumble");
    ASSERT_TRUE(inMatch.contains("match"));
    const json& slots = inMatch["match"]["slots"];
    std::vector<bool> present;
    for (const auto& s : slots) present.push_back(s["present"].get<bool>());
    EXPECT_EQ(present, (std::vector<bool>{true, true, false, false}));
    // An absent slot's avatar is switched off in push mode: it has no place on the board to report.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(slots[i].contains("position"), present[i]) << i;
    EXPECT_EQ(inMatch["prefs"]["numskinp1"]["value"], 3.0);
    EXPECT_EQ(inMatch["prefs"]["numskinp2"]["value"], 5.0);

    // Run on past the pause menu's leave button: back on the mode-selection screen.
    json back = Run({"--input", script, "--frames", "460"});
    EXPECT_EQ(back["scene"], "Menu");
    EXPECT_EQ(back["frontend"]["screen"], 3);
    EXPECT_EQ(back["prefs"]["Menu"]["value"], 0) << "read and cleared by the front end";
    EXPECT_EQ(back["prefs"]["cpub"]["value"], 1) << "leaving a match counts it";
    EXPECT_EQ(back["prefs"]["PlayerScriptMode"]["value"], 1.0);
}

// Escape on the title opens the quit confirmation; its quit button ends the app, settings saved.
TEST_F(GameEndToEnd, QuitFromTheTitleEndsTheAppWithSettingsSaved) {
    // Positions are plain pixels, which fit the default 1280x720 window because no size is passed.
    testing_support::WriteFile(dir.path() / "quit.txt",
                               "# the options button, then the music switch: music on\n"
                               "20 down 1 1210 650\n21 up 1 1210 650\n"
                               "30 down 1 520 330\n31 up 1 520 330\n"
                               "40 down 1 840 330\n41 up 1 840 330\n"
                               "50 tap escape\n"
                               "60 down 1 740 320\n61 up 1 740 320\n");
    json s = Run({"--input", (dir.path() / "quit.txt").string(), "--frames", "1000"});
    // The last scripted event is on frame 61 and the limit is 1000, so a frame below 100 shows
    // that the run ended early.
    EXPECT_LT(s["frame"].get<int>(), 100) << "the quit button ended the run";
    json saved = json::parse(testing_support::ReadFile(dir.path() / "prefs" / "prefs.json"), nullptr, false);
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(saved.value("Music", -1), 1) << saved.dump();
}

}  // namespace
