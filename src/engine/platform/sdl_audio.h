#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound.h"

namespace engine {

class Log;

// The device's format: stereo 16-bit frames at this rate, whatever the hardware (SDL converts
// behind us), so that our mixer can rely on it.
constexpr int kDeviceRate = 44100;

// `sound` as the device's interleaved stereo frames at kDeviceRate. Empty, with `error` set, when
// it cannot be converted (no samples, more than two channels, no rate).
std::vector<int16_t> ToDeviceFormat(const SoundData& sound, std::string& error);

// The game's sounds on SDL's audio device: each sound is converted to the device's format once,
// and our own Mixer adds them up with a limiter in the device's callback.
class SdlAudio final : public AudioDevice {
public:
    // Null (with a warning) when there is no audio device; the game then runs silent.
    static std::unique_ptr<SdlAudio> Open(Log& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The sounds that Sound ids refer to.
    void SetLibrary(const SoundLibrary* library) { library_ = library; }

    void PlayEffect(Sound s, float volume) override;
    void SetMusic(Sound s, float volume) override;

    Sound music() const { return music_; }
    bool musicPlaying() const;
    // Effect channels playing now.
    int effectsPlaying() const;

    static constexpr int kEffectChannels = 15;

private:
    explicit SdlAudio(Log& log) : log_(log), mixer_(kDeviceRate, kEffectChannels) {}
    PcmView Pcm(Sound s);
    static void Fill(void* self, uint8_t* stream, int bytes);

    Log& log_;
    uint32_t device_ = 0;
    const SoundLibrary* library_ = nullptr;
    // Converted once; the mixer's voices point into these, so they stay put while the device runs.
    // Empty: the sound could not be converted.
    std::unordered_map<uint16_t, std::vector<int16_t>> pcm_;
    Sound music_;
    Mixer mixer_;
};

}  // namespace engine
