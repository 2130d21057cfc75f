#include "engine/prefs/prefs_store.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/system_file.h"

#include "support/system.h"

namespace engine {

struct PrefsStoreTestAccess {
    static void SetBeforeRename(PrefsStore& s, void (*hook)()) { s.beforeRenameHook_ = hook; }
};

namespace {
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int Warnings(const Log& log) {
    int n = 0;
    for (const auto& l : log.captured())
        if (l.level != LogLevel::Info) ++n;
    return n;
}

// Files in `dir` whose names start with `prefix`, sorted by name (for kept files: oldest first).
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<fs::path> Kept(const fs::path& file) {
    return FilesStartingWith(file.parent_path(), file.filename().string() + ".broken");
}

std::vector<fs::path> Temps(const fs::path& file) {
    return FilesStartingWith(file.parent_path(), file.filename().string() + ".tmp");
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        dir_ = testing_support::MakeTempDir("prefs_store_");
        ASSERT_FALSE(dir_.empty());
#else
        std::string tmpl = ::testing::TempDir() + "prefs_store_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
#endif
        file_ = dir_ / "prefs.json";
        log_.SetQuiet(true);
        log_.StartCapture();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
    Log log_;
};

// ---- typed semantics -------------------------------------------------------------------------------

struct TypedCase {
    const char* name;
    std::function<void(PrefsStore&)> before;  // then saved, so the store starts clean
    std::function<void(PrefsStore&)> act;
    int wantInt;
    float wantFloat;
    bool wantDirty;
};

TEST_F(PrefsStoreTest, TypedSemantics) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TypedCase cases[] = {
        {"missing key", {}, {}, 0, 0.0f, false},
        {"int read as float", [](PrefsStore& s) { s.SetInt("k", 5); }, {}, 5, 0.0f, false},
        {"float read as int", [](PrefsStore& s) { s.SetFloat("k", 2.5f); }, {}, 0, 2.5f, false},
        {"float replaces int", [](PrefsStore& s) { s.SetInt("k", 5); },
         [](PrefsStore& s) { s.SetFloat("k", 2.5f); }, 0, 2.5f, true},
        {"int replaces float", [](PrefsStore& s) { s.SetFloat("k", 2.5f); },
         [](PrefsStore& s) { s.SetInt("k", 7); }, 7, 0.0f, true},
        {"int zero replaces float", [](PrefsStore& s) { s.SetFloat("k", 1.0f); },
         [](PrefsStore& s) { s.SetInt("k", 0); }, 0, 0.0f, true},
        {"float zero replaces int", [](PrefsStore& s) { s.SetInt("k", 1); },
         [](PrefsStore& s) { s.SetFloat("k", 0.0f); }, 0, 0.0f, true},
        {"unchanged int", [](PrefsStore& s) { s.SetInt("k", 1); }, [](PrefsStore& s) { s.SetInt("k", 1); }, 1,
         0.0f, false},
        {"unchanged float", [](PrefsStore& s) { s.SetFloat("k", 3.0f); },
         [](PrefsStore& s) { s.SetFloat("k", 3.0f); }, 0, 3.0f, false},
        {"changed int", [](PrefsStore& s) { s.SetInt("k", 1); }, [](PrefsStore& s) { s.SetInt("k", 2); }, 2,
         0.0f, true},
        {"negative zero is a change", [](PrefsStore& s) { s.SetFloat("k", 0.0f); },
         [](PrefsStore& s) { s.SetFloat("k", -0.0f); }, 0, -0.0f, true},
        {"same NaN every frame is unchanged", [nan](PrefsStore& s) { s.SetFloat("k", nan); },
         [nan](PrefsStore& s) { s.SetFloat("k", nan); }, 0, nan, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file_);
        PrefsStore s(log_);
        s.Open(file_);
        if (c.before) c.before(s);
        ASSERT_TRUE(s.Flush());
        ASSERT_FALSE(s.HasUnsavedChanges());
        if (c.act) c.act(s);
        EXPECT_EQ(s.GetInt("k"), c.wantInt);
        EXPECT_TRUE(SameBits(s.GetFloat("k"), c.wantFloat));
        EXPECT_EQ(s.HasUnsavedChanges(), c.wantDirty);
    }
    EXPECT_EQ(Warnings(log_), 0);
}

// ---- round trip ------------------------------------------------------------------------------------

PrefsStore::Value Reloaded(Log& log, const fs::path& file, const char* key) {
    PrefsStore s(log);
    s.Open(file);
    auto it = s.values().find(key);
    return it == s.values().end() ? PrefsStore::Value(-12345) : it->second;
}

TEST_F(PrefsStoreTest, RoundTripKeepsTypesAndExactValues) {
    const std::pair<const char*, PrefsStore::Value> values[] = {
        {"zero", 0},
        {"one", 1},
        {"neg", -42},
        {"imax", std::numeric_limits<int>::max()},
        {"imin", std::numeric_limits<int>::min()},
        {"f_point6", 0.6f},
        {"f_one", 1.0f},  // a whole float must come back as a float, not an int
        {"f_fzero", 0.0f},
        {"f_negzero", -0.0f},
        {"f_neg", -2.5f},
        {"f_tenth", 0.1f},
        {"f_big", 1e7f},
        {"f_max", std::numeric_limits<float>::max()},
        {"f_lowest", std::numeric_limits<float>::lowest()},
        {"f_minnorm", std::numeric_limits<float>::min()},
        {"f_denorm", std::numeric_limits<float>::denorm_min()},
        {"key with \"quotes\" and \\ / \n", 3},
        {"PlayerScriptMode", 2.0f},
    };
    {
        PrefsStore s(log_);
        s.Open(file_);
        for (const auto& [k, v] : values) {
            if (const int* i = std::get_if<int>(&v))
                s.SetInt(k, *i);
            else
                s.SetFloat(k, std::get<float>(v));
        }
        ASSERT_TRUE(s.Flush());
    }
    PrefsStore back(log_);
    back.Open(file_);
    ASSERT_EQ(back.values().size(), std::size(values));
    for (const auto& [k, v] : values) {
        SCOPED_TRACE(k);
        auto it = back.values().find(k);
        ASSERT_NE(it, back.values().end());
        ASSERT_EQ(it->second.index(), v.index());
        if (v.index() == 0)
            EXPECT_EQ(std::get<int>(it->second), std::get<int>(v));
        else
            EXPECT_TRUE(SameBits(std::get<float>(it->second), std::get<float>(v)));
    }
    EXPECT_EQ(Warnings(log_), 0);

    // Human-readable: ints bare, floats with a point or exponent, nothing else.
    const std::string text = ReadBytes(file_);
    EXPECT_NE(text.find("\"one\": 1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"f_one\": 1.0,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"f_point6\": 0.6,"), std::string::npos) << text;
    auto plain = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(plain.is_object());
    EXPECT_TRUE(plain["f_one"].is_number_float());
    EXPECT_TRUE(plain["one"].is_number_integer());
}

TEST_F(PrefsStoreTest, RandomFloatsRoundTripBitForBit) {
    std::mt19937 rng(7);
    std::vector<float> floats;
    while (floats.size() < 5000) {
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) floats.push_back(f);
    }
    {
        PrefsStore s(log_);
        s.Open(file_);
        for (std::size_t i = 0; i < floats.size(); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
        ASSERT_TRUE(s.Flush());
    }
    PrefsStore back(log_);
    back.Open(file_);
    int mismatches = 0;
    for (std::size_t i = 0; i < floats.size(); ++i)
        if (!SameBits(back.GetFloat("f" + std::to_string(i)), floats[i])) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST_F(PrefsStoreTest, NonFiniteFloatStaysInMemoryAndDoesNotSpoilTheFile) {
    {
        PrefsStore s(log_);
        s.Open(file_);
        s.SetInt("Son", 1);
        s.SetFloat("bad", std::numeric_limits<float>::infinity());
        EXPECT_TRUE(std::isinf(s.GetFloat("bad")));
        ASSERT_TRUE(s.Flush());
    }
    PrefsStore back(log_);
    back.Open(file_);
    EXPECT_EQ(back.GetInt("Son"), 1);
    EXPECT_EQ(back.values().count("bad"), 0u);
    EXPECT_FALSE(fs::exists(file_.string() + ".broken"));
    EXPECT_EQ(Warnings(log_), 0);
}

// ---- when it writes --------------------------------------------------------------------------------

TEST_F(PrefsStoreTest, EndFrameWritesOnlyWhenDirtyAndThrottled) {
    PrefsStore s(log_);
    s.Open(file_);
    s.SetFlushInterval(0.5);
    s.EndFrame(10.0);
    EXPECT_FALSE(fs::exists(file_)) << "nothing changed, nothing written";

    s.SetInt("a", 1);
    s.EndFrame(10.0);
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(Reloaded(log_, file_, "a"), PrefsStore::Value(1));

    s.SetInt("a", 2);
    s.EndFrame(10.2);
    EXPECT_TRUE(s.HasUnsavedChanges()) << "too soon after the last write";
    EXPECT_EQ(Reloaded(log_, file_, "a"), PrefsStore::Value(1));
    s.EndFrame(10.5);
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(Reloaded(log_, file_, "a"), PrefsStore::Value(2));

    // The same value every frame (the sound toggles do this) never touches the disk.
    fs::remove(file_);
    for (int frame = 0; frame < 100; ++frame) {
        s.SetInt("a", 2);
        s.EndFrame(11.0 + frame);
    }
    EXPECT_FALSE(fs::exists(file_));
}

// What follows the file (the browser's copy) must see every write, however close together: two saves
// in one second may leave the same file time.
TEST_F(PrefsStoreTest, EveryWriteThatReachedTheFileIsCountedAndNothingElse) {
    PrefsStore s(log_);
    s.Open(file_);
    s.SetFlushInterval(0.5);
    s.SetInt("Son", 1);
    s.EndFrame(20.0);
    s.SetInt("Music", 1);
    s.EndFrame(20.5);
    EXPECT_EQ(s.writes(), 2u) << "two saves half a second apart";
    EXPECT_TRUE(s.Flush());
    s.SetInt("Music", 1);
    s.EndFrame(30.0);
    EXPECT_EQ(s.writes(), 2u) << "nothing changed, nothing written";

    fs::remove(file_);
    fs::create_directory(file_);  // the next write fails
    s.SetInt("Son", 0);
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(s.writes(), 2u) << "a failed write is not one";
    fs::remove(file_);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.writes(), 3u);
}

TEST_F(PrefsStoreTest, NothingIsCreatedUntilASaveThenTheFoldersAreMade) {
    const fs::path nested = dir_ / "a" / "b" / "prefs.json";
    {
        PrefsStore s(log_);
        s.Open(nested);
        s.EndFrame(1.0);
        EXPECT_FALSE(fs::exists(dir_ / "a")) << "opening and reading create nothing";
        s.SetFloat("numskinp1", 3.0f);
    }
    EXPECT_EQ(Reloaded(log_, nested, "numskinp1"), PrefsStore::Value(3.0f));
#ifndef _WIN32  // no permission bits there
    EXPECT_EQ(fs::status(dir_ / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    EXPECT_TRUE(Temps(nested).empty());
    EXPECT_EQ(Warnings(log_), 0);
}

TEST_F(PrefsStoreTest, LinksAreWrittenThroughAndKept) {
#ifdef _WIN32
    GTEST_SKIP() << "links need an administrator on Windows, and a reparse point is refused there";
#else
    struct LinkCase {
        const char* name;
        const char* existing;  // the target's content, or null for a target not made yet
        std::function<void(const fs::path& link, const fs::path& target)> make;
    };
    const LinkCase cases[] = {
        {"absolute link", R"({"a": 1, "b": 9})", [](auto& l, auto& t) { fs::create_symlink(t, l); }},
        {"relative link", R"({"a": 1, "b": 9})",
         [](auto& l, auto& t) {
             fs::create_symlink(fs::path("..") / t.parent_path().filename() / t.filename(), l);
         }},
        {"link to a link", R"({"a": 1, "b": 9})",
         [](auto& l, auto& t) {
             fs::create_symlink(t, l.string() + ".mid");
             fs::create_symlink(l.string() + ".mid", l);
         }},
        {"link to a file not made yet", nullptr, [](auto& l, auto& t) { fs::create_symlink(t, l); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = dir_ / c.name, elsewhere = dir_ / (std::string(c.name) + " target");
        fs::create_directories(home);
        fs::create_directories(elsewhere);
        const fs::path link = home / "prefs.json", target = elsewhere / "real.json";
        if (c.existing) WriteBytes(target, c.existing);
        c.make(link, target);

        PrefsStore s(log_);
        s.Open(link);
        EXPECT_EQ(s.GetInt("a"), c.existing ? 1 : 0);
        s.SetInt("a", 2);
        ASSERT_TRUE(s.Flush());
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(Reloaded(log_, target, "a"), PrefsStore::Value(2));
        if (c.existing) {
            EXPECT_EQ(Reloaded(log_, target, "b"), PrefsStore::Value(9));
        }
        EXPECT_TRUE(Temps(target).empty());
    }
    EXPECT_EQ(Warnings(log_), 0);
#endif
}

// Things a crash or an older version left beside the file: none of them may block a save, and only
// our own leftovers are cleared.
TEST_F(PrefsStoreTest, LeftoversBesideTheFileDoNotBlockSaving) {
    struct Leftover {
        const char* name;
        const char* suffix;  // beside prefs.json
        bool folder;
        bool stays;  // only a dead writer's plain temp file is ours to clear
    };
    const Leftover cases[] = {
        {"old fixed temp name, a folder", ".tmp", true, true},
        {"old fixed temp name, a file", ".tmp", false, false},
        {"temp file of a writer that died", ".tmp-a1b2c3", false, false},
        {"a folder where a bad file would be kept", ".broken", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = dir_ / c.name;
        fs::create_directory(sub);
        const fs::path file = sub / "prefs.json", leftover = sub / (std::string("prefs.json") + c.suffix);
        WriteBytes(file, R"({"a": 1})");
        if (c.folder)
            fs::create_directories(leftover / "inside");
        else
            WriteBytes(leftover, "{\"a\"");
        PrefsStore s(log_);
        s.Open(file);
        s.SetInt("a", 5);
        ASSERT_TRUE(s.Flush());
        EXPECT_EQ(Reloaded(log_, file, "a"), PrefsStore::Value(5));
        EXPECT_EQ(fs::exists(leftover), c.stays);
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(leftover / "inside"));
        }
    }
    EXPECT_EQ(Warnings(log_), 0);
}

// ---- broken files ----------------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    std::string bytes;
};

TEST_F(PrefsStoreTest, BrokenFileIsKeptAsideAndStoreStartsEmpty) {
    std::string huge = "{\"a\": 1" + std::string((1 << 20) + 16, ' ') + "}";  // valid, but too big
    std::string binary("\x00\x01\xff{\"a\":1}\x00\x89PNG\r\n", 16);
    const BrokenCase cases[] = {
        {"empty", ""},
        {"only whitespace", "  \n"},
        {"truncated", "{\"Son\": 1, \"Mus"},
        {"garbage text", "hello, world"},
        {"array at top", "[1, 2]"},
        {"number at top", "5"},
        {"nested too deep", "{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}"},
        {"a value after the object", R"({"a": 1} 2)"},
        {"float out of range", R"({"a": 1e39})"},  // the parser's own refusal: past float range
        {"trailing garbage", R"({"a": 1} x)"},
        {"two objects", "{}{}"},
        {"invalid utf-8 key", "{\"\xff\": 1}"},
        {"huge", huge},
        {"binary with NULs", binary},
    };
    const fs::path older = file_.string() + ".broken";  // the name an older version kept one under
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& k : Kept(file_)) fs::remove(k);
        WriteBytes(older, "an older broken file");
        WriteBytes(file_, c.bytes);
        log_.ClearCapture();

        PrefsStore s(log_);
        s.Open(file_);
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(s.GetInt("a"), 0);
        ASSERT_EQ(Warnings(log_), 1);
        EXPECT_NE(log_.captured()[0].text.find(file_.string()), std::string::npos);
        EXPECT_FALSE(fs::exists(file_));
        const auto kept = Kept(file_);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(ReadBytes(older), "an older broken file") << "an earlier bad file is never lost";
        EXPECT_TRUE(ReadBytes(kept.back()) == c.bytes) << "original bytes must be kept";
        EXPECT_NE(log_.captured()[0].text.find(kept.back().string()), std::string::npos);
        if (c.bytes.size() > (1u << 20)) {
            EXPECT_NE(log_.captured()[0].text.find("larger than 1 MiB"), std::string::npos)
                << "the limit is named";
        }

        // The next save starts a good file again.
        s.SetInt("a", 4);
        ASSERT_TRUE(s.Flush());
        EXPECT_EQ(Reloaded(log_, file_, "a"), PrefsStore::Value(4));
        EXPECT_EQ(Warnings(log_), 1);
        fs::remove(file_);
    }
}

TEST_F(PrefsStoreTest, TheNewestFewBadFilesAreKeptAndOlderOnesDropped) {
    fs::create_directories(file_.string() + ".broken-not-ours");  // a folder: never counted or removed
    for (int n = 1; n <= 5; ++n) {
        WriteBytes(file_, "bad " + std::to_string(n));
        PrefsStore s(log_);
        s.Open(file_);
    }
    std::vector<std::string> kept;
    for (const auto& k : Kept(file_))
        if (fs::is_regular_file(k)) kept.push_back(ReadBytes(k));
    EXPECT_EQ(kept, (std::vector<std::string>{"bad 3", "bad 4", "bad 5"}));
    EXPECT_TRUE(fs::is_directory(file_.string() + ".broken-not-ours"));
}

TEST_F(PrefsStoreTest, AFileSpoiledWhileRunningIsKeptAsideAtTheNextSave) {
    WriteBytes(file_, R"({"a": 1})");
    PrefsStore s(log_);
    s.Open(file_);
    WriteBytes(file_, "{\"a\": 1, trunc");  // another program, mid-run
    s.SetInt("b", 2);
    ASSERT_TRUE(s.Flush());
    ASSERT_EQ(Kept(file_).size(), 1u);
    EXPECT_EQ(ReadBytes(Kept(file_)[0]), "{\"a\": 1, trunc");
    EXPECT_EQ(Reloaded(log_, file_, "b"), PrefsStore::Value(2));
    EXPECT_EQ(Warnings(log_), 1);
}

TEST_F(PrefsStoreTest, ABadFileThatCannotBeKeptAsideIsNeverOverwritten) {
    // A name with no room left for the kept name's suffix: moving it aside fails even for root.
    const fs::path file = dir_ / (std::string(240, 'p') + ".json");
    WriteBytes(file, "{\"a\": 1,");
    PrefsStore s(log_);
    s.Open(file);
    ASSERT_EQ(Warnings(log_), 1);
    EXPECT_NE(log_.captured()[0].text.find("could not be kept aside"), std::string::npos);
    s.SetInt("a", 7);
    EXPECT_FALSE(s.Flush());
    for (int frame = 0; frame < 600; ++frame) s.EndFrame(frame / 60.0);
    EXPECT_EQ(ReadBytes(file), "{\"a\": 1,");
    EXPECT_EQ(s.GetInt("a"), 7) << "kept in memory for the run";
    EXPECT_EQ(Warnings(log_), 1);
}

TEST_F(PrefsStoreTest, AcceptedFilesLoadWithoutWarning) {
    struct Accepted {
        const char* name;
        std::string bytes;
        int wantA;
    };
    const Accepted cases[] = {
        {"empty object", "{}", 0},
        {"spaced, with a BOM", "\xEF\xBB\xBF \n{ \"a\" : 3 }\n\n", 3},
        {"duplicate key, last wins", R"({"a": 1, "a": 3})", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file_, c.bytes);
        PrefsStore s(log_);
        s.Open(file_);
        EXPECT_EQ(s.GetInt("a"), c.wantA);
        EXPECT_EQ(Warnings(log_), 0);
        EXPECT_TRUE(Kept(file_).empty());
    }
}

// ---- crashes while saving --------------------------------------------------------------------------

#ifndef _WIN32
// Child side of the crash tests: never returns into the test runner.
[[noreturn]] void RunChild(const std::function<int()>& body) {
    int rc = 1;
    try {
        rc = body();
    } catch (...) {
    }
    ::_exit(rc);
}
#endif

TEST_F(PrefsStoreTest, KilledMidSaveLeavesAConsistentFile) {
#ifdef _WIN32
    GTEST_SKIP()
        << "this test forks its writers and kills them with SIGKILL; not ported to Windows' processes";
#else
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int last = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            RunChild([&] {
                Log quiet;
                quiet.SetQuiet(true);
                PrefsStore s(quiet);
                s.Open(file_);
                // Tell the parent we are about to save, so its random delay lands among the saves.
                (void)::write(ready[1], "r", 1);
                for (int n = s.GetInt("a") + 1;; ++n) {
                    s.SetInt("a", n);
                    s.SetFloat("b", static_cast<float>(n));
                    s.SetInt("c", n);
                    if (!s.Flush()) return 3;
                }
            });
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        log_.ClearCapture();
        PrefsStore s(log_);
        s.Open(file_);
        ASSERT_EQ(Warnings(log_), 0) << "after kill " << kill;
        ASSERT_TRUE(Kept(file_).empty()) << "after kill " << kill;
        const int a = s.GetInt("a");
        ASSERT_EQ(s.GetFloat("b"), static_cast<float>(a)) << "after kill " << kill;
        ASSERT_EQ(s.GetInt("c"), a) << "after kill " << kill;
        ASSERT_GE(a, last) << "a save went backwards";
        last = a;
    }
    // Enough saves completed that many kills must have landed inside one.
    EXPECT_GT(last, 20);
#endif
}

TEST_F(PrefsStoreTest, CrashBetweenTempFileAndRenameKeepsOldFile) {
#ifdef _WIN32
    GTEST_SKIP()
        << "this test forks its writers and kills them with SIGKILL; not ported to Windows' processes";
#else
    {
        PrefsStore s(log_);
        s.Open(file_);
        s.SetInt("a", 1);
        s.SetInt("b", 1);
        ASSERT_TRUE(s.Flush());
    }
    const std::string before = ReadBytes(file_);

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        RunChild([&] {
            Log quiet;
            quiet.SetQuiet(true);
            PrefsStore s(quiet);
            PrefsStoreTestAccess::SetBeforeRename(s, [] { ::_exit(42); });
            s.Open(file_);
            s.SetInt("a", 2);
            s.SetInt("b", 2);
            s.Flush();
            return 1;  // the hook did not run
        });
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42);

    // The new content was complete on disk, yet the old file is untouched.
    ASSERT_EQ(Temps(file_).size(), 1u);
    const fs::path tmp = Temps(file_)[0];
    EXPECT_EQ(fs::status(tmp).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    auto pending = nlohmann::json::parse(ReadBytes(tmp), nullptr, false);
    EXPECT_EQ(pending.value("a", 0), 2);
    EXPECT_EQ(ReadBytes(file_), before);

    PrefsStore s(log_);
    s.Open(file_);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(s.GetInt("b"), 1);
    // The leftover temp file does not stop the next save.
    s.SetInt("a", 3);
    ASSERT_TRUE(s.Flush());
    EXPECT_TRUE(Temps(file_).empty()) << "the dead writer's temp file is cleared";
    EXPECT_EQ(Reloaded(log_, file_, "a"), PrefsStore::Value(3));
    EXPECT_EQ(Warnings(log_), 0);
#endif
}

// ---- several instances on one folder --------------------------------------------------------------

TEST_F(PrefsStoreTest, InstancesSavingAtOnceNeverTearTheFileOrLoseASave) {
#ifdef _WIN32
    GTEST_SKIP()
        << "this test forks its writers and kills them with SIGKILL; not ported to Windows' processes";
#else
    constexpr int kWriters = 4, kSaves = 100;
    WriteBytes(file_, "{}");
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            RunChild([&] {
                Log quiet;
                quiet.SetQuiet(true);
                PrefsStore s(quiet);
                s.Open(file_);
                const std::string own = "w" + std::to_string(w);
                for (int n = 1; n <= kSaves; ++n) {
                    s.SetInt(own, n);
                    s.SetInt("shared", w * 1000 + n);
                    if (!s.Flush()) return 3;
                }
                return 0;
            });
        }
        writers.push_back(pid);
    }
    // A reader starting at any moment must find a whole file.
    int reads = 0, unreadable = 0, running = kWriters;
    while (running > 0) {
        const std::string text = ReadBytes(file_);
        ++reads;
        if (!nlohmann::json::accept(text)) ++unreadable;
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            --running;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed to save";
        }
    }
    EXPECT_EQ(unreadable, 0) << "in " << reads << " reads";

    PrefsStore s(log_);
    s.Open(file_);
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(s.GetInt("w" + std::to_string(w)), kSaves) << "each key keeps its last writer's value";
    EXPECT_EQ(s.GetInt("shared") % 1000, kSaves) << "the shared key is some writer's last value";
    EXPECT_TRUE(Temps(file_).empty());
    EXPECT_EQ(Warnings(log_), 0);
#endif
}

// ---- places it cannot write ------------------------------------------------------------------------

#ifndef _WIN32
// A socket file at `p`, or false where the path is too long for one.
bool MakeSocket(const fs::path& p) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (p.string().size() >= sizeof addr.sun_path) return false;
    std::strcpy(addr.sun_path, p.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

mode_t TypeAt(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}
#else
int TypeAt(const fs::path& p) {
    std::error_code ec;
    return static_cast<int>(fs::symlink_status(p, ec).type());
}
#endif

struct UnwritableCase {
    const char* name;
    // Makes the obstacle and returns the prefs path; an empty path skips the row here.
    std::function<fs::path(const fs::path& dir)> make;
    bool warnsOnOpen;
    bool skipAsRoot;  // root ignores permission bits
};

TEST_F(PrefsStoreTest, UnwritablePathWarnsOnceAndKeepsValues) {
    const UnwritableCase cases[] = {
        {"parent is a regular file",
         [](const fs::path& d) {
             WriteBytes(d / "file", "x");
             return d / "file" / "prefs.json";
         },
         false, false},
        {"path is a directory",
         [](const fs::path& d) {
             fs::create_directories(d / "prefs.json" / "inside");
             return d / "prefs.json";
         },
         true, false},
#ifdef _WIN32
        {"path is a device's name", [](const fs::path& d) { return d / "NUL"; }, true, false},
#else
#ifndef __EMSCRIPTEN__  // a page's file system makes no FIFOs
        {"path is a FIFO",
         [](const fs::path& d) {
             EXPECT_EQ(::mkfifo((d / "prefs.json").c_str(), 0600), 0);
             return d / "prefs.json";
         },
         true, false},
        {"link to a FIFO",
         [](const fs::path& d) {
             EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
             fs::create_symlink(d / "fifo", d / "prefs.json");
             return d / "prefs.json";
         },
         true, false},
#endif
        {"link to a device",
         [](const fs::path& d) {
             // A null device of our own, so a fault here could never replace the system's.
             if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return fs::path();
             fs::create_symlink(d / "null", d / "prefs.json");
             return d / "prefs.json";
         },
         true, false},
        {"path is a socket", [](const fs::path& d) { return MakeSocket(d / "s") ? d / "s" : fs::path(); },
         true, false},
        {"link to a missing directory",
         [](const fs::path& d) {
             fs::create_symlink(d / "nowhere" / "prefs.json", d / "prefs.json");
             return d / "prefs.json";
         },
         false, false},
        {"link loop",
         [](const fs::path& d) {
             fs::create_symlink(d / "prefs.json", d / "prefs.json");
             return d / "prefs.json";
         },
         true, false},
        {"read-only directory",
         [](const fs::path& d) {
             fs::create_directory(d / "ro");
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
             return d / "ro" / "prefs.json";
         },
         false, true},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
#ifndef _WIN32
        if (c.skipAsRoot && ::geteuid() == 0) continue;
#endif
        const fs::path sub = dir_ / c.name;
        fs::create_directory(sub);
        const fs::path path = c.make(sub);
        if (path.empty()) continue;
        const auto before = TypeAt(path);
        std::error_code ec;
        const fs::path far = fs::is_symlink(path) ? fs::read_symlink(path, ec) : fs::path();
        const auto farBefore = far.empty() ? 0 : TypeAt(far);
        log_.ClearCapture();

        PrefsStore s(log_);
        s.Open(path);
        EXPECT_EQ(Warnings(log_), c.warnsOnOpen ? 1 : 0);
        s.SetInt("Son", 1);
        s.SetFloat("PlayerScriptMode", 2.0f);
        EXPECT_FALSE(s.Flush());
        for (int frame = 0; frame < 600; ++frame) s.EndFrame(frame / 60.0);
        EXPECT_FALSE(s.Flush());
        ASSERT_EQ(Warnings(log_), 1) << "one warning for the whole run";
        EXPECT_NE(log_.captured()[0].text.find(path.string()), std::string::npos);
        EXPECT_EQ(s.GetInt("Son"), 1);
        EXPECT_EQ(s.GetFloat("PlayerScriptMode"), 2.0f);
        EXPECT_TRUE(s.HasUnsavedChanges());
        EXPECT_EQ(TypeAt(path), before) << "what is there stays what it was";
        if (!far.empty()) {
            EXPECT_EQ(TypeAt(far), farBefore) << "and so does what a link points at";
        }
        if (fs::is_directory(path.parent_path(), ec)) {
            EXPECT_TRUE(Kept(path).empty());
            EXPECT_TRUE(Temps(path).empty());
        }
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "path is a directory" / "prefs.json" / "inside"));
}

TEST_F(PrefsStoreTest, SaveSucceedsOnceThePathBecomesWritable) {
    WriteBytes(dir_ / "blocker", "x");
    const fs::path path = dir_ / "blocker" / "prefs.json";
    PrefsStore s(log_);
    s.Open(path);
    s.SetInt("cpub", 5);
    EXPECT_FALSE(s.Flush());

    fs::remove(dir_ / "blocker");
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(Reloaded(log_, path, "cpub"), PrefsStore::Value(5));
    EXPECT_EQ(Warnings(log_), 1);
}

// Another instance's hold on the folder's lock, taken the way the store takes it.
class HeldLock {
public:
    explicit HeldLock(const fs::path& dir) : dir_(dir) { Take(); }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Take() {
        Release();
        if (engine::io::sys::OpenFolderLock(dir_, handle_) != 0) return false;
        held_ = engine::io::sys::TryFolderLock(handle_) == 0;
        if (!held_) engine::io::sys::CloseFolderLock(handle_);
        return held_;
    }
    void Release() {
        if (held_) engine::io::sys::CloseFolderLock(handle_);
        held_ = false;
    }
    bool held() const { return held_; }

private:
    fs::path dir_;
    std::intptr_t handle_ = 0;
    bool held_ = false;
};

// Another instance holding the folder's lock (another save, or a hung one): a frame's save must not
// wait for it, and comes back once it is free; the save at quit waits, but not for ever.
TEST_F(PrefsStoreTest, AHeldFolderLockNeverHoldsAFrame) {
    PrefsStore s(log_);
    s.Open(file_);
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());
    HeldLock holder(dir_);
    ASSERT_TRUE(holder.held());

    s.SetInt("a", 2);
    const auto before = std::chrono::steady_clock::now();
    double now = 10;
    for (int frame = 0; frame < 30; ++frame, now += 1.0 / 60) s.EndFrame(now);
    // The old wait was 2 s a try; a frame loop that tried a few times would have taken seconds.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 1.0);
    EXPECT_TRUE(s.HasUnsavedChanges());
    EXPECT_EQ(Warnings(log_), 0) << "a lock held for a moment is not worth a word";
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(file_)), (nlohmann::json{{"a", 1}}));

    holder.Release();
    for (int frame = 0; frame < 60; ++frame, now += 1.0 / 60) s.EndFrame(now);
    EXPECT_FALSE(s.HasUnsavedChanges()) << "saved at a later frame once the lock was free";
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(file_)), (nlohmann::json{{"a", 2}}));

    // Held through the quit: the final save gives up after its bounded wait, with one warning.
    ASSERT_TRUE(holder.Take());
    s.SetInt("a", 3);
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(Warnings(log_), 1);
    EXPECT_EQ(s.GetInt("a"), 3) << "kept for the run";
    holder.Release();
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(file_)), (nlohmann::json{{"a", 3}}));
}

// Held for good while frames go on: one warning after a while, never one per try.
TEST_F(PrefsStoreTest, ALockHeldForGoodIsWarnedAboutOnce) {
    PrefsStore s(log_);
    s.Open(file_);
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());
    HeldLock holder(dir_);
    ASSERT_TRUE(holder.held());
    s.SetInt("a", 2);
    double now = 10;
    for (int frame = 0; frame < 60 * 120; ++frame, now += 1.0 / 60) s.EndFrame(now);
    EXPECT_EQ(Warnings(log_), 1);
    EXPECT_TRUE(s.HasUnsavedChanges());
}

// The file is written indented; a store too large for that is written on one line, and one too large
// even then is not written at all: the next start must never find a file it refuses.
TEST_F(PrefsStoreTest, NeverWritesAFileTheNextStartWouldRefuse) {
    struct Case {
        int keys;
        bool saved;
    };
    // 60,000 keys take about 1.1 MB indented and 0.8 MB on one line; 90,000 over 1 MiB either way.
    for (const Case c : {Case{60000, true}, Case{90000, false}}) {
        SCOPED_TRACE(c.keys);
        WriteBytes(file_, "{\"old\": 1}");
        log_.ClearCapture();
        {
            PrefsStore s(log_);
            s.Open(file_);
            char key[16];
            for (int i = 0; i < c.keys; ++i) {
                std::snprintf(key, sizeof key, "k%07d", i);
                s.SetInt(key, 1);
            }
            EXPECT_EQ(s.Flush(), c.saved);
            EXPECT_EQ(Warnings(log_), c.saved ? 0 : 1);
        }
        EXPECT_LE(fs::file_size(file_), 1u << 20);
        PrefsStore again(log_);
        log_.ClearCapture();
        again.Open(file_);
        EXPECT_EQ(Warnings(log_), 0) << "the next start reads what was written";
        EXPECT_EQ(again.GetInt("old"), 1);
        EXPECT_EQ(again.GetInt("k0000000"), c.saved ? 1 : 0);
        EXPECT_EQ(again.values().size(), c.saved ? static_cast<size_t>(c.keys) + 1 : 1u);
    }
}

// Kept copies are named in UTC whatever the time zone, and the newest are told by their modification
// times, not their names: a copy named by a clock that was ahead goes first when it is the oldest.
// Only the game's own names take a place; the player's "prefs.json.broken-notes" is left alone.
TEST_F(PrefsStoreTest, KeptCopiesAreNamedInUtcAndPrunedByAgeAmongTheGamesOwn) {
#ifdef _WIN32
    GTEST_SKIP() << "needs POSIX's TZ rules, utimensat, strptime and timegm; not ported";
#else
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    ::setenv("TZ", "XXX-14", 1);  // fourteen hours ahead of UTC
    ::tzset();
    const fs::path notes = file_.string() + ".broken-notes";
    const fs::path ahead = file_.string() + ".broken-20991231-235959";
    WriteBytes(notes, "the player's notes");
    WriteBytes(ahead, "kept when the clock was wrong");
    const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ahead.c_str(), longAgo, 0), 0);
    for (int n = 1; n <= 3; ++n) {
        WriteBytes(file_, "bad " + std::to_string(n));
        const std::time_t before = std::time(nullptr);
        PrefsStore s(log_);
        s.Open(file_);
        const std::time_t after = std::time(nullptr);
        // The newest copy's name holds the UTC time it was kept.
        fs::path newest;
        for (const auto& k : Kept(file_))
            if (ReadBytes(k) == "bad " + std::to_string(n)) newest = k;
        ASSERT_FALSE(newest.empty());
        const std::string stamp = newest.filename().string().substr(file_.filename().string().size() + 8, 16);
        ASSERT_EQ(stamp.size(), 16u) << newest;
        EXPECT_EQ(stamp.back(), 'Z');
        std::tm t{};
        ASSERT_NE(::strptime(stamp.c_str(), "%Y%m%d-%H%M%S", &t), nullptr) << stamp;
        const std::time_t named = ::timegm(&t);
        EXPECT_GE(named, before);
        EXPECT_LE(named, after);
    }
    std::vector<std::string> kept;
    for (const auto& k : Kept(file_))
        if (k != notes) kept.push_back(ReadBytes(k));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"bad 1", "bad 2", "bad 3"})) << "the oldest copy went first";
    EXPECT_EQ(ReadBytes(notes), "the player's notes");
    if (oldTz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
#endif
}

// Values the store does not hold are not the file's ruin: they are left as they were through every
// save, until the game writes the key. Numbers of the other type are read as meant for known keys.
std::optional<PrefType> TestKeyTypes(std::string_view key) {
    if (key == "Son" || key == "big") return PrefType::Int;
    if (key == "numskinp1" || key == "half") return PrefType::Float;
    return std::nullopt;
}

TEST_F(PrefsStoreTest, ValuesOfOtherKindsAreKeptAndTheOtherNumericTypeIsReadAsMeant) {
    const nlohmann::json kept = nlohmann::json::parse(R"({
        "text": "x", "yes": true, "none": null, "obj": {"b": [1, 2.5, "c"]}, "list": [1],
        "over": 2147483648, "under": -2147483649})");
    nlohmann::json file = kept;
    file["Son"] = 1.0;
    file["numskinp1"] = 2;
    file["half"] = 3;
    file["big"] = 2.5;  // no integer: reads 0, as any other value of the wrong type
    file["plain"] = 7;
    WriteBytes(file_, file.dump(2));
    {
        PrefsStore s(log_);
        s.SetKeyTypes(TestKeyTypes);
        s.Open(file_);
        EXPECT_EQ(s.GetInt("Son"), 1);
        EXPECT_EQ(s.GetFloat("numskinp1"), 2.0f);
        EXPECT_EQ(s.GetFloat("half"), 3.0f);
        EXPECT_EQ(s.GetInt("big"), 0);
        EXPECT_EQ(s.GetInt("plain"), 7);
        EXPECT_EQ(s.values().count("text"), 0u) << "the game never reads the others";
        std::vector<std::string> warned;
        for (const auto& l : log_.captured())
            if (l.level == LogLevel::Warning) warned.push_back(l.text);
        ASSERT_EQ(warned.size(), 3u);
        EXPECT_NE(warned[0].find("\"Son\" holds an integer; the file's 1.0 is read as 1"), std::string::npos)
            << warned[0];
        EXPECT_NE(warned[1].find("\"half\""), std::string::npos) << warned[1];
        EXPECT_NE(warned[2].find("\"numskinp1\" holds a float; the file's 2 is read as 2.0"),
                  std::string::npos)
            << warned[2];
        s.SetInt("plain", 8);
        ASSERT_TRUE(s.Flush());
    }
    nlohmann::json saved = nlohmann::json::parse(ReadBytes(file_));
    for (const auto& [key, value] : kept.items()) EXPECT_EQ(saved[key], value) << key;
    EXPECT_TRUE(saved["Son"].is_number_integer()) << "saved in its own type, so the warning comes once";
    EXPECT_EQ(saved["Son"], 1);
    EXPECT_TRUE(saved["numskinp1"].is_number_float());
    EXPECT_EQ(saved["plain"], 8);
    EXPECT_EQ(saved["big"], 2.5);

    // A second start: no warning; the game writing a kept key replaces it.
    log_.ClearCapture();
    {
        PrefsStore s(log_);
        s.SetKeyTypes(TestKeyTypes);
        s.Open(file_);
        EXPECT_EQ(Warnings(log_), 0);
        s.SetInt("text", 5);
        ASSERT_TRUE(s.Flush());
    }
    saved = nlohmann::json::parse(ReadBytes(file_));
    EXPECT_EQ(saved["text"], 5);
    EXPECT_EQ(saved["obj"], kept["obj"]);
}

}  // namespace
}  // namespace engine
