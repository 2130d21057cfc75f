#include "engine/platform/sdl_audio.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace engine {

std::vector<int16_t> ToDeviceFormat(const SoundData& sound, std::string& error) {
    std::vector<int16_t> out;
    if (sound.sampleRate <= 0 || sound.channels < 1 || sound.channels > 2) {
        error = "not mono or stereo at a known rate";
        return out;
    }
    const size_t samples =
        sound.samples.size() / static_cast<size_t>(sound.channels) * static_cast<size_t>(sound.channels);
    if (samples == 0) {
        error = "no samples";
        return out;
    }
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(sound.channels),
                                        sound.sampleRate, AUDIO_S16SYS, 2, kDeviceRate);
    if (built < 0) {
        error = SDL_GetError();
        return out;
    }
    const size_t bytes = samples * sizeof(int16_t);
    if (bytes > static_cast<size_t>(SDL_MAX_SINT32) / static_cast<size_t>(cvt.len_mult)) {
        error = "too long";
        return out;
    }
    // SDL converts in place, in a buffer len_mult times the input.
    std::vector<uint8_t> buf(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(buf.data(), sound.samples.data(), bytes);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(bytes);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return out;
    }
    const size_t outBytes = built > 0 ? static_cast<size_t>(cvt.len_cvt) : bytes;
    out.resize(outBytes / 4 * 2);
    std::memcpy(out.data(), buf.data(), out.size() * sizeof(int16_t));
    return out;
}

std::unique_ptr<SdlAudio> SdlAudio::Open(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("No audio device, the game runs silent: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio(log));
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Fill;
    want.userdata = audio.get();
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (audio->device_ == 0) {
        log.Warning(std::string("No audio device, the game runs silent: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

void SdlAudio::Fill(void* self, uint8_t* stream, int bytes) {
    static_cast<SdlAudio*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(stream),
                                             static_cast<size_t>(bytes) / 4);
}

SdlAudio::~SdlAudio() {
    // The device stops asking before the samples it reads go away.
    SDL_CloseAudioDevice(device_);
    mixer_.StopAll();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

PcmView SdlAudio::Pcm(Sound s) {
    if (!s.valid() || !library_) return {};
    auto it = pcm_.find(s.id);
    if (it == pcm_.end()) {
        std::vector<int16_t> pcm;
        if (const SoundData* data = library_->Get(s)) {
            std::string error;
            pcm = ToDeviceFormat(*data, error);
            if (pcm.empty()) log_.Warning("Cannot load the sound \"" + data->name + "\": " + error);
        }
        it = pcm_.emplace(s.id, std::move(pcm)).first;
    }
    if (it->second.empty()) return {};
    return {it->second.data(), it->second.size() / 2, 2};
}

// An effect is asked for once, so one still being made is waited for rather than lost.
void SdlAudio::PlayEffect(Sound s, float volume) {
    mixer_.PlayEffect(Pcm(s), volume);
}

void SdlAudio::SetMusic(Sound s, float volume) {
    // Music still being made is not waited for (it would hold up the frame, the first one above
    // all): the game asks for its music every frame, so it starts at the first frame after it is
    // ready. The music playing before stops, as it would have on the change.
    if (s.valid() && library_ && !pcm_.count(s.id) && !library_->Ready(s)) {
        if (music_.valid()) mixer_.SetMusic({}, 0);
        music_ = {};
        return;
    }
    const PcmView pcm = Pcm(s);
    if (pcm.empty()) {
        mixer_.SetMusic({}, 0);
        music_ = {};
        return;
    }
    if (music_ == s && mixer_.musicPlaying()) {
        mixer_.SetMusicVolume(volume);
        return;
    }
    music_ = s;
    mixer_.SetMusic(pcm, volume);
}

bool SdlAudio::musicPlaying() const {
    return music_.valid() && mixer_.musicPlaying();
}

int SdlAudio::effectsPlaying() const {
    return mixer_.effectsPlaying();
}

}  // namespace engine
