// The real game binary, run headless in a temp directory.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/saved_pictures.h"
#include "support/kept_files.h"
#include "support/run_game.h"
#include "support/temp_dir.h"
#include "support/x_server.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using testing_support::Outcome;
using testing_support::ReadFile;
using testing_support::RunGame;
using testing_support::WriteFile;

// Every test gets a fixture object of its own, and with it a temp folder of its own, so settings,
// state and pictures never pass from one test to another. Within a test they do persist from run
// to run, which is why the loops below clear the settings themselves. Tests that need another
// scene, environment or process set-up bypass Game and launch the binary directly.
class EndToEndTest : public ::testing::Test {
protected:
    Outcome Game(std::vector<std::string> args) {
        // The shared switches go in front of the caller's, so a test lists just what is particular
        // to it, and the settings always land inside the temp folder instead of the user's own.
        const std::vector<std::string> common = {"--headless", "--test-scenes", "--scene",
                                                 "Playground", "--prefs-dir",   prefsDir()};
        args.insert(args.begin(), common.begin(), common.end());
        return RunGame(dir.path(), args);
    }
    std::string prefsDir() const { return (dir.path() / "prefs").string(); }
    std::string path(const char* name) const { return (dir.path() / name).string(); }

    testing_support::TempDir dir;
};

TEST_F(EndToEndTest, AScriptedClickAndAnEscapeTapReachTheStoredPrefs) {
    // Positions are given as fractions of the window, so one script serves both sizes: 0.5w is x
    // 640 in the 1280 wide window and 400 in the 800 wide one. The second press, at 5% of each
    // side, must miss the button; a count of 2 clicks would mean that it had hit.
    WriteFile(dir.path() / "press.txt",
              "# press the centre button, then press beside it, then tap Escape\n"
              "10 down 0 0.5w 0.5h\n"
              "12 up 0 0.5w 0.5h\n"
              "14 down 1 0.05w 0.05h\n"
              "16 up 1 0.05w 0.05h\n"
              "20 tap escape\n");
    for (const char* window : {"1280x720", "800x600"}) {
        SCOPED_TRACE(window);
        const auto r = Game({"--window", window, "--frames", "30", "--input", path("press.txt"), "--state",
                             path("state.json")});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto state = nlohmann::json::parse(ReadFile(dir.path() / "state.json"));
        EXPECT_EQ(state["scene"], "Playground");
        // The count equals --frames, so the run neither stopped early nor ran a frame too many.
        EXPECT_EQ(state["frame"], 30);
        EXPECT_EQ(state["prefs"]["playground.clicks"], (nlohmann::json{{"type", "int"}, {"value", 1}}));
        EXPECT_EQ(state["prefs"]["playground.escapes"], (nlohmann::json{{"type", "int"}, {"value", 1}}));
        // Both window sizes share this folder. Without the removal the second run would start from
        // the counts the first one saved, and the expected value of 1 would no longer hold.
        std::filesystem::remove_all(prefsDir());
    }
}

// Forks by hand because the test needs the pid of a game that is still running. No --frames is
// passed, so the signal is what has to end the run.
TEST_F(EndToEndTest, EndingSignalsSaveTheSettingsAndWriteTheState) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows sends no SIGTERM, SIGINT or SIGHUP from outside a process; untried there";
#else
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        // Settings and state left by the previous signal's run would let this one pass without
        // having written anything.
        std::filesystem::remove_all(prefsDir());
        std::filesystem::remove(path("state.json"));
        const std::string err = path("stderr.txt");
        std::filesystem::remove(err);  // the last run's lines must not count for this one
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child's stderr goes to a file that the parent can poll while the game runs. Each
            // failure in the child leaves through _exit(127), which skips the test runner's own
            // exit handlers and buffered output that the fork copied.
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (e < 0 || ::dup2(e, 2) < 0) ::_exit(127);
            ::execl(CC_BINARY, CC_BINARY, "--headless", "--test-scenes", "--scene", "Playground",
                    "--prefs-dir", prefsDir().c_str(), "--set", "x=5", "--state", path("state.json").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The platform says which renderer it got once it is up, signal handlers and all.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A signal sent before the handlers are installed would take its default action and kill
        // the process, so the parent waits for this word in the log first. If the word never comes
        // the signal is sent anyway once the deadline passes, and the check further down fails the
        // test.
        while (ReadFile(err).find("Renderer") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(pid, sig);
        int status = 0;
        // With WNOHANG, waitpid returns 0 for as long as the child is running. The deadline is the
        // one set before start-up, so starting and ending share the same 30 seconds.
        while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A game that ignores the signal is killed and then reaped with a blocking wait, so no
        // process lives on writing into a temp folder that is about to be deleted.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the game did not end";
        }
        // WIFEXITED is true just for a normal exit. WEXITSTATUS has a meaning only in that case,
        // hence the ASSERT ahead of the exit code check.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of ending the run";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Parsing with exceptions off turns a truncated or empty state file into a discarded
        // value, which the is_object check reports as a plain failure.
        const auto state = nlohmann::json::parse(ReadFile(path("state.json")), nullptr, false);
        ASSERT_TRUE(state.is_object());
        EXPECT_EQ(state["scene"], "Playground");  // the signal may come before the first frame ran
        // The settings file holds bare values, {"x": 5}, while the state file wraps each one with
        // its type. Comparing the whole object also shows that nothing else was saved.
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "prefs" / "prefs.json")),
                  (nlohmann::json{{"x", 5}}));
    }
#endif
}

// `cornerclash ... 2>&1 | head -1`: the reader is gone before the game writes its first line.
TEST_F(EndToEndTest, AClosedOutputLeavesTheSettingsSavedAndTheStateWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "a closed pipe raises no SIGPIPE on Windows, and this test forks";
#else
    // The pipe is there to have no reader: child and parent each close their copy of the read end,
    // and once both are closed a write raises SIGPIPE, whose default action ends the process, or
    // fails with EPIPE.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        // Both stdout and stderr go into the pipe, as with 2>&1, so neither stream is left with a
        // working reader.
        if (::dup2(fds[1], 1) < 0 || ::dup2(fds[1], 2) < 0) ::_exit(127);
        ::execl(CC_BINARY, CC_BINARY, "--headless", "--test-scenes", "--scene", "Playground", "--frames",
                "200", "--prefs-dir", prefsDir().c_str(), "--set", "x=5", "--state",
                path("state.json").c_str(), "--log-level", "debug", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls instead of blocking, so that a game stuck on its dead output fails the test after 60
    // seconds and does not hang the whole suite.
    while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the game did not end";
    }
    // The message is evaluated only when the check fails, which is when WTERMSIG has a meaning; a
    // SIGPIPE death would show up here.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto state = nlohmann::json::parse(ReadFile(path("state.json")), nullptr, false);
    ASSERT_TRUE(state.is_object());
    // All 200 frames ran, so losing the output did not cut the run short.
    EXPECT_EQ(state["frame"], 200);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "prefs" / "prefs.json")),
              (nlohmann::json{{"x", 5}}));
#endif
}

// A HOME that is not there is the user's to make: with XDG_DATA_HOME of no use, the run keeps its
// settings in memory and makes no folder anywhere.
TEST_F(EndToEndTest, AMissingHomeIsNeverMade) {
#ifdef _WIN32
    GTEST_SKIP() << "the XDG folders are Linux's; Windows takes SDL's per-user folder (%APPDATA%)";
#else
    const auto home = dir.path() / "nohome";
    // The XDG rules call for absolute paths, so "rel" counts as unset and HOME is what remains.
    // The run's working folder is the temp folder, so a "rel" taken literally would appear there,
    // where the check below looks for it.
    const auto r = RunGame(dir.path(), {"--headless", "--frames", "3", "--set", "Son=1"},
                           {{"HOME", home.string()}, {"XDG_DATA_HOME", "rel"}, {"XDG_CACHE_HOME", "rel"}});
    // Having nowhere to save is reported on stderr but is not an error: the run still exits with
    // 0.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "rel"));
    EXPECT_THAT(r.err, HasSubstr("no per-user data directory"));
#endif
}

TEST_F(EndToEndTest, ABrokenPrefsFileIsKeptAsideAndTheRunStartsClean) {
    std::filesystem::create_directories(prefsDir());
    // The doubled comma makes the file invalid JSON, though its first entry is still readable to
    // the eye.
    WriteFile(dir.path() / "prefs" / "prefs.json", "{\"Son\": 1,,");
    const auto r = Game({"--frames", "3", "--set", "Music=1", "--state", path("state.json")});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto kept = testing_support::KeptCopies(dir.path() / "prefs" / "prefs.json");
    // Exactly one copy, byte for byte what was there, so a player's damaged settings can still be
    // recovered by hand.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), "{\"Son\": 1,,");
    const auto prefs = nlohmann::json::parse(ReadFile(dir.path() / "state.json"))["prefs"];
    // The whole object is compared: "Son" must be absent, which shows that nothing was salvaged
    // from the broken file and that only the --set value counts.
    EXPECT_EQ(prefs, (nlohmann::json{{"Music", {{"type", "int"}, {"value", 1}}}}));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "prefs" / "prefs.json")),
              (nlohmann::json{{"Music", 1}}));
}

TEST_F(EndToEndTest, AScreenshotIsAPngOfTheWholeScreen) {
    const auto r = Game({"--window", "320x200", "--frames", "5", "--screenshot", "3:shot.png"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string png = ReadFile(dir.path() / "shot.png");
    // The reads below reach byte 23: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height. A shorter file has to stop the test here.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The first chunk's type follows its 4 byte length, hence offset 12 and not 8.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // PNG stores numbers with the high byte first: 320 is 00 00 01 40, that is 1 * 256 + 64.
        // The cast matters for the height of 200, whose byte C8 would be negative in a signed char
        // and spoil the bits above it.
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 200u);
}

// Each window size keeps its own title pictures (2 MB at 1280x720, 9 MB at 2560x1440); earlier
// starts' are kept only within the cache's limit, and a start never loses its own.
TEST_F(EndToEndTest, TheKeptTitlePicturesOfEarlierWindowSizesStayWithinTheLimit) {
#ifdef _WIN32
    GTEST_SKIP() << "nothing is kept between runs on Windows: it has no cache folder of the game's yet";
#else
    namespace fs = std::filesystem;
    const fs::path cache = dir.path() / "cache";
    const std::uintmax_t limit = engine::SavedPictures::kKeptBytes;
    std::uintmax_t largest = 0;
    // The first size comes back at the end, after larger ones have competed for the room. That
    // start too must end with files of recent date, whether it wrote them anew or refreshed the
    // ones it found.
    for (const char* window : {"1280x720", "1920x1080", "2560x1440", "800x600", "1280x720"}) {
        SCOPED_TRACE(window);
        const auto r = RunGame(dir.path(),
                               {"--headless", "--prefs-dir", prefsDir(), "--window", window, "--frames", "2",
                                "--screenshot", "1:shot.png"},
                               {{"XDG_CACHE_HOME", cache.string()}});
        ASSERT_EQ(r.code, 0) << r.err;
        // What this start kept is newer than an hour ago; what earlier ones kept is made older.
        const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        // "total" counts every kept file and "mine" those of the latest start. Each file is pushed
        // back an hour once counted, so at the next pass it falls before the new hourAgo, which is
        // taken from a later clock reading.
        std::uintmax_t total = 0, mine = 0;
        for (const auto& e : fs::recursive_directory_iterator(cache / "CornerClash")) {
            if (!e.is_regular_file()) continue;
            total += e.file_size();
            if (e.last_write_time() > hourAgo) mine += e.file_size();
            fs::last_write_time(e.path(), e.last_write_time() - std::chrono::hours(1));
        }
        EXPECT_GT(mine, 0u) << "the title's pictures were kept";
        // A start whose own pictures fit must keep the whole cache within the limit. When they
        // alone exceed it, the bound becomes "mine", which leaves room for no earlier file at all.
        EXPECT_LE(total, std::max(limit, mine));
        largest = std::max(largest, mine);
    }
    // Makes sure the oversized case really occurred in the loop; if every start fitted, the second
    // half of the bound above would go untested.
    EXPECT_GT(largest, limit) << "one start's pictures outgrew the limit: it kept them all";
#endif
}

// The game in a window on a French keyboard: the first key set is named Z Q S D, as printed.
TEST_F(EndToEndTest, OnAFrenchKeyboardTheKeySetsAreNamedAsPrinted) {
    // The layout belongs to the X server, so this run opens a real window on a private server and
    // leaves out --headless. Where no such server can be started the test is skipped, with the
    // reason given.
    const testing_support::XServer x("fr");
    if (!x.ok()) GTEST_SKIP() << x.why();
    WriteFile(dir.path() / "seat.txt",
              "10 down 0 0.5w 0.5h\n"
              "11 up 0 0.5w 0.5h\n"
              "130 tap lshift\n");
    const auto r = RunGame(dir.path(),
                           {"--prefs-dir", prefsDir(), "--window", "640x360", "--frames", "140", "--input",
                            path("seat.txt"), "--state", path("state.json")},
                           // A window's X11 and D-Bus libraries keep what they allocate past their
                           // unloading; the headless runs are where leaks of ours are looked for.
                           {{"DISPLAY", x.display()},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto state = nlohmann::json::parse(ReadFile(dir.path() / "state.json"));
    // On a French keyboard the keys in the places of W A S D are printed Z Q S D, and the left
    // shift key is "Maj gauche". The names must follow the layout, not the key positions.
    EXPECT_EQ(state["players"][0]["keys"], "Z Q S D + Maj gauche");
}

// Flag matches end in well under 3000 frames: in 7000 the bots must have pressed play-again. Trail
// segments live 2.5 s, one every fourth frame: a slot that moves keeps 38 alive, never 300 of them.
TEST_F(EndToEndTest, ASoakPlaysMatchAfterMatchAndReportsOnItself) {
    struct Case {
        const char* scene;
        const char* mode;
        const char* frames;
        int minMatches;
        int minSegments, maxSegments;
    };
    // Bomb has room for two matches, since two of under 3000 frames fit into 7000, and must show
    // no trail at all. ModeTron runs too briefly to demand a finished match, but each slot must
    // have laid a segment; 45 leaves some margin above the expected 38.
    const Case cases[] = {{"Bomb", "3.0", "7000", 2, 0, 0}, {"ModeTron", "2.0", "1500", 0, 1, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> args = {"--headless",  "--soak",
                                         "--scene",     c.scene,
                                         "--bots",      "1234",
                                         "--frames",    c.frames,
                                         "--set",       std::string("PlayerScriptMode=") + c.mode,
                                         "--prefs-dir", prefsDir(),
                                         "--state",     path("state.json")};
        // Gives all four slots a skin, numskinp1=1.0 up to numskinp4=4.0, because a slot without
        // one is absent from the match.
        for (int slot = 1; slot <= 4; ++slot)
            args.insert(args.end(),
                        {"--set", "numskinp" + std::to_string(slot) + "=" + std::to_string(slot) + ".0"});
        const auto r = RunGame(dir.path(), args);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto soak = nlohmann::json::parse(ReadFile(dir.path() / "state.json"))["soak"];
        EXPECT_EQ(soak["scene"], c.scene);
        EXPECT_EQ(soak["frames"], std::stoi(c.frames));
        EXPECT_GE(soak["matchesFinished"].get<int>(), c.minMatches);
        // Rebuilds the segment list as the printed report spells it, so that the line on stdout is
        // checked against the numbers in the state file.
        std::string segments;
        for (const auto& n : soak["maxTrailSegments"]) {
            EXPECT_GE(n.get<int>(), c.minSegments);
            EXPECT_LE(n.get<int>(), c.maxSegments);
            segments += " " + std::to_string(n.get<int>());
        }
        // Both cases end well before frame 10000, so the early memory sample must be null and not
        // zero.
        EXPECT_TRUE(soak["residentEarly"].is_null()) << "sampled at frame 10000 only";
        EXPECT_GT(soak["residentEnd"].get<uint64_t>(), 0u);
        // The closing space keeps the last count from matching as a mere prefix, as a 3 would
        // match 38. What the line says after that is left open.
        EXPECT_THAT(r.out, StartsWith(std::string("soak: scene ") + c.scene + " frames " + c.frames +
                                      " matches " + std::to_string(soak["matchesFinished"].get<int>()) +
                                      " segments" + segments + " "));
        std::filesystem::remove_all(prefsDir());
    }
}

// These fail before a platform is needed.
TEST(GameBinaryTest, AMalformedInputFileFailsNamingTheLine) {
    testing_support::TempDir dir;
    WriteFile(dir.path() / "bad.txt", "0 tap h\n# fine so far\n7 down 1 0.5w\n");
    const auto r =
        RunGame(dir.path(), {"--headless", "--test-scenes", "--scene", "Playground", "--frames", "10",
                             "--input", (dir.path() / "bad.txt").string(), "--prefs-dir",
                             (dir.path() / "p").string(), "--state", (dir.path() / "state.json").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("bad.txt:3:"));
    // One newline means one message: the run stops at the first error. The two checks after it
    // show that the script is read before any state or settings folder is made.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "state.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "p"));
}

// The start-up benchmark's switch: a run with no end of its own leaves at its first present, having
// written none of what a run writes at its end.
TEST(GameBinaryTest, TheStartUpSwitchLeavesAtTheFirstPresent) {
    testing_support::TempDir dir;
    const auto state = dir.path() / "state.json";
    // No --frames is given, so only the environment switch can end this run; if it had no effect,
    // the 20 second timeout would.
    const auto r = RunGame(
        dir.path(), {"--headless", "--prefs-dir", (dir.path() / "p").string(), "--state", state.string()},
        {{"CC_EXIT_AT_FIRST_PRESENT", "1"}}, 20);
    EXPECT_EQ(r.code, 0) << r.err;
    // The state file was asked for with --state, so its absence shows that the run's normal ending
    // was skipped.
    EXPECT_FALSE(std::filesystem::exists(state));
}

TEST(GameBinaryTest, ThePlainCommandWithNoDisplaySaysSoInOneLine) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has a display, and SDL has no X11 or Wayland driver there";
#else
    testing_support::TempDir dir;
    // The empty name leaves the choice of driver to SDL, the other two force one. All three must
    // end in the same message, since neither kind of display can be reached.
    for (const char* driver : {"", "x11", "wayland"}) {
        SCOPED_TRACE(driver);
        // With no arguments the game would use the per-user data folder, so XDG_DATA_HOME points
        // into the temp folder: the user's own stays untouched, and the check below can tell
        // whether the folder was made.
        const auto r = RunGame(dir.path(), {},
                               {{"DISPLAY", ""},
                                {"WAYLAND_DISPLAY", ""},
                                {"SDL_VIDEODRIVER", driver},
                                {"XDG_DATA_HOME", (dir.path() / "home").string()}});
        EXPECT_GT(r.code, 0);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_THAT(r.err, StartsWith("cornerclash: no display"));
        // The one line must also tell the user the way out, which is the switch for running
        // without a display.
        EXPECT_THAT(r.err, HasSubstr("--headless"));
        // Nothing was set up on the way.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "home"));
    }
#endif
}

// A scripted pad goes through SDL's virtual pads into the selection screen and takes a circle; the
// key set beside it takes another, and both leave again.
TEST_F(EndToEndTest, ScriptedPadsAndKeySetsTakeAndLeaveCircles) {
    // The press at frame 10 leaves the title. Pad 1 joins with A at 110, the left shift key set at
    // 120 and pad 2 at 132, its stick held up and right to choose a circle. Pad 2 is unplugged at
    // 140, and pad 1 backs out with B at 150.
    WriteFile(dir.path() / "seats.txt",
              "10 down 0 0.5w 0.5h\n"
              "11 up 0 0.5w 0.5h\n"
              "100 pad 1 attach\n"
              "110 pad 1 press a\n"
              "112 pad 1 release a\n"
              "120 tap lshift\n"
              "130 pad 2 attach\n"
              "131 pad 2 stick 0.8 0.8\n"
              "132 pad 2 press a\n"
              "140 pad 2 detach\n"
              "150 pad 1 press b\n");
    const std::vector<std::string> args = {"--headless",      "--prefs-dir", prefsDir(),        "--input",
                                           path("seats.txt"), "--state",     path("state.json")};
    // The same script is played from the start each time and stopped at another frame, because the
    // state is written only at the end of a run.
    auto run = [&](const char* frames) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--frames", frames});
        const auto r = RunGame(dir.path(), a);
        EXPECT_EQ(r.code, 0) << r.err;
        return nlohmann::json::parse(ReadFile(dir.path() / "state.json"));
    };
    // Frame 139 lies after the last join and just before pad 2 is unplugged, so three circles are
    // taken.
    const auto seated = run("139");
    EXPECT_EQ(seated["players"][0]["plays"], "pad");
    EXPECT_EQ(seated["players"][1]["plays"], "keys");
    EXPECT_EQ(seated["players"][2]["plays"], "pad") << "the stick pointed at the top-right circle";
    // One entry for each circle, with 0 for a free one. Pad 2 holds the third because its stick
    // pointed there.
    EXPECT_EQ(seated["frontend"]["board"], nlohmann::json::parse("[1.0, 2.0, 3.0, 0.0]"));
    // On the selection screen a pad that goes is a circle given up: no seat waits for it there.
    const auto left = run("160");
    EXPECT_EQ(left["players"][0]["plays"], "touch");
    EXPECT_EQ(left["players"][1]["plays"], "keys");
    EXPECT_EQ(left["players"][2]["plays"], "touch");
    // Both pads are gone, one by unplugging and one by pressing B, while the key set keeps its
    // circle: the others leaving does not move it up to the first place.
    EXPECT_EQ(left["frontend"]["board"], nlohmann::json::parse("[0.0, 2.0, 0.0, 0.0]"));
}

}  // namespace
