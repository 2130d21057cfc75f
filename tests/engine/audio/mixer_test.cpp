// The mixer: a busy match never clips, a lone sound comes through untouched, voices give way.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "assets/assets.h"
#include "assets/names.h"
#include "engine/render/sprite.h"

namespace {

using engine::Mixer;
using engine::PcmView;

constexpr int kRate = 44100;
constexpr size_t kFrameStep = kRate / 60;  // one game frame of samples

struct Sounds {
    engine::SpriteLibrary sprites;
    engine::SoundLibrary lib;
    Sounds() { game::assets::RegisterAll(sprites, lib); }
    PcmView Get(std::string_view name) const {
        const engine::SoundData* d = lib.Get(lib.Find(name));
        return {d->samples.data(), d->samples.size(), 1};
    }
};

const Sounds& Lib() {
    static const Sounds s;
    return s;
}

// Four players scuffling over match music: a contact every few frames sounds both avatars' bumps,
// and twice a second all four collide at once, as in a pile-up at the arena's centre.
struct Play {
    size_t frame;
    PcmView pcm;
    float volume;
};
std::vector<Play> BusyMatch(size_t gameFrames) {
    const PcmView bump = Lib().Get(game::assets::names::kBump);
    const PcmView click = Lib().Get(game::assets::names::kClick);
    std::vector<Play> plays;
    for (size_t f = 0; f < gameFrames; ++f) {
        if (f % 30 == 0)
            for (int k = 0; k < 4; ++k) plays.push_back({f, bump, 1});
        else if (f % 5 == 0)
            for (int k = 0; k < 2; ++k) plays.push_back({f, bump, 1});
        if (f % 90 == 45) plays.push_back({f, click, 1});
    }
    return plays;
}

TEST(Mixer, ABusyMatchNeverClips) {
    const PcmView music = Lib().Get(game::assets::names::kMusicMatch);
    const size_t gameFrames = 8 * 60;
    const std::vector<Play> plays = BusyMatch(gameFrames);

    Mixer mixer(kRate, 15);
    mixer.SetMusic(music, 0.6f);
    std::vector<int16_t> out(gameFrames * kFrameStep * 2);
    size_t next = 0;
    for (size_t f = 0; f < gameFrames; ++f) {
        for (; next < plays.size() && plays[next].frame == f; ++next)
            mixer.PlayEffect(plays[next].pcm, plays[next].volume);
        mixer.Mix(&out[f * kFrameStep * 2], kFrameStep);
    }

    // The same scene added up plainly, to show it is loud enough to clip without the limiter.
    std::vector<float> plain(gameFrames * kFrameStep, 0.f);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = 0.6f * music.samples[i % music.frames];
    for (const Play& p : plays)
        for (size_t i = 0; i < p.pcm.frames && p.frame * kFrameStep + i < plain.size(); ++i)
            plain[p.frame * kFrameStep + i] += p.volume * p.pcm.samples[i];
    size_t plainClipped = 0;
    double plainEnergy = 0;
    for (float v : plain) {
        plainClipped += std::fabs(v) > 32767.f ? 1 : 0;
        const double heard = std::clamp(static_cast<double>(v), -32767.0, 32767.0);
        plainEnergy += heard * heard;
    }
    ASSERT_GT(plainClipped, 1000u) << "the scene is not busy enough to test anything";

    size_t clipped = 0, flatTops = 0;
    double energy = 0;
    const int ceiling = static_cast<int>(Mixer::kCeiling * 32767.f);
    for (size_t i = 0; i < out.size(); ++i) {
        const int v = std::abs(static_cast<int>(out[i]));
        clipped += v >= 32767 ? 1 : 0;
        // Three samples in a row held at the ceiling on one channel is a clamp, not a limiter.
        if (i >= 4 && v >= ceiling - 1 && std::abs(static_cast<int>(out[i - 2])) >= ceiling - 1 &&
            std::abs(static_cast<int>(out[i - 4])) >= ceiling - 1)
            ++flatTops;
        if (i % 2 == 0) energy += static_cast<double>(out[i]) * out[i];
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_EQ(flatTops, 0u);
    // Quieter in the loud moments only: most of the scene's loudness survives.
    EXPECT_GT(std::sqrt(energy / plainEnergy), 0.6);
}

TEST(Mixer, ALoneSoundComesThroughAsItIs) {
    const PcmView bump = Lib().Get(game::assets::names::kBump);
    Mixer mixer(kRate, 15);
    mixer.PlayEffect(bump, 1);
    std::vector<int16_t> out((bump.frames + Mixer::kLatency + 100) * 2);
    mixer.Mix(out.data(), out.size() / 2);
    for (size_t i = 0; i < bump.frames; ++i) {
        const size_t at = 2 * (i + Mixer::kLatency);
        ASSERT_EQ(out[at], bump.samples[i]) << "frame " << i;
        ASSERT_EQ(out[at + 1], bump.samples[i]) << "frame " << i;
    }
    EXPECT_EQ(out.back(), 0) << "silent once it has ended";
    EXPECT_EQ(mixer.effectsPlaying(), 0);
    EXPECT_FLOAT_EQ(mixer.gain(), 1.f);
}

TEST(Mixer, VoicesGiveWayAndMusicLoops) {
    const std::vector<int16_t> tone(100, 1000), other(100, 7), loud(10, 30000);
    Mixer mixer(kRate, 3);
    for (int i = 0; i < 3; ++i) mixer.PlayEffect({tone.data(), tone.size(), 1}, 1);
    mixer.PlayEffect({other.data(), other.size(), 1}, 1);  // takes the oldest voice
    EXPECT_EQ(mixer.effectsPlaying(), 3);
    std::vector<int16_t> out(2 * (Mixer::kLatency + 25));
    mixer.Mix(out.data(), Mixer::kLatency + 1);
    EXPECT_EQ(out[2 * Mixer::kLatency], 2007);

    mixer.StopAll();
    mixer.SetMusic({loud.data(), loud.size(), 1}, 0.5f);
    mixer.Mix(out.data(), Mixer::kLatency + 25);
    EXPECT_EQ(out[2 * (Mixer::kLatency + 24)], 15000) << "the music goes round";
    EXPECT_TRUE(mixer.musicPlaying());
    mixer.SetMusic({}, 1);
    EXPECT_FALSE(mixer.musicPlaying());

    // Bad volumes and empty sounds are harmless.
    mixer.PlayEffect({}, 1);
    mixer.PlayEffect({tone.data(), tone.size(), 1}, std::nanf(""));
    mixer.Mix(out.data(), Mixer::kLatency + 1);
    EXPECT_EQ(out[2 * Mixer::kLatency], 1000);
}

}  // namespace
