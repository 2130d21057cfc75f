// The mixer-backed audio device: WAV wrapping, mixing into SDL's disk driver, silence without a device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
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

// Samples are interleaved, and the second channel runs one radian ahead of the first, so swapped
// or duplicated channels would show. The peak is 12000; half a second of mono makes 22050 samples.
SoundData Tone(int channels, float seconds, bool loop = false) {
    SoundData d;
    d.name = "tone";
    d.channels = channels;
    d.loopable = loop;
    const int frames = static_cast<int>(44100 * seconds);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            d.samples.push_back(static_cast<int16_t>(12000 * std::sin(i * 0.06 + c)));
    return d;
}

using testing_support::ScopedEnv;

TEST(MakeWav, SdlReadsBackTheSamePcm) {
    for (int channels : {1, 2}) {
        SoundData d = Tone(channels, 0.01f);
        // Differs from the 44100 that Tone counts with, so the header has to carry the sound's own
        // rate. The samples stay as they are.
        d.sampleRate = 22050;
        auto wav = engine::MakeWav(d);
        SDL_AudioSpec got{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        // SDL reads straight from `wav` without copying it, so the vector must live through the
        // call. The 1 makes SDL close the stream, and the buffer it hands back is released with
        // SDL_FreeWAV.
        ASSERT_NE(
            SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &got, &buf, &len),
            nullptr)
            << SDL_GetError();
        EXPECT_EQ(got.freq, 22050);
        EXPECT_EQ(got.channels, channels);
        EXPECT_EQ(got.format, AUDIO_S16LSB);
        // SDL counts bytes, two to a sample. This has to stop the test on a mismatch, because the
        // memcpy below relies on the size.
        ASSERT_EQ(len, d.samples.size() * 2);
        std::vector<int16_t> back(d.samples.size());
        std::memcpy(back.data(), buf, len);
        EXPECT_EQ(back, d.samples);
        SDL_FreeWAV(buf);
    }
    SoundData empty;
    EXPECT_TRUE(engine::MakeWav(empty).empty());
    SoundData odd = Tone(3, 0.01f);
    EXPECT_TRUE(engine::MakeWav(odd).empty()) << "only mono and stereo";
}

TEST(SdlAudio, EffectsAreMixedIntoTheOutput) {
    testing_support::TempDir dir;
    const auto out = dir.path() / "mix.raw";
    // SDL picks its driver when audio is opened, so both variables must be set before Open. The
    // disk driver writes the mixed output to the named file.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());
    engine::Log log;
    log.SetQuiet(true);
    engine::SoundLibrary sounds;
    auto effect = sounds.Register(Tone(1, 0.5f));
    {
        // The inner scope closes the device before the file is read, so that what was mixed has
        // been written out.
        auto audio = SdlAudio::Open(log);
        if (!audio) GTEST_SKIP() << "SDL has no disk audio driver here";
        audio->SetLibrary(&sounds);
        SDL_Delay(100);  // silence first
        audio->PlayEffect(effect, 1.0f);
        EXPECT_EQ(audio->effectsPlaying(), 1);
        SDL_Delay(300);
    }
    std::ifstream in(out, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4000u);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    int loud = 0;
    // 3000 is a quarter of the tone's peak, far above silence, and a sine spends most of its time
    // beyond that level.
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
    // Three times the tune's 50 ms, so a tune played once would have ended.
    SDL_Delay(150);  // longer than the tune: it loops
    EXPECT_TRUE(audio->musicPlaying());
    audio->SetMusic(tune, 0.5f);
    EXPECT_EQ(audio->music(), tune);
    // The requests must outnumber the effect channels for the count below to show the limit, and
    // they come back to back so that the 50 ms sounds are still running.
    for (int i = 0; i < 20; ++i) audio->PlayEffect(other, 1);
    EXPECT_EQ(audio->effectsPlaying(), SdlAudio::kEffectChannels) << "effects never take the music's channel";
    EXPECT_TRUE(audio->musicPlaying());
    audio->SetMusic(other, 1);
    EXPECT_EQ(audio->music(), other);
    // An empty sound is the way to stop the music.
    audio->SetMusic({}, 1);
    EXPECT_FALSE(audio->musicPlaying());
}

TEST(SdlAudio, NoDeviceMeansSilentNotFailing) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::Log log;
    log.StartCapture();
    log.SetQuiet(true);
    EXPECT_EQ(SdlAudio::Open(log), nullptr);
    // Exactly one message is allowed, and checking the count first keeps the index below in range.
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_EQ(log.captured()[0].level, engine::LogLevel::Warning);
}

// Headless runs have no audio device, and sound objects still work.
class HeadlessAudio : public testing_support::HeadlessFixture {};

TEST_F(HeadlessAudio, SoundObjectsPlayIntoNothing) {
    EXPECT_EQ(platform->audio(), nullptr);
    EXPECT_EQ(engine.audio(), nullptr);
    auto s = engine.sounds().Register(Tone(1, 0.05f));
    auto& src = scene().CreateObject("sfx").AddComponent<engine::AudioSource>();
    // Nothing here calls play: the source starts by itself once stepped, and the count of 1 after
    // two frames shows that it starts once, device or not.
    src.clip = s;
    Step(2);
    EXPECT_EQ(src.playCount(), 1);
}

}  // namespace
