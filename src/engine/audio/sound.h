#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Sound {
    uint16_t id = 0;  // 0 = none
    constexpr bool valid() const { return id != 0; }
    constexpr bool operator==(const Sound&) const = default;
};

// Generated PCM: signed 16-bit, interleaved when stereo.
struct SoundData {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;
    bool loopable = false;  // music: its end meets its start without a click
};

class SoundLibrary {
public:
    Sound Register(SoundData data);
    // A sound whose samples take a while to make (music), kept off the way to the first frame: held
    // until StartMaking, then made on a worker thread where there are threads, else at its first use.
    // Get waits for it (or makes it there and then); the samples are the same either way.
    Sound RegisterMade(SoundData data, std::function<std::vector<int16_t>()> make);
    // Hands the held sounds to workers. Called once the first frame is on screen: made any sooner,
    // they take cores and memory from the start-up itself.
    void StartMaking();
    Sound Find(std::string_view name) const;
    const SoundData* Get(Sound s) const;
    // False while `s` is held or still being made on its worker, so that a caller can go on without
    // it rather than wait in Get. Where there are no threads it counts as ready: Get makes it.
    bool Ready(Sound s) const;
    size_t size() const { return data_.size(); }

private:
    struct Entry {
        SoundData data;
        std::function<std::vector<int16_t>()> make;  // still to run, at first use
        std::future<std::vector<int16_t>> pending;   // running on a worker
    };
    mutable std::vector<Entry> data_;  // a sound is completed on first Get
    bool started_ = false;
};

// What the engine asks of an audio device; the SDL mixer implements it, tests record it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void PlayEffect(Sound s, float volume) = 0;
    // Starts `s` looping unless it is the music already playing; an invalid sound stops the music.
    virtual void SetMusic(Sound s, float volume) = 0;
};

}  // namespace engine
