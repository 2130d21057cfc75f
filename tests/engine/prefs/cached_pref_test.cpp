#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "support/temp_dir.h"

namespace {

using engine::CachedPref;
using engine::FloatKey;
using engine::IntKey;

constexpr FloatKey kSkin{"skin"};
constexpr IntKey kLevel{"level"};

// A cached read must give what the store holds after every kind of change, and stay put when
// nothing changed.
TEST(CachedPref, AlwaysReadsWhatTheStoreHolds) {
    testing_support::TempDir dir;
    { std::ofstream(dir.path() / "other.json") << R"({"skin": 7.5, "level": 3})"; }
    engine::Log log;
    log.SetQuiet(true);
    engine::PrefsStore store(log);
    store.Open(dir.path() / "prefs.json");
    CachedPref<float> skin(store, kSkin);
    CachedPref<int> level(store, kLevel);
    EXPECT_EQ(skin.Get(), 0.0f) << "a missing key";
    store.SetFloat("skin", 2.0f);
    EXPECT_EQ(skin.Get(), 2.0f);
    const uint64_t seen = store.generation();
    store.SetFloat("skin", 2.0f);
    EXPECT_EQ(store.generation(), seen) << "an unchanged write changes nothing";
    store.SetInt("skin", 4);
    EXPECT_EQ(skin.Get(), 0.0f) << "the key now holds the other type";
    store.SetFloat("skin", 3.0f);
    EXPECT_EQ(skin.Get(), 3.0f);
    EXPECT_EQ(level.Get(), 0);
    store.Open(dir.path() / "other.json");
    EXPECT_EQ(skin.Get(), 7.5f) << "another file";
    EXPECT_EQ(level.Get(), 3);
    store.Open(dir.path() / "missing.json");
    EXPECT_EQ(skin.Get(), 0.0f) << "an empty store";
}

}  // namespace
