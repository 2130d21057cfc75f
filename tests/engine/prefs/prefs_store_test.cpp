#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.h"

namespace engine {

struct PrefsStoreTestAccess {
    static void SetBeforeRename(void (*hook)()) { PrefsStore::beforeRenameHook_ = hook; }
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

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "prefs_store_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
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

TEST_F(PrefsStoreTest, DestructorFlushesAndParentDirectoryIsCreated) {
    const fs::path nested = dir_ / "a" / "b" / "prefs.json";
    {
        PrefsStore s(log_);
        s.Open(nested);
        s.SetFloat("numskinp1", 3.0f);
    }
    EXPECT_EQ(Reloaded(log_, nested, "numskinp1"), PrefsStore::Value(3.0f));
    EXPECT_FALSE(fs::exists(nested.string() + ".tmp"));
    EXPECT_EQ(Warnings(log_), 0);
}

TEST_F(PrefsStoreTest, SymlinkedFileIsWrittenThroughAndTheLinkKept) {
    const fs::path real = dir_ / "real.json";
    WriteBytes(real, R"({"a": 1})");
    fs::create_symlink(real, file_);
    PrefsStore s(log_);
    s.Open(file_);
    EXPECT_EQ(s.GetInt("a"), 1);
    s.SetInt("a", 2);
    ASSERT_TRUE(s.Flush());
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(Reloaded(log_, real, "a"), PrefsStore::Value(2));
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
        {"string value", R"({"a": "x"})"},
        {"bool value", R"({"a": true})"},
        {"null value", R"({"a": null})"},
        {"nested object", R"({"a": {"b": 1}})"},
        {"nested array", R"({"a": [1]})"},
        {"int above range", R"({"a": 2147483648})"},
        {"int below range", R"({"a": -2147483649})"},
        {"float out of range", R"({"a": 1e39})"},
        {"trailing garbage", R"({"a": 1} x)"},
        {"two objects", "{}{}"},
        {"invalid utf-8 key", "{\"\xff\": 1}"},
        {"huge", huge},
        {"binary with NULs", binary},
    };
    const fs::path aside = file_.string() + ".broken";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(aside, "an older broken file");
        WriteBytes(file_, c.bytes);
        log_.ClearCapture();

        PrefsStore s(log_);
        s.Open(file_);
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(s.GetInt("a"), 0);
        ASSERT_EQ(Warnings(log_), 1);
        EXPECT_NE(log_.captured()[0].text.find(file_.string()), std::string::npos);
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_TRUE(ReadBytes(aside) == c.bytes) << "original bytes must be kept";

        // The next save starts a good file again.
        s.SetInt("a", 4);
        ASSERT_TRUE(s.Flush());
        EXPECT_EQ(Reloaded(log_, file_, "a"), PrefsStore::Value(4));
        EXPECT_EQ(Warnings(log_), 1);
        fs::remove(file_);
    }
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
        EXPECT_FALSE(fs::exists(file_.string() + ".broken"));
    }
}

// ---- crashes while saving --------------------------------------------------------------------------

// Child side of the crash tests: never returns into the test runner.
[[noreturn]] void RunChild(const std::function<int()>& body) {
    int rc = 1;
    try {
        rc = body();
    } catch (...) {
    }
    ::_exit(rc);
}

TEST_F(PrefsStoreTest, KilledMidSaveLeavesAConsistentFile) {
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
        ASSERT_FALSE(fs::exists(file_.string() + ".broken")) << "after kill " << kill;
        const int a = s.GetInt("a");
        ASSERT_EQ(s.GetFloat("b"), static_cast<float>(a)) << "after kill " << kill;
        ASSERT_EQ(s.GetInt("c"), a) << "after kill " << kill;
        ASSERT_GE(a, last) << "a save went backwards";
        last = a;
    }
    // Enough saves completed that many kills must have landed inside one.
    EXPECT_GT(last, 20);
}

TEST_F(PrefsStoreTest, CrashBetweenTempFileAndRenameKeepsOldFile) {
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
            PrefsStoreTestAccess::SetBeforeRename([] { ::_exit(42); });
            Log quiet;
            quiet.SetQuiet(true);
            PrefsStore s(quiet);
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
    const fs::path tmp = file_.string() + ".tmp";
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
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_EQ(Reloaded(log_, file_, "a"), PrefsStore::Value(3));
    EXPECT_EQ(Warnings(log_), 0);
}

// ---- places it cannot write ------------------------------------------------------------------------

struct UnwritableCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;  // returns the prefs path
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
        {"dangling symlink",
         [](const fs::path& d) {
             fs::create_symlink(d / "nowhere" / "prefs.json", d / "prefs.json");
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skipAsRoot && ::geteuid() == 0) continue;
        const fs::path sub = dir_ / c.name;
        fs::create_directory(sub);
        const fs::path path = c.make(sub);
        log_.ClearCapture();

        PrefsStore s(log_);
        s.Open(path);
        EXPECT_EQ(Warnings(log_), c.warnsOnOpen ? 1 : 0);
        s.SetInt("Son", 1);
        s.SetFloat("PlayerScriptMode", 2.0f);
        EXPECT_FALSE(s.Flush());
        for (int frame = 0; frame < 600; ++frame) s.EndFrame(frame / 60.0);
        EXPECT_FALSE(s.Flush());
        EXPECT_EQ(Warnings(log_), 1) << "one warning for the whole run";
        EXPECT_NE(log_.captured()[0].text.find(path.string()), std::string::npos);
        EXPECT_EQ(s.GetInt("Son"), 1);
        EXPECT_EQ(s.GetFloat("PlayerScriptMode"), 2.0f);
        EXPECT_TRUE(s.HasUnsavedChanges());
        EXPECT_FALSE(fs::exists(path.string() + ".broken"));
        EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "path is a directory" / "prefs.json" / "inside"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling symlink" / "prefs.json"));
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

}  // namespace
}  // namespace engine
