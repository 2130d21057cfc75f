// Generated sounds: format, length, level, clean starts and ends, seamless loops, repeatability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assets/assets.h"
#include "assets/names.h"
#include "picture_helpers.h"

namespace game::assets {
namespace {

struct SoundCase {
    std::string_view name;
    double minSeconds, maxSeconds;
    bool loopable;
};

constexpr SoundCase kSounds[] = {
    {names::kBump, 0.1, 0.2, false},
    {names::kClick, 0.03, 0.08, false},
    {names::kMusicMenu, 8.0, 16.0, true},
    {names::kMusicMatch, 8.0, 16.0, true},
};

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// The value that `share` of the entries stay at or below.
int Percentile(std::vector<int> v, double share) {
    auto at = v.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(v.size() - 1) * share);
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

TEST(Sounds, HaveTheirFormatLengthAndLevel) {
    const engine::SoundLibrary& lib = testing::Library::Get().sounds;
    EXPECT_EQ(lib.size(), std::size(kSounds));
    for (const SoundCase& sc : kSounds) {
        const engine::SoundData* d = lib.Get(lib.Find(sc.name));
        ASSERT_NE(d, nullptr) << sc.name;
        EXPECT_EQ(d->sampleRate, 44100) << sc.name;
        EXPECT_EQ(d->channels, 1) << sc.name;
        EXPECT_EQ(d->loopable, sc.loopable) << sc.name;
        const double seconds = static_cast<double>(d->samples.size()) / d->sampleRate;
        EXPECT_GE(seconds, sc.minSeconds) << sc.name;
        EXPECT_LE(seconds, sc.maxSeconds) << sc.name;
        // Loud enough to hear, with headroom below clipping.
        const int peak = Peak(d->samples);
        EXPECT_GT(peak, 32767 / 3) << sc.name;
        EXPECT_LT(peak, 32767 * 9 / 10) << sc.name;
    }
}

TEST(Sounds, EffectsStartAndEndInSilence) {
    // A sound that starts or stops away from zero pops.
    const engine::SoundLibrary& lib = testing::Library::Get().sounds;
    for (auto name : {names::kBump, names::kClick}) {
        const std::vector<int16_t>& s = lib.Get(lib.Find(name))->samples;
        EXPECT_LT(std::abs(s.front()), 200) << name;
        EXPECT_LT(std::abs(s.back()), 200) << name;
    }
}

TEST(Sounds, MusicLoopsWithoutAClick) {
    const engine::SoundLibrary& lib = testing::Library::Get().sounds;
    for (auto name : {names::kMusicMenu, names::kMusicMatch}) {
        const std::vector<int16_t>& s = lib.Get(lib.Find(name))->samples;
        // Played round, the end must step into the start like ordinary neighbours do, and its slope
        // must carry on. The hiss of the hi-hats fills the top percentiles, hence p99 and p90.
        const size_t n = s.size();
        std::vector<int> steps, bends;
        for (size_t i = 2; i < n; ++i) {
            steps.push_back(std::abs(s[i] - s[i - 1]));
            bends.push_back(std::abs(s[i] - 2 * s[i - 1] + s[i - 2]));
        }
        EXPECT_LE(std::abs(s[0] - s[n - 1]), Percentile(steps, 0.99)) << name;
        EXPECT_LE(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), Percentile(bends, 0.90)) << name;
    }
}

TEST(Sounds, AreTheSameEveryTime) {
    engine::SoundLibrary again;
    RegisterSounds(again);
    const engine::SoundLibrary& lib = testing::Library::Get().sounds;
    ASSERT_EQ(again.size(), lib.size());
    for (size_t i = 1; i <= lib.size(); ++i) {
        const engine::Sound s{static_cast<uint16_t>(i)};
        EXPECT_EQ(again.Get(s)->samples, lib.Get(s)->samples) << lib.Get(s)->name;
    }
}

}  // namespace
}  // namespace game::assets

namespace game::assets {
namespace {

uint64_t Fingerprint(const std::vector<int16_t>& s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the samples' bytes
    for (int16_t v : s)
        for (int b = 0; b < 2; ++b) {
            h ^= static_cast<uint8_t>(static_cast<uint16_t>(v) >> (8 * b));
            h *= 1099511628211ull;
        }
    return h;
}

// Made in the background or on first use, the samples are the very ones made up front before.
TEST(Sounds, AreTheSamplesTheyAlwaysWere) {
    struct Known {
        std::string_view name;
        uint64_t fingerprint;
    };
    const Known known[] = {
        {names::kBump, 4787522447035798581ull},
        {names::kClick, 9762137088433983456ull},
        {names::kMusicMenu, 8674581428884564593ull},
        {names::kMusicMatch, 11791676616569070755ull},
    };
    engine::SoundLibrary lib;
    RegisterSounds(lib);
    for (const Known& k : known) {
        const engine::SoundData* data = lib.Get(lib.Find(k.name));
        ASSERT_NE(data, nullptr) << k.name;
        EXPECT_EQ(Fingerprint(data->samples), k.fingerprint) << k.name;
    }
}

}  // namespace
}  // namespace game::assets
