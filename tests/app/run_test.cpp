#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/bot_driver.h"
#include "app/fake_platform.h"
#include "app/state_writer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "support/kept_files.h"
#include "support/temp_dir.h"

namespace game::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::FakePlatform;
using testing_support::FakePlatformRecord;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The whole app, run in-process on a fake platform.
class RunTest : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out, err, log;
    };

    Result RunApp(std::vector<std::string> args) {
        args.insert(args.begin(), "cornerclash");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        Environment env;
        env.createPlatform = [this](const engine::PlatformOptions& o, engine::Log&,
                                    std::string& error) -> std::unique_ptr<engine::Platform> {
            record->created++;
            record->options = o;
            if (!platformWorks) {
                error = "no video device";
                return nullptr;
            }
            return std::make_unique<FakePlatform>(record);
        };
        env.userDataDir = [this] { return noUserDir ? std::filesystem::path() : home.path(); };
        env.displayAvailable = [this] { return display; };
        env.out = &out;
        env.err = &err;
        env.botDriver = botDriver;
        ::testing::internal::CaptureStderr();
        AppOptions options;
        int code = 0;
        if (auto exit = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, out, err))
            code = *exit;
        else
            code = game::app::Run(options, env);
        const std::string log = ::testing::internal::GetCapturedStderr();
        return {code, out.str(), err.str(), log};
    }

    nlohmann::json State() { return nlohmann::json::parse(ReadFile(dir.path() / "state.json")); }

    std::string prefsDir() const { return (dir.path() / "prefs").string(); }
    std::string stateFile() const { return (dir.path() / "state.json").string(); }

    testing_support::TempDir dir, home;
    std::shared_ptr<FakePlatformRecord> record = std::make_shared<FakePlatformRecord>();
    bool display = true;
    bool platformWorks = true;
    bool noUserDir = false;
    BotDriverFactory botDriver = nullptr;
};

TEST_F(RunTest, SetValuesAreStoredTypedAndReportedInTheState) {
    const auto r = RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "5",
                           "--prefs-dir", prefsDir(), "--set", "Son=1", "--set", "PlayerScriptMode=2.0",
                           "--set", "numskinp1=1e0", "--state", stateFile(), "--ad-game-id", "1234567"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto state = State();
    EXPECT_EQ(state["scene"], "Playground");
    EXPECT_EQ(state["frame"], 5);
    EXPECT_EQ(state["prefs"]["Son"], (nlohmann::json{{"type", "int"}, {"value", 1}}));
    EXPECT_EQ(state["prefs"]["PlayerScriptMode"]["type"], "float");
    EXPECT_EQ(state["prefs"]["PlayerScriptMode"]["value"].get<float>(), 2.0f);
    EXPECT_EQ(state["prefs"]["numskinp1"]["type"], "float");

    // Persisted in the prefs directory, with their types.
    engine::Log log;
    log.SetQuiet(true);
    engine::PrefsStore stored(log);
    stored.Open(dir.path() / "prefs" / "prefs.json");
    EXPECT_EQ(stored.GetInt("Son"), 1);
    EXPECT_EQ(stored.GetFloat("PlayerScriptMode"), 2.0f);

    // The advert identifier went to the engine only.
    EXPECT_THAT(ReadFile(stateFile()), Not(HasSubstr("1234567")));
    EXPECT_THAT(r.err + r.log, Not(HasSubstr("1234567")));
    EXPECT_TRUE(record->options.headless);
    EXPECT_EQ(record->options.title, "Corner Clash") << "the platform knows no title of its own";
    EXPECT_NE(record->ads, nullptr);
}

// A hand-edited file with a key's number in the other type: read as the person meant it, one warning
// each, saved in the key's own type.
TEST_F(RunTest, AHandEditedNumberOfTheOtherTypeIsReadAsMeant) {
    std::filesystem::create_directories(prefsDir());
    WriteFile(dir.path() / "prefs" / "prefs.json", R"({"Son": 1.0, "numskinp1": 2, "note": "mine"})");
    const auto r = RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "3",
                           "--prefs-dir", prefsDir(), "--state", stateFile()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto state = State();
    EXPECT_EQ(state["prefs"]["Son"], (nlohmann::json{{"type", "int"}, {"value", 1}}));
    EXPECT_EQ(state["prefs"]["numskinp1"], (nlohmann::json{{"type", "float"}, {"value", 2.0}}));
    EXPECT_THAT(r.log, HasSubstr("\"Son\" holds an integer"));
    EXPECT_THAT(r.log, HasSubstr("\"numskinp1\" holds a float"));
    const auto saved = nlohmann::json::parse(ReadFile(dir.path() / "prefs" / "prefs.json"));
    EXPECT_EQ(saved, (nlohmann::json{{"Son", 1}, {"numskinp1", 2.0}, {"note", "mine"}}));
    EXPECT_TRUE(saved["Son"].is_number_integer());
}

// The platform's audio device reads the run's sounds until it is gone: a run ended while the menu's
// music plays must tear down with that library still there (ASan sees it otherwise).
TEST_F(RunTest, ARunEndedWhileMusicPlaysKeepsTheDevicesSoundsToTheEnd) {
    record->withAudio = true;
    const auto r = RunApp(
        {"--headless", "--scene", "Menu", "--frames", "10", "--prefs-dir", prefsDir(), "--set", "Music=1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(record->musicAtTeardown, "music_menu");
}

// `numskinp1=1` would read back as a skin of 0: the player would silently not play.
TEST_F(RunTest, AWrongTypedSetIsWarnedAboutAndNotStored) {
    const auto r = RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "1",
                           "--prefs-dir", prefsDir(), "--set", "numskinp1=1", "--set", "Son=1.0", "--set",
                           "numskinp2=2.0", "--state", stateFile()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto prefs = State()["prefs"];
    EXPECT_FALSE(prefs.contains("numskinp1"));
    EXPECT_FALSE(prefs.contains("Son"));
    EXPECT_EQ(prefs["numskinp2"]["type"], "float");
    EXPECT_THAT(r.log, HasSubstr("--set \"numskinp1\" holds a float, not an integer; write 1.0; not stored"));
    EXPECT_THAT(r.log, HasSubstr("\"Son\" holds an integer"));
}

// A mistyped key would otherwise be kept without a word and read by nobody.
TEST_F(RunTest, AnUnknownSetKeyIsStoredWithAWarning) {
    const auto r =
        RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "1", "--prefs-dir",
                prefsDir(), "--set", "bogus.key=3", "--set", "playground.clicks=4", "--state", stateFile()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto prefs = State()["prefs"];
    EXPECT_EQ(prefs["bogus.key"], (nlohmann::json{{"type", "int"}, {"value", 3}}));
    EXPECT_EQ(prefs["playground.clicks"], (nlohmann::json{{"type", "int"}, {"value", 4}}));
    EXPECT_THAT(r.log, HasSubstr("--set \"bogus.key\" is not a key the game reads"));
    EXPECT_THAT(r.log, Not(HasSubstr("playground.clicks\" is not")));
}

// The shipped game offers only its own scenes; the test scenes come with a flag that says so.
TEST_F(RunTest, TestScenesAreOfferedOnlyWhenAskedFor) {
    for (const char* scene : {"Playground", "Gallery"}) {
        SCOPED_TRACE(scene);
        const auto r = RunApp({"--headless", "--scene", scene, "--frames", "1", "--prefs-dir", prefsDir()});
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr("--test-scenes"));
        EXPECT_EQ(RunApp({"--headless", "--test-scenes", "--scene", scene, "--frames", "1", "--prefs-dir",
                          prefsDir()})
                      .code,
                  0);
    }
}

TEST_F(RunTest, WithoutPrefsDirTheUserDataDirIsUsed) {
    ASSERT_EQ(
        RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "1", "--set", "x=3"})
            .code,
        0);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "prefs.json"));
}

TEST_F(RunTest, ABrokenPrefsFileIsKeptAsideAndTheRunStartsClean) {
    std::filesystem::create_directories(prefsDir());
    WriteFile(dir.path() / "prefs" / "prefs.json", "{\"Son\": 1, oops");
    const auto r = RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "2",
                           "--prefs-dir", prefsDir(), "--set", "Music=1", "--state", stateFile()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto kept = testing_support::KeptCopies(dir.path() / "prefs" / "prefs.json");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), "{\"Son\": 1, oops");
    const auto prefs = State()["prefs"];
    EXPECT_EQ(prefs.size(), 1u);
    EXPECT_TRUE(prefs.contains("Music"));
    EXPECT_THAT(r.log, HasSubstr("prefs.json.broken"));
}

TEST_F(RunTest, BadInputStopsBeforeAnythingStartsOrIsWritten) {
    WriteFile(dir.path() / "bad.txt", "0 tap h\n\n5 down 1 0.5w\n");
    WriteFile(dir.path() / "file", "");
    std::filesystem::create_directory(dir.path() / "dir.png");
#if defined(__EMSCRIPTEN__) || defined(_WIN32)
    // A page's file system and Windows make no FIFOs, and Windows' folders have no permission bits:
    // those cases are POSIX's.
    const bool haveFifo = false, havePermissions = false;
#else
    const bool haveFifo = true, havePermissions = ::geteuid() != 0;  // root writes anywhere
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.json").c_str(), 0600), 0);
#endif
#ifndef _WIN32
    std::filesystem::create_symlink(dir.path() / "fifo.json", dir.path() / "fifo.png");
#endif
    std::filesystem::create_directory(dir.path() / "ro");
    std::filesystem::permissions(dir.path() / "ro",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::vector<std::string> extra;
        const char* mentions;
        bool needsPermissions = false;
        bool fifo = false;
    };
    const Case cases[] = {
        {{"--input", (dir.path() / "bad.txt").string()}, "bad.txt:3:"},
        {{"--input", (dir.path() / "none.txt").string()}, "none.txt"},
        {{"--scene", "Nowhere"}, "Nowhere"},
        {{"--screenshot", "1:" + (dir.path() / "no" / "a.png").string()}, "does not exist"},
        {{"--screenshot", "1:" + (dir.path() / "dir.png").string()}, "is a directory"},
        {{"--screenshot", "1:" + (dir.path() / "fifo.png").string()}, "is a link to a FIFO", false, true},
        {{"--state", (dir.path() / "fifo.json").string()}, "--state: ", false, true},
        {{"--state", (dir.path() / "ro" / "s.json").string()}, "cannot be written", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mentions);
        if ((c.needsPermissions && !havePermissions) || (c.fifo && !haveFifo)) continue;
        std::vector<std::string> args = {"--headless", "--frames", "3",       "--prefs-dir", prefsDir(),
                                         "--set",      "a=1",      "--state", stateFile()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = RunApp(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr(c.mentions));
        EXPECT_EQ(record->created, 0);
        EXPECT_FALSE(std::filesystem::exists(prefsDir()));
        EXPECT_FALSE(std::filesystem::exists(stateFile()));
    }
    std::vector<std::pair<const char*, const char*>> badPrefs = {{"file", "is not a directory"}};
#ifndef _WIN32  // links need an administrator there
    std::filesystem::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    badPrefs.emplace_back("dangling", "is a link to a missing directory");
#endif
    for (const auto& [prefs, mentions] : badPrefs) {
        const auto r = RunApp({"--headless", "--frames", "3", "--prefs-dir", (dir.path() / prefs).string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr(mentions));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "gone"));
    }
}

// An output over the settings file, a copy of it kept aside or one of its temp files would cost the
// player's settings at the next start: refused before the run, the file left as it was.
TEST_F(RunTest, AnOutputThatIsTheSettingsFileOrOneOfItsCopiesIsRefused) {
    const std::filesystem::path prefs = prefsDir();
    std::filesystem::create_directories(prefs / "sub");
    WriteFile(prefs / "prefs.json", "{\"a\": 1}");
#ifndef _WIN32  // links need an administrator there
    std::filesystem::create_symlink(prefs / "prefs.json", dir.path() / "link.json");
#endif
    const std::string kept = "prefs.json.broken-20260105-143000Z";
    WriteFile(prefs / kept, "kept");
    struct Case {
        std::string state;
        bool refused;
    };
    const Case cases[] = {
        {(prefs / "prefs.json").string(), true},
        {(prefs / "sub" / ".." / "prefs.json").string(), true},
#ifndef _WIN32
        {(dir.path() / "link.json").string(), true},
#endif
        {(prefs / kept).string(), true},
        {(prefs / "prefs.json.broken-20260105-143000Z.02").string(), true},
        {(prefs / "prefs.json.broken").string(), true},
        {(prefs / "prefs.json.tmp-a1B2c3").string(), true},
#ifdef _WIN32  // the file the folder's lock is taken on there
        {(prefs / ".LOCK").string(), true},
#endif
        {(prefs / "prefs.json.broken-notes").string(), false},  // the player's own file
        {(prefs / "state.json").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const auto r = RunApp(
            {"--headless", "--frames", "3", "--prefs-dir", prefsDir(), "--set", "a=2", "--state", c.state});
        EXPECT_EQ(r.code, c.refused ? 2 : 0) << r.err;
        if (c.refused) {
            EXPECT_THAT(r.err, HasSubstr("is the settings file or one of its kept copies"));
            EXPECT_EQ(ReadFile(prefs / "prefs.json"), "{\"a\": 1}");
            EXPECT_EQ(ReadFile(prefs / kept), "kept");
        } else {
            EXPECT_TRUE(nlohmann::json::parse(ReadFile(c.state)).is_object());
            WriteFile(prefs / "prefs.json", "{\"a\": 1}");
        }
    }
}

// Long names: one that fits the file system is written (its temp name is cut short to fit), one that
// cannot be a file name, or a path past what the system takes, is refused before the run.
TEST_F(RunTest, OutputNamesAtTheSystemsLimitsAreCheckedBeforeTheRun) {
    struct Case {
        std::string name;
        const char* refusal;  // empty: written
    };
    const Case cases[] = {
        {std::string(245, 'a') + ".json", ""},
        {std::string(250, 'b') + ".json", ""},
        {std::string(251, 'c') + ".json", "has a name longer than 255 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const auto file = dir.path() / c.name;
        const int started = record->created;
        const auto r =
            RunApp({"--headless", "--frames", "3", "--prefs-dir", prefsDir(), "--state", file.string()});
        if (*c.refusal == 0) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_TRUE(nlohmann::json::parse(ReadFile(file)).is_object());
        } else {
            EXPECT_EQ(r.code, 2);
            EXPECT_THAT(r.err, HasSubstr(c.refusal));
            EXPECT_EQ(record->created, started);
        }
    }

#ifndef _WIN32  // the walk from the inside needs openat; Windows' limit is its own (260 or 32767)
    // Folders that exist, 20 deep of 250 characters each: the path is past PATH_MAX, which is not the
    // same as a missing folder.
    const std::string part(250, 'd');
    std::string deep = dir.path().string();
    int at = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(::mkdirat(at, part.c_str(), 0700), 0);
        const int next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        ASSERT_GE(at = next, 0);
        deep += "/" + part;
    }
    ::close(at);
    const auto r =
        RunApp({"--headless", "--frames", "3", "--prefs-dir", prefsDir(), "--state", deep + "/state.json"});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("is a path longer than the system takes"));
    // Taken down from the inside, since no path names the deepest folders.
    std::function<void(int, int)> drop = [&](int parent, int depth) {
        if (depth == 20) return;
        const int fd = ::openat(parent, part.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        drop(fd, depth + 1);
        ::close(fd);
        ::unlinkat(parent, part.c_str(), AT_REMOVEDIR);
    };
    const int top = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    drop(top, 0);
    ::close(top);
#endif
}

TEST_F(RunTest, LongValuesAreCutInMessages) {
    const std::string blob(100000, 'z');
    const std::string missing = (dir.path() / blob).string();
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"--scene", blob}, 2},
        {{"--input", missing}, 2},
        {{"--state", (dir.path() / blob / "s.json").string()}, 2},
        {{"--screenshot", "1:" + (dir.path() / blob / "a.png").string()}, 2},
        // Runs, with the settings in memory and a warning naming the folder.
        {{"--prefs-dir", (dir.path() / "file").string() + "/" + blob, "--set", "a=1"}, 0},
    };
    WriteFile(dir.path() / "file", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"--headless", "--test-scenes", "--scene",
                                         "Playground", "--frames",      "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunApp(args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_FALSE(r.err.empty() && r.log.empty());
        EXPECT_LT(r.err.size() + r.log.size(), 400u) << (r.err + r.log).substr(0, 300);
    }
}

TEST_F(RunTest, LogLevelChoosesWhichLinesPrint) {
    struct Case {
        std::vector<std::string> level;
        bool debug, warning;
    };
    const Case cases[] = {
        {{}, false, true},
        {{"--log-level", "debug"}, true, true},
        {{"--log-level", "info"}, false, true},
        {{"--log-level", "error"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.empty() ? "default" : c.level[1]);
        std::filesystem::remove_all(prefsDir());
        std::filesystem::create_directories(prefsDir());
        WriteFile(dir.path() / "prefs" / "prefs.json", "{oops");  // one warning
        std::vector<std::string> args = {"--headless",   "--scene",  "Rumble", "--frames",      "2",
                                         "--prefs-dir",  prefsDir(), "--set",  "numskinp1=1.0", "--set",
                                         "numskinp2=2.0"};
        args.insert(args.end(), c.level.begin(), c.level.end());
        const auto r = RunApp(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.log.find("[debug] Mapenter\n") != std::string::npos, c.debug) << r.log;
        EXPECT_EQ(r.log.find("[warning] prefs: ") != std::string::npos, c.warning) << r.log;
    }
}

TEST_F(RunTest, WithNoDataDirectoryTheRunKeepsSettingsInMemoryAndSaysSoOnce) {
    noUserDir = true;
    const auto r = RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "3", "--set",
                           "playground.clicks=3", "--state", stateFile()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(State()["prefs"]["playground.clicks"]["value"], 3);
    EXPECT_THAT(r.log, HasSubstr("no per-user data directory"));
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << r.log;
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST_F(RunTest, NoDisplaySaysSoInOneLine) {
    display = false;
    const auto r = RunApp({"--test-scenes", "--scene", "Playground", "--prefs-dir", prefsDir()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("--headless"));
    EXPECT_TRUE(r.log.empty()) << r.log;
    EXPECT_EQ(record->created, 0);

    // Headless needs no display.
    EXPECT_EQ(RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "1", "--prefs-dir",
                      prefsDir()})
                  .code,
              0);
}

TEST_F(RunTest, APlatformThatFailsIsReportedInOneLine) {
    platformWorks = false;
    const auto r = RunApp({"--test-scenes", "--scene", "Playground", "--prefs-dir", prefsDir()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("no video device"));
}

TEST_F(RunTest, OnlyTheTestCardIsASupportedAdvertService) {
    // No build reaches an advert network, so by default the service says it is not supported.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, false}, {{"--ads", "test"}, true}, {{"--ads", "off"}, false}, {{"--no-ads"}, false}};
    for (const auto& [extra, supported] : cases) {
        std::vector<std::string> args = {"--headless", "--test-scenes", "--scene", "Playground", "--frames",
                                         "1",          "--prefs-dir",   prefsDir()};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(RunApp(args).code, 0);
        EXPECT_EQ(record->adsSupported, supported) << (extra.empty() ? "(default)" : extra[0]);
    }
}

TEST_F(RunTest, TheRememberedFullscreenChoiceOpensTheWindow) {
    struct Case {
        const char* stored;
        std::vector<std::string> extra;
        bool fullscreen;
    };
    const Case cases[] = {
        {"{}", {}, false},
        {"{\"app.fullscreen\": 1}", {}, true},
        {"{\"app.fullscreen\": 0}", {"--fullscreen"}, true},
        {"{\"app.fullscreen\": 1}", {"--headless"}, false},
    };
    std::filesystem::create_directories(prefsDir());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFile(dir.path() / "prefs" / "prefs.json", c.stored);
        std::vector<std::string> args = {"--test-scenes", "--scene", "Playground", "--frames", "1",
                                         "--prefs-dir",   prefsDir()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(RunApp(args).code, 0);
        EXPECT_EQ(record->options.fullscreen, c.fullscreen);
    }
}

TEST_F(RunTest, TheGamesOwnBotsPlayWhenNoOtherDriverIsRegistered) {
    const auto r = RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "2",
                           "--prefs-dir", prefsDir(), "--bots", "24"});
    EXPECT_EQ(r.code, 0);
    EXPECT_THAT(r.log, Not(HasSubstr("not available"))) << r.log;
}

struct CountingBots : BotDriver {
    static inline int frames = 0;
    static inline BotSetup setup;
    void BeforeFrame(engine::Engine&) override { ++frames; }
    static std::unique_ptr<BotDriver> Make(engine::Engine&, const BotSetup& s) {
        setup = s;
        return std::make_unique<CountingBots>();
    }
};

TEST_F(RunTest, ARegisteredBotsModuleDrivesEveryFrame) {
    botDriver = &CountingBots::Make;
    const auto r = RunApp({"--headless", "--test-scenes", "--scene", "Playground", "--frames", "7",
                           "--prefs-dir", prefsDir(), "--bots", "31", "--seed", "99"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(CountingBots::frames, 7);
    EXPECT_EQ(CountingBots::setup.slots, (std::vector<int>{3, 1}));
    EXPECT_EQ(CountingBots::setup.seed, 99u);
}

TEST(StateTest, WritersAddTheirFieldsAndAFailingOneCostsOnlyItself) {
    engine::Log log;
    log.StartCapture();
    log.SetQuiet(true);
    engine::PrefsStore prefs(log);
    engine::Engine engine(log, prefs);
    engine.LoadEmptyScene("Rumble");
    prefs.SetFloat("numskinp2", 0.6f);
    engine.Frame(1.0f / 60);

    std::vector<StateWriter> writers = {
        [](engine::Scene& s, nlohmann::json& j) { j["round"] = s.name().size(); },
        [](engine::Scene&, nlohmann::json&) { throw std::runtime_error("boom"); },
        [](engine::Scene&, nlohmann::json& j) { j["winner"] = false; },
    };
    const auto state = BuildState(engine, writers);
    EXPECT_EQ(state["scene"], "Rumble");
    EXPECT_EQ(state["frame"], 1);
    EXPECT_EQ(state["round"], 6);
    EXPECT_EQ(state["winner"], false);
    // A float survives the trip through the JSON number bit for bit.
    EXPECT_EQ(state["prefs"]["numskinp2"]["value"].get<float>(), 0.6f);
    EXPECT_EQ(log.captured().size(), 1u);
}

TEST(StateTest, TheFileIsReplacedWholeAndNeverThroughSomethingNotAFile) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "state.json";
#ifdef _WIN32
    // Links need an administrator there: a file where an older version put its fixed temp name.
    const auto victim = dir.path() / "state.json.tmp";
    WriteFile(victim, "keep");
    const int before = 1;
#else
    const auto victim = dir.path() / "victim";
    WriteFile(victim, "keep");
    // A link where an older version put its fixed temp name is left alone.
    std::filesystem::create_symlink(victim, dir.path() / "state.json.tmp");
    const int before = 2;
#endif
    std::string error;
    ASSERT_TRUE(WriteStateFile(file, {{"a", 1}}, error)) << error;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["a"], 1);
    EXPECT_EQ(ReadFile(victim), "keep");
    // Only the file itself and what was there before.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before + 1);

    EXPECT_FALSE(WriteStateFile(dir.path() / "no" / "such" / "dir.json", {}, error));
    EXPECT_THAT(error, HasSubstr("dir.json"));
}

TEST(StateTest, WhatTheStatePathNamesDecidesHowItIsWritten) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& file, const std::filesystem::path& dir)> make;
        bool written;
        const char* error;
    };
    namespace fs = std::filesystem;
    const Case cases[] = {
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)  // no FIFOs in a page's file system or on Windows
        {"a FIFO", [](auto& f, auto&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false, "is a FIFO"},
        {"a link to a FIFO",
         [](auto& f, auto& d) {
             ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
             fs::create_symlink(d / "fifo", f);
         },
         false, "is a link to a FIFO"},
#endif
        {"a directory", [](auto& f, auto&) { fs::create_directory(f); }, false, "is a directory"},
#ifndef _WIN32  // links need an administrator there
        {"a link to a file",
         [](auto& f, auto& d) {
             WriteFile(d / "real.json", "old");
             fs::create_symlink(d / "real.json", f);
         },
         true, ""},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const auto file = dir.path() / "state.json";
        c.make(file, dir.path());
        const auto kind = fs::symlink_status(file).type();
        std::string error;
        EXPECT_EQ(WriteStateFile(file, {{"a", 1}}, error), c.written);
        EXPECT_THAT(error, HasSubstr(c.error));
        EXPECT_EQ(fs::symlink_status(file).type(), kind) << "what the path names stays what it was";
        if (c.written) {
            EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "real.json"))["a"], 1);
        }
    }
}

}  // namespace
}  // namespace game::app
