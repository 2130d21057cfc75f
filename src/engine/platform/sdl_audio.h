#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound.h"

struct Mix_Chunk;

namespace engine {

class Log;

// Wraps generated PCM in a WAV file image, so that the mixer converts it to the device's format.
std::vector<unsigned char> MakeWav(const SoundData& sound);

// The game's sounds through SDL2_mixer: the mixer converts each sound to the device's format once,
// and our own Mixer adds them up with a limiter, since the mixer's channels clip when they pile up.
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
    SdlAudio(Log& log, int sampleRate) : log_(log), mixer_(sampleRate, kEffectChannels) {}
    Mix_Chunk* Chunk(Sound s);
    static void Fill(void* self, unsigned char* stream, int bytes);

    Log& log_;
    const SoundLibrary* library_ = nullptr;
    std::unordered_map<uint16_t, Mix_Chunk*> chunks_;  // null: the sound could not be loaded
    Sound music_;
    Mixer mixer_;
};

}  // namespace engine
