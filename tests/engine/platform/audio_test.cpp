// The audio device: conversion to its format, mixing into SDL's disk driver, sounds still being made,
// silence without a device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/headless.h"
#include "engine/platform/sdl_audio.h"
#include "support/temp_dir.h"

namespace {

using engine::SdlAudio;
using engine::SoundData;

SoundData Tone(int channels, float seconds, bool loop = false) {
    SoundData d;
    d.name = "tone";
    d.channels = channels;
    d.loopable = loop;
    // Tone(1, 0.05f) has 2205 frames. At 0.06 radians a frame the sine is about 421 Hz at 44100
    // frames a second.
    const int frames = static_cast<int>(44100 * seconds);
    // Samples are interleaved, one per channel in each frame; adding c shifts the phase so that
    // the channels differ.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            d.samples.push_back(static_cast<int16_t>(12000 * std::sin(i * 0.06 + c)));
    return d;
}

using testing_support::ScopedEnv;

// Rising zero crossings per second of one channel of interleaved frames.
double Pitch(const std::vector<int16_t>& pcm, int channels, int channel, int rate) {
    // A sine rises through zero once per cycle, so crossings over the length in seconds is the
    // frequency: 88 crossings in 8820 frames at 44100 give 440. The input must not be empty, or
    // the division has no meaning.
    int crossings = 0;
    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    for (size_t i = 1; i < frames; ++i)
        if (pcm[(i - 1) * channels + channel] < 0 && pcm[i * channels + channel] >= 0) ++crossings;
    return crossings * static_cast<double>(rate) / static_cast<double>(frames);
}

TEST(ToDeviceFormat, EverySoundBecomesStereoAtTheDeviceRate) {
    struct Case {
        int rate, channels;
    };
    for (const Case c : {Case{44100, 1}, Case{44100, 2}, Case{22050, 1}, Case{48000, 2}, Case{11025, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        SoundData d;
        d.sampleRate = c.rate;
        d.channels = c.channels;
        const int frames = c.rate / 5;  // 0.2 s
        // 441 Hz on the left, 882 Hz on the right: a swap or a lost channel shows.
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                d.samples.push_back(static_cast<int16_t>(
                    10000 * std::sin(2 * std::numbers::pi * 441 * (ch + 1) * i / c.rate + 0.1)));
        std::string error;
        const std::vector<int16_t> out = engine::ToDeviceFormat(d, error);
        ASSERT_FALSE(out.empty()) << error;
        // Left and right alternate, so a stereo result has an even number of samples.
        ASSERT_EQ(out.size() % 2, 0u);
        // The tolerance is 2 ms of frames, a hundredth of the 0.2 s that went in.
        EXPECT_NEAR(static_cast<double>(out.size() / 2), engine::kDeviceRate / 5.0,
                    engine::kDeviceRate / 500.0)
            << "the same length in time";
        // Over 0.2 s one crossing more or less shifts the result by 5 Hz, so 10 leaves room for a
        // cycle cut off at either end.
        EXPECT_NEAR(Pitch(out, 2, 0, engine::kDeviceRate), 441, 10);
        if (c.channels == 1) {
            for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << "mono on both sides";
        } else {
            EXPECT_NEAR(Pitch(out, 2, 1, engine::kDeviceRate), 882, 10);
        }
        // Only at the device's own rate can samples be compared one by one; at others the
        // resampler makes new ones.
        if (c.rate == engine::kDeviceRate) {
            std::vector<int16_t> left;
            for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
            // Both sides of a converted mono sound were found equal above, so its left side alone
            // stands for the source.
            const std::vector<int16_t>& got = c.channels == 2 ? out : left;
            // Equal lengths are needed before the loop below reads both by the same index.
            ASSERT_EQ(got.size(), d.samples.size());
#ifdef __EMSCRIPTEN__
            // SDL's conversion goes through floats; the browser build's rounds a sample by one step.
            constexpr int kSteps = 1;
#else
            constexpr int kSteps = 0;
#endif
            int worst = 0;
            for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - d.samples[i]));
            EXPECT_LE(worst, kSteps) << "nothing to resample: the samples as they were";
        }
    }
}

TEST(ToDeviceFormat, RefusesWhatItCannotConvert) {
    SoundData tone = Tone(1, 0.01f);
    SoundData none;
    SoundData three = Tone(3, 0.01f);
    SoundData noRate = tone;
    noRate.sampleRate = 0;
    // No samples, three channels, and a rate of 0: each must give an empty result together with a
    // reason.
    for (const SoundData* d : {&none, &three, &noRate}) {
        std::string error;
        EXPECT_TRUE(engine::ToDeviceFormat(*d, error).empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(SdlAudio, EffectsAreMixedIntoTheOutput) {
    testing_support::TempDir dir;
    const auto out = dir.path() / "mix.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    // Both variables must be in place before Open, as SDL reads them while it sets up the device.
    // The disk driver writes the mixed output to this file.
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());
    engine::Log log;
    log.SetQuiet(true);
    engine::SoundLibrary sounds;
    auto effect = sounds.Register(Tone(1, 0.5f));
    {
        // Lives only to the end of this block, so the device is closed before the file is read.
        auto audio = SdlAudio::Open(log);
        if (!audio) GTEST_SKIP() << "SDL has no disk audio driver here";
        audio->SetLibrary(&sounds);
        SDL_Delay(100);  // silence first
        audio->PlayEffect(effect, 1.0f);
        EXPECT_EQ(audio->effectsPlaying(), 1);
        SDL_Delay(300);
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must hold before the first two samples are looked at below.
    ASSERT_GT(bytes.size(), 4000u);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    int loud = 0;
    // The tone peaks at 12000, so a sample above 3000 can only come from the effect and not from a
    // silent output.
    for (int16_t v : s) loud += std::abs(v) > 3000 ? 1 : 0;
    EXPECT_GT(loud, 1000) << "the effect reached the device";
    EXPECT_LT(std::abs(s[0]) + std::abs(s[1]), 10) << "the output began silent";
}

TEST(SdlAudio, MusicLoopsOnItsOwnChannelUntilStopped) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");  // plays in real time, to nowhere
    engine::Log log;
    log.StartCapture();
    log.SetQuiet(true);
    auto audio = SdlAudio::Open(log);
    ASSERT_NE(audio, nullptr) << (log.captured().empty() ? "" : log.captured()[0].text);
    engine::SoundLibrary sounds;
    auto tune = sounds.Register(Tone(2, 0.05f, true));
    auto other = sounds.Register(Tone(1, 0.05f, true));
    audio->SetLibrary(&sounds);

    audio->SetMusic(tune, 0.5f);
    EXPECT_TRUE(audio->musicPlaying());
    SDL_Delay(150);  // longer than the tune: it loops
    EXPECT_TRUE(audio->musicPlaying());
    // Asking again for the tune already playing, as a game does each frame, must leave it as the
    // current music.
    audio->SetMusic(tune, 0.5f);
    EXPECT_EQ(audio->music(), tune);
    // More than there are channels: the count stops at kEffectChannels, and the music plays on.
    for (int i = 0; i < 20; ++i) audio->PlayEffect(other, 1);
    EXPECT_EQ(audio->effectsPlaying(), SdlAudio::kEffectChannels) << "effects never take the music's channel";
    EXPECT_TRUE(audio->musicPlaying());
    audio->SetMusic(other, 1);
    EXPECT_EQ(audio->music(), other);
    // An empty Sound is the way to stop the music.
    audio->SetMusic({}, 1);
    EXPECT_FALSE(audio->musicPlaying());
}

// A device on SDL's dummy driver and a library whose sounds can be held back: made on a worker
// that waits for `release` (or five seconds, so that a frame that waits for one shows as slow
// instead of hanging).
class HeldBackSound : public testing::Test {
protected:
    void SetUp() override {
        log.SetQuiet(true);
        audio = SdlAudio::Open(log);
        ASSERT_NE(audio, nullptr);
    }
    engine::Sound HeldBack(const SoundData& pcm) {
        // Registered with its format but no samples; the function given with it supplies them
        // later.
        auto s = sounds.RegisterMade({"held back", pcm.sampleRate, pcm.channels, {}, pcm.loopable},
                                     [released = released, samples = pcm.samples] {
                                         released.wait_for(std::chrono::seconds(5));
                                         return samples;
                                     });
        // Started at once, so the worker is already free to sit waiting in the function while the
        // test goes on.
        sounds.StartMaking();
        return s;
    }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    engine::Log log;
    std::unique_ptr<SdlAudio> audio;
    std::promise<void> release;
    // Taken from release, so it must be declared after it: members are initialised in the order
    // they are declared.
    std::shared_future<void> released = release.get_future().share();
    engine::SoundLibrary sounds;
};

TEST_F(HeldBackSound, MusicStillBeingMadeIsNotWaitedForAndStartsOnceReady) {
    auto before = sounds.Register(Tone(1, 0.05f, true));
    const SoundData pcm = Tone(1, 0.05f, true);
    auto tune = HeldBack(pcm);
    audio->SetLibrary(&sounds);
    audio->SetMusic(before, 1);
    ASSERT_TRUE(audio->musicPlaying());

    const auto start = std::chrono::steady_clock::now();
    audio->SetMusic(tune, 0.5f);
    // Waiting for the sound would take the full five seconds, since nothing has released it yet,
    // so one second tells the two apart.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the frame waited";
    EXPECT_FALSE(sounds.Ready(tune));
    EXPECT_FALSE(audio->musicPlaying()) << "the music before gave way";
    // While the tune is not ready there is no current music at all, neither the old one nor the
    // one asked for.
    EXPECT_FALSE(audio->music().valid());

    release.set_value();
    // The game asks for its music every frame.
    bool playing = false;
    // At most 400 tries with 5 ms between them, about 2 s, so a tune that never starts fails the
    // test and does not hang it.
    for (int frame = 0; frame < 400 && !playing; ++frame) {
        audio->SetMusic(tune, 0.5f);
        playing = audio->musicPlaying();
        if (!playing) SDL_Delay(5);
    }
    ASSERT_TRUE(playing);
    EXPECT_EQ(audio->music(), tune);
    SDL_Delay(120);  // longer than the tune: it loops
    EXPECT_TRUE(audio->musicPlaying());
    EXPECT_EQ(sounds.Get(tune)->samples, pcm.samples) << "the samples it was made with";
}

TEST_F(HeldBackSound, AnEffectStillBeingMadeIsWaitedForNotLost) {
    auto effect = HeldBack(Tone(1, 0.5f));
    audio->SetLibrary(&sounds);
    // The release has to come from another thread, because this one is held inside PlayEffect
    // until the sound is made.
    std::thread later([&] {
        SDL_Delay(30);
        release.set_value();
    });
    audio->PlayEffect(effect, 1);
    later.join();
    // The effect lasts 0.5 s, so it is still playing when it is counted.
    EXPECT_EQ(audio->effectsPlaying(), 1);
}

// Music is held until the first frame is on screen: nothing of it is made before StartMaking,
// and a sound asked for before then is made at once rather than lost.
TEST(SoundLibraryTest, HeldSoundsWaitForStartMakingThenGoToAWorker) {
    engine::SoundLibrary sounds;
    // Atomic because the function below runs on this thread for one sound and on a worker for the
    // other.
    std::atomic<int> made{0};
    std::atomic<std::thread::id> madeOn{};
    auto make = [&] {
        ++made;
        madeOn = std::this_thread::get_id();
        return std::vector<int16_t>{1, 2, 3};
    };
    auto early = sounds.RegisterMade({"asked early", 44100, 1, {}, true}, make);
    auto later = sounds.RegisterMade({"made later", 44100, 1, {}, true}, make);
    // Gives a worker that started too early the time to show itself in the count.
    SDL_Delay(20);
    EXPECT_EQ(made, 0) << "made before the first frame";
    EXPECT_FALSE(sounds.Ready(later)) << "a caller that does not wait must not make it";

    ASSERT_NE(sounds.Get(early), nullptr);
    EXPECT_EQ(sounds.Get(early)->samples, (std::vector<int16_t>{1, 2, 3}));
    // Two calls of Get and still one making: the samples are kept. The Ready call on the other
    // sound made nothing either.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(sounds.Ready(early));

    sounds.StartMaking();
    // Get returns once the worker has finished, so the count and the thread id below are read
    // after they were written.
    ASSERT_NE(sounds.Get(later), nullptr);
    EXPECT_EQ(sounds.Get(later)->samples, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(made, 2) << "each made once";
    // The later making overwrote the id, so this is the thread that made the second sound.
    EXPECT_NE(madeOn.load(), std::this_thread::get_id()) << "made on a worker";
    EXPECT_TRUE(sounds.Ready(later));
}

TEST(SdlAudio, NoDeviceMeansSilentNotFailing) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::Log log;
    log.StartCapture();
    log.SetQuiet(true);
    // SDL knows no driver of this name, so opening fails: the caller gets a null pointer and the
    // log one line, a warning and not an error.
    EXPECT_EQ(SdlAudio::Open(log), nullptr);
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_EQ(log.captured()[0].level, engine::LogLevel::Warning);
}

// Headless runs have no audio device, and sound objects still work.
class HeadlessAudio : public testing_support::HeadlessFixture {};

TEST_F(HeadlessAudio, SoundObjectsPlayIntoNothing) {
    EXPECT_EQ(platform->audio(), nullptr);
    EXPECT_EQ(engine.audio(), nullptr);
    // The engine's sound library is there even though its audio pointer is null.
    auto s = engine.sounds().Register(Tone(1, 0.05f));
    auto& src = scene().CreateObject("sfx").AddComponent<engine::AudioSource>();
    src.clip = s;
    Step(2);
    // Nothing here asks the source to play: having a clip when the steps run is enough. The count
    // is 1 after two steps, so it plays once and not once per frame.
    EXPECT_EQ(src.playCount(), 1);
}

}  // namespace
