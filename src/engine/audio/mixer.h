#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// Signed 16-bit samples, interleaved when stereo. Not owned: they outlive their playback.
struct PcmView {
    const int16_t* samples = nullptr;
    size_t frames = 0;
    int channels = 1;  // 1 or 2
    bool empty() const { return !samples || frames == 0 || channels < 1 || channels > 2; }
};

// Mixes the effects and the music into stereo 16-bit output, with a look-ahead peak limiter so that a
// busy scene gets quieter for a moment instead of clipping. Play and Mix may run on different threads.
class Mixer {
public:
    // Headroom above which the limiter holds the mix: just under full scale.
    static constexpr float kCeiling = 0.97f;
    // How fast the gain comes back after a loud moment.
    static constexpr float kReleaseSeconds = 0.12f;
    // The limiter sees this far ahead, so the gain ramps down before a peak rather than on it; the
    // output is late by as much (under 1.5 ms).
    static constexpr size_t kLookAhead = 64;
    static constexpr size_t kLatency = kLookAhead - 1;  // frames

    Mixer(int sampleRate, int effectVoices);

    // When every voice is busy, the oldest effect gives way.
    void PlayEffect(PcmView pcm, float volume);
    // Loops from its start; an empty view stops the music.
    void SetMusic(PcmView pcm, float volume);
    void SetMusicVolume(float volume);
    // Fills `frames` stereo frames.
    void Mix(int16_t* out, size_t frames);
    // Drops every voice, so their samples may be freed.
    void StopAll();

    int effectsPlaying() const;
    bool musicPlaying() const;
    int effectVoices() const { return static_cast<int>(effects_.size()); }
    // The limiter's gain now: 1 while the mix fits.
    float gain() const;

private:
    struct Voice {
        PcmView pcm;
        size_t pos = 0;
        float volume = 1;
        uint64_t started = 0;
        bool active = false;
    };
    // Adds one frame of `v` to left and right; false once it has ended.
    static bool Take(Voice& v, float& left, float& right, bool loop);

    mutable std::mutex mutex_;
    std::vector<Voice> effects_;
    Voice music_;
    uint64_t plays_ = 0;
    // Look-ahead state: the delayed input, the gain each frame needs, and the smoothed envelope.
    std::vector<float> delay_;  // stereo frames
    std::vector<float> need_;
    std::vector<float> env_;
    size_t at_ = 0;
    double envSum_;
    float envNow_ = 1;
    float gain_ = 1;
    float release_;
};

}  // namespace engine
