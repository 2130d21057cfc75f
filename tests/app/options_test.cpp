#include "app/options.h"

#include "engine/core/catalog.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

#include "scenes/scenes.h"
#include "scripts/match/match_facts.h"
#include "support/kept_files.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace game::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct SetCase {
    const char* text;
    bool ok;
    const char* key = "";
    std::variant<std::monostate, int, float> value = {};
};

TEST(PrefAssignmentTest, TypesComeFromTheWrittenForm) {
    const SetCase cases[] = {
        {"Son=1", true, "Son", 1},
        {"Menu=-7", true, "Menu", -7},
        {"cpub=+3", true, "cpub", 3},
        {"app.fullscreen=0", true, "app.fullscreen", 0},
        {"big=2147483647", true, "big", 2147483647},
        {"small=-2147483648", true, "small", -2147483647 - 1},
        {"PlayerScriptMode=1.0", true, "PlayerScriptMode", 1.0f},
        {"numskinp1=1e0", true, "numskinp1", 1.0f},
        {"f=-2.5E-3", true, "f", -0.0025f},
        {"f=0.1", true, "f", 0.1f},
        {"k_.-9=2", true, "k_.-9", 2},
        {"a=b=1", false},
        {"=1", false},
        {"Son", false},
        {"Son=", false},
        {"Son=1.", false},
        {"Son=.5", false},
        {"Son=1e", false},
        {"Son=nan", false},
        {"Son=inf", false},
        {"Son=0x10", false},
        {"Son= 1", false},
        {"Son=1 ", false},
        {"Son=1,5", false},
        {"Son=true", false},
        {"big=2147483648", false},
        {"f=1e39", false},
        {"f=1e-60", true, "f", 0.0f},  // rounds to zero, as the settings file reads it
        {"two words=1", false},
        {"key/with/slash=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PrefAssignment a;
        std::string error;
        ASSERT_EQ(ParsePrefAssignment(c.text, a, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(a.key, c.key);
        if (const int* i = std::get_if<int>(&c.value)) {
            ASSERT_TRUE(std::holds_alternative<int>(a.value));
            EXPECT_EQ(std::get<int>(a.value), *i);
        } else {
            ASSERT_TRUE(std::holds_alternative<float>(a.value));
            EXPECT_EQ(std::get<float>(a.value), std::get<float>(c.value));
        }
    }
}

// A value of the wrong type would read as 0: a skin of 0 silently removes the player. A key with a
// range of its own refuses what lies outside it.
TEST(PrefAssignmentTest, KnownKeysRefuseTheOtherTypeAndValuesOutOfTheirRange) {
    const struct {
        const char* text;
        const char* problem;  // empty: stored
    } cases[] = {
        {"numskinp1=1", "write 1.0"},
        {"PlayerScriptMode=3", "holds a float"},
        {"Son=1.0", "holds an integer"},
        {"app.fullscreen=1e0", "holds an integer"},
        {"numskinp4=0.0", ""},
        {"cpub=4", ""},
        {"x=1", ""},  // unknown keys are the caller's business
        {"x=1.0", ""},
        {"cc.seat1=3", ""},
        {"cc.seat2=0", ""},
        {"cc.seat1=99", "holds 0 to 3"},
        {"cc.seat4=-1", "holds 0 to 3"},
        {"Son=2", ""},  // any integer: all but 1 is off
        {"cpub=-2147483648", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PrefAssignment a;
        std::string error;
        ASSERT_TRUE(ParsePrefAssignment(c.text, a, error)) << error;
        const std::string problem = PrefTypeProblem(a);
        if (*c.problem == 0) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_THAT(problem, HasSubstr(c.problem));
            EXPECT_THAT(problem, HasSubstr("not stored"));
        }
    }
}

// A float too small or too large for 32 bits ends the same way whether it comes from --set or from the
// settings file: too small rounds (to a signed zero at the bottom), too large is refused.
TEST(PrefAssignmentTest, TinyAndHugeFloatsReadTheSameInSetAndInTheFile) {
    const char* texts[] = {
        "1e-50",  "-1e-50",       "1e-45", "7e-46", "1.1754942e-38",
        "1e-400", "3.4028235e38", "1e39",  "-1e39", "0.000000000000000000000000000000000000000000000000001"};
    testing_support::TempDir dir;
    engine::Log log;
    log.SetQuiet(true);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        PrefAssignment a;
        std::string error;
        const bool fromSet = ParsePrefAssignment(std::string("k=") + text, a, error);

        const auto file = dir.path() / "prefs.json";
        std::ofstream(file) << "{\"k\": " << text << "}";
        engine::PrefsStore store(log);
        store.Open(file);
        const auto it = store.values().find("k");
        const bool fromFile = it != store.values().end();
        ASSERT_EQ(fromSet, fromFile) << "one path kept it and the other did not";
        if (fromSet) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(a.value)),
                      std::bit_cast<std::uint32_t>(std::get<float>(it->second)));
        }
        for (const auto& k : testing_support::KeptCopies(file)) std::filesystem::remove(k);
    }
    PrefAssignment a;
    std::string error;
    ASSERT_TRUE(ParsePrefAssignment("k=-1e-50", a, error)) << error;
    EXPECT_TRUE(std::signbit(std::get<float>(a.value)));
    EXPECT_EQ(std::get<float>(a.value), 0.0f);
}

// The command line's reference lists every key the game reads, with the type it reads.
TEST(PrefAssignmentTest, EveryKnownKeyIsDocumentedWithItsType) {
    std::ifstream in(std::string(CC_SOURCE_DIR) + "/docs/cli.md");
    ASSERT_TRUE(in);
    std::stringstream doc;
    doc << in.rdbuf();
    for (const auto& k : keys::kKnown) {
        const std::string row = std::string("| `") + k.name + "` | " + engine::PrefTypeName(k.type) + " |";
        EXPECT_THAT(doc.str(), HasSubstr(row));
    }
}

struct TextCase {
    const char* text;
    bool ok;
};

TEST(OptionValueTest, WindowSize) {
    const TextCase cases[] = {
        {"1280x720", true},    {"64x64", true},       {"8192x8192", true},  {"1280", false},
        {"x720", false},       {"1280x", false},      {"0x720", false},     {"63x720", false},
        {"8193x720", false},   {"-1280x720", false},  {"+1280x720", false}, {"1280X720", false},
        {"1280x720x3", false}, {"1280.0x720", false}, {" 1280x720", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0;
        std::string error;
        EXPECT_EQ(ParseWindowSize(c.text, w, h, error), c.ok) << error;
    }
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(ParseWindowSize("1920x1080", w, h, error));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

TEST(OptionValueTest, FrameTimeIsFiniteAndInRange) {
    const TextCase cases[] = {{"0.0166667", true}, {"1e-3", true},    {"0.25", true},       {"0", false},
                              {"0.0", false},      {"-0.01", false},  {"0.2500001", false}, {"1", false},
                              {"nan", false},      {"inf", false},    {"", false},          {"1/60", true},
                              {"1/4", true},       {"1/3", false},    {"2/0", false},       {"1/-60", false},
                              {"-1/60", false},    {"1/0.0", false},  {"1//60", false},     {"/60", false},
                              {"1/", false},       {"1/60/2", false}, {"1e-400", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double dt = 0;
        std::string error;
        EXPECT_EQ(ParseDt(c.text, dt, error), c.ok) << error;
    }
    double dt = 0;
    std::string error;
    ASSERT_TRUE(ParseDt("1/60", dt, error));
    EXPECT_EQ(dt, 1.0 / 60.0) << "the default, exactly";
}

TEST(OptionValueTest, BotSlots) {
    const TextCase cases[] = {{"1", true},      {"1234", true}, {"42", true},   {"", false},
                              {"0", false},     {"5", false},   {"11", false},  {"1231", false},
                              {"12345", false}, {"1a", false},  {"1,2", false}, {"-1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> slots;
        std::string error;
        EXPECT_EQ(ParseBotSlots(c.text, slots, error), c.ok) << error;
    }
    std::vector<int> slots;
    std::string error;
    ASSERT_TRUE(ParseBotSlots("31", slots, error));
    EXPECT_EQ(slots, (std::vector<int>{3, 1}));
}

TEST(OptionValueTest, AdGameIdIsSevenDigitsAndNeverEchoed) {
    const TextCase cases[] = {{"1234567", true},  {"0000000", true},  {"123456", false},  {"12345678", false},
                              {"12a4567", false}, {"-123456", false}, {" 123456", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string id, error;
        EXPECT_EQ(ParseAdGameId(c.text, id, error), c.ok);
        if (!c.ok && *c.text) {
            EXPECT_THAT(error, Not(HasSubstr(c.text)));
        }
    }
}

TEST(OptionValueTest, Screenshot) {
    const TextCase cases[] = {{"0:a.png", true},
                              {"30:dir/shot.PNG", true},
                              {"5:C:x.png", true},
                              {"999999999:a.png", true},
                              {":a.png", false},
                              {"a:b.png", false},
                              {"-1:a.png", false},
                              {"+1:a.png", false},
                              {"5:", false},
                              {"5:a.jpg", false},
                              {"5:.png", false},
                              {"5:dir/", false},
                              {"1000000000:a.png", false},
                              {"5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScreenshotRequest r;
        std::string error;
        EXPECT_EQ(ParseScreenshot(c.text, r, error), c.ok) << error;
    }
    ScreenshotRequest r;
    std::string error;
    ASSERT_TRUE(ParseScreenshot("12:out/a:b.png", r, error));
    EXPECT_EQ(r.frame, 12u);
    EXPECT_EQ(r.file, "out/a:b.png");
}

struct CommandLine {
    std::optional<int> exit;
    AppOptions options;
    std::string out, err;
};

CommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "cornerclash");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    CommandLine c;
    std::ostringstream out, err;
    c.exit = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), c.options, out, err);
    c.out = out.str();
    c.err = err.str();
    return c;
}

TEST(CommandLineTest, DefaultsWithNoArguments) {
    const auto c = Parse({});
    ASSERT_FALSE(c.exit) << c.err;
    EXPECT_EQ(c.options.scene, "Menu");
    EXPECT_EQ(c.options.width, 1280);
    EXPECT_EQ(c.options.height, 720);
    EXPECT_DOUBLE_EQ(c.options.dt, 1.0 / 60.0);
    EXPECT_FALSE(c.options.headless);
    EXPECT_FALSE(c.options.frames);
    EXPECT_EQ(c.options.adGameId, "4817263");
    EXPECT_TRUE(c.options.bots.empty());
}

TEST(CommandLineTest, EveryOptionReachesTheOptions) {
    const auto c = Parse({"--test-scenes", "--scene",      "Playground",   "--window",
                          "800x600",       "--headless",   "--frames",     "90",
                          "--dt",          "0.01",         "--prefs-dir",  "/tmp/p",
                          "--set",         "Son=1",        "--set",        "PlayerScriptMode=2.0",
                          "--bots",        "24",           "--input",      "in.txt",
                          "--screenshot",  "10:a.png",     "--screenshot", "5:b.png",
                          "--state",       "s.json",       "--seed",       "4294967295",
                          "--no-ads",      "--ad-game-id", "7654321",      "--soak"});
    ASSERT_FALSE(c.exit) << c.err;
    const AppOptions& o = c.options;
    EXPECT_EQ(o.scene, "Playground");
    EXPECT_TRUE(o.testScenes);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 90u);
    EXPECT_DOUBLE_EQ(o.dt, 0.01);
    EXPECT_EQ(o.prefsDir, "/tmp/p");
    ASSERT_EQ(o.prefs.size(), 2u);
    EXPECT_EQ(o.prefs[1].key, "PlayerScriptMode");
    EXPECT_TRUE(std::holds_alternative<float>(o.prefs[1].value));
    EXPECT_EQ(o.bots, (std::vector<int>{2, 4}));
    EXPECT_TRUE(o.soak);
    EXPECT_EQ(o.inputFile, "in.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 10u);
    EXPECT_EQ(o.stateFile, "s.json");
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.ads, AdChoice::Off);
    EXPECT_EQ(o.adGameId, "7654321");
}

TEST(CommandLineTest, AdvertsAreThePlatformsUnlessTheTestCardOrNoneIsAskedFor) {
    struct Case {
        std::vector<std::string> args;
        std::optional<AdChoice> choice;  // none: refused, naming --ads
    };
    const Case cases[] = {
        {{}, AdChoice::Platform},
        {{"--ads", "test"}, AdChoice::Test},
        {{"--ads", "off"}, AdChoice::Off},
        {{"--no-ads"}, AdChoice::Off},
        {{"--ads", "test", "--no-ads"}, std::nullopt},
        {{"--ads", "yes"}, std::nullopt},
        {{"--ads", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = Parse(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        if (c.choice) {
            ASSERT_FALSE(r.exit) << shown << ": " << r.err;
            EXPECT_EQ(r.options.ads, *c.choice) << shown;
        } else {
            ASSERT_TRUE(r.exit) << shown;
            EXPECT_EQ(*r.exit, 2) << shown;
            EXPECT_THAT(r.err, HasSubstr("--ads")) << shown;
        }
    }
}

TEST(CommandLineTest, BadValuesStopWithAMessageNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--window", "1280x0"}, "--window"},
        {{"--window", "big"}, "--window"},
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "0.5"}, "--dt"},
        {{"--bots", "15"}, "--bots"},
        {{"--bots", "22"}, "--bots"},
        {{"--soak"}, "--bots"},
        {{"--ad-game-id", "123"}, "--ad-game-id"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "1e3"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--set", "Son"}, "--set"},
        {{"--screenshot", "x:a.png"}, "--screenshot"},
        {{"--frames", "10", "--screenshot", "10:a.png"}, "--screenshot"},
        {{"--screenshot", "1:a.png", "--screenshot", "2:./a.png"}, "more than once"},
        {{"--headless", "--fullscreen"}, "--fullscreen"},
        {{"--scene", ""}, "--scene"},
        {{"stray"}, "stray"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const auto r = Parse(c.args);
        ASSERT_TRUE(r.exit);
        EXPECT_EQ(*r.exit, 2);
        EXPECT_THAT(r.err, HasSubstr(c.mentions));
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CommandLineTest, BadAdGameIdIsNotRepeatedBack) {
    const auto r = Parse({"--ad-game-id", "98765432"});
    ASSERT_TRUE(r.exit);
    EXPECT_THAT(r.err, Not(HasSubstr("98765432")));
    EXPECT_THAT(r.err, Not(HasSubstr("9876543")));
}

TEST(CommandLineTest, HelpListsEveryOptionAndHidesTheAdGameId) {
    const auto r = Parse({"--help"});
    ASSERT_TRUE(r.exit);
    EXPECT_EQ(*r.exit, 0);
    for (const char* option : {"--scene", "--fullscreen", "--window", "--headless", "--frames", "--dt",
                               "--prefs-dir", "--set", "--bots", "--soak", "--input", "--screenshot",
                               "--state", "--seed", "--ads", "--no-ads", "--ad-game-id", "--version"})
        EXPECT_THAT(r.out, HasSubstr(option));
    EXPECT_THAT(r.out, Not(HasSubstr("4817263")));
}

// --scene's help names every scene a run can open, the test scenes apart: the ones registered.
TEST(CommandLineTest, HelpNamesTheScenesThatCanBeOpened) {
    const auto help = Parse({"--help"}).out;
    engine::Catalog game, tests;
    RegisterScenes(game);
    RegisterTestScenes(tests);
    const size_t from = help.find("Scene to open:"), apart = help.find("--test-scenes also", from);
    ASSERT_NE(apart, std::string::npos) << help;
    const std::string listed = help.substr(from, apart - from), testsListed = help.substr(apart, 80);
    for (const char* name : {"Menu", "Rumble", "ModeTron", "Bomb"}) ASSERT_TRUE(game.HasScene(name)) << name;
    for (const std::string& name : game.SceneNames())
        EXPECT_THAT(listed, HasSubstr(" " + name)) << "not among the game's scenes in --help";
    ASSERT_EQ(tests.SceneNames().size(), 2u);
    for (const std::string& name : tests.SceneNames()) {
        EXPECT_THAT(testsListed, HasSubstr(" " + name)) << "not among the test scenes";
        EXPECT_THAT(listed, Not(HasSubstr(name))) << "a test scene among the game's";
    }
}

TEST(CommandLineTest, TheDocumentationCoversEveryOption) {
    std::ifstream in(std::string(CC_SOURCE_DIR) + "/docs/cli.md");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    ASSERT_FALSE(doc.empty());
    const auto help = Parse({"--help"}).out;
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < help.size() && (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-'))
            ++end;
        const std::string option = help.substr(at, end - at);
        if (option != "--help") {
            EXPECT_NE(doc.find("`" + option), std::string::npos) << option << " is not in docs/cli.md";
        }
    }
}

// The manual page lists a few options by hand: each must still be one the game takes.
TEST(CommandLineTest, TheManualPageNamesOnlyRealOptions) {
    std::ifstream in(std::string(CC_SOURCE_DIR) + "/dist/linux/cornerclash.6");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    ASSERT_FALSE(page.empty());
    const auto help = Parse({"--help"}).out;
    int seen = 0;
    // Written "\-\-name" in the page's markup, with "\-" for each dash inside a name too.
    for (size_t at = page.find("\\-\\-"); at != std::string::npos; at = page.find("\\-\\-", at + 4)) {
        std::string option = "--";
        size_t end = at + 4;
        for (;;) {
            if (end < page.size() && std::isalnum(static_cast<unsigned char>(page[end]))) {
                option += page[end++];
            } else if (page.compare(end, 2, "\\-") == 0 && end + 2 < page.size() &&
                       std::isalnum(static_cast<unsigned char>(page[end + 2]))) {
                option += '-';
                end += 2;
            } else {
                break;
            }
        }
        EXPECT_THAT(help, HasSubstr(option + " "))
            << option << " is in the manual page but not a real option";
        ++seen;
    }
    EXPECT_GE(seen, 5);
}

}  // namespace
}  // namespace game::app
