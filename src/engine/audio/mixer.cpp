#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kFullScale = 32767.f;

float SaneVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

}  // namespace

Mixer::Mixer(int sampleRate, int effectVoices)
    : effects_(static_cast<size_t>(std::max(effectVoices, 1))),
      delay_(2 * kLookAhead, 0.f),
      need_(kLookAhead, 1.f),
      env_(kLookAhead, 1.f),
      envSum_(static_cast<double>(kLookAhead)),
      release_(1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))) {}

void Mixer::PlayEffect(PcmView pcm, float volume) {
    if (pcm.empty()) return;
    std::lock_guard lock(mutex_);
    auto slot = std::find_if(effects_.begin(), effects_.end(), [](const Voice& v) { return !v.active; });
    if (slot == effects_.end())
        slot = std::min_element(effects_.begin(), effects_.end(),
                                [](const Voice& a, const Voice& b) { return a.started < b.started; });
    *slot = {pcm, 0, SaneVolume(volume), ++plays_, true};
}

void Mixer::SetMusic(PcmView pcm, float volume) {
    std::lock_guard lock(mutex_);
    if (pcm.empty())
        music_ = {};
    else
        music_ = {pcm, 0, SaneVolume(volume), 0, true};
}

void Mixer::SetMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    music_.volume = SaneVolume(volume);
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : effects_) v = {};
    music_ = {};
}

bool Mixer::Take(Voice& v, float& left, float& right, bool loop) {
    const int16_t* s = v.pcm.samples + v.pos * static_cast<size_t>(v.pcm.channels);
    const float l = static_cast<float>(s[0]) * v.volume;
    left += l;
    right += v.pcm.channels == 2 ? static_cast<float>(s[1]) * v.volume : l;
    if (++v.pos < v.pcm.frames) return true;
    v.pos = 0;
    return loop;
}

void Mixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard lock(mutex_);
    const float ceiling = kCeiling * kFullScale;
    for (size_t f = 0; f < frames; ++f) {
        float left = 0, right = 0;
        if (music_.active) music_.active = Take(music_, left, right, true);
        for (Voice& v : effects_)
            if (v.active) v.active = Take(v, left, right, false);

        // The gain this frame needs, the least needed over the look-ahead, held back from rising
        // faster than the release, then averaged over the look-ahead: by the time a frame leaves
        // the delay line, the gain has ramped down to what it needs.
        const float peak = std::max(std::fabs(left), std::fabs(right));
        need_[at_] = peak > ceiling ? ceiling / peak : 1.f;
        const float least = *std::min_element(need_.begin(), need_.end());
        envNow_ = std::min(least, envNow_ + (1.f - envNow_) * release_);
        envSum_ += static_cast<double>(envNow_) - static_cast<double>(env_[at_]);
        env_[at_] = envNow_;
        gain_ = static_cast<float>(envSum_ / static_cast<double>(kLookAhead));

        // This frame goes in; the oldest, as far back as the gain's window reaches, comes out.
        delay_[2 * at_] = left;
        delay_[2 * at_ + 1] = right;
        at_ = (at_ + 1) % kLookAhead;
        const float outL = delay_[2 * at_], outR = delay_[2 * at_ + 1];
        // The clamp only guards against rounding: the gain already keeps the frame under it.
        out[2 * f] = static_cast<int16_t>(std::lround(std::clamp(outL * gain_, -ceiling, ceiling)));
        out[2 * f + 1] = static_cast<int16_t>(std::lround(std::clamp(outR * gain_, -ceiling, ceiling)));
    }
}

int Mixer::effectsPlaying() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(effects_.begin(), effects_.end(), [](const Voice& v) { return v.active; }));
}

bool Mixer::musicPlaying() const {
    std::lock_guard lock(mutex_);
    return music_.active;
}

float Mixer::gain() const {
    std::lock_guard lock(mutex_);
    return gain_;
}

}  // namespace engine
