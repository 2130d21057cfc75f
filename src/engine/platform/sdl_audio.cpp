#include "engine/platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kRate = 44100;

void Put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

PcmView View(const Mix_Chunk* chunk) {
    if (!chunk) return {};
    return {reinterpret_cast<const int16_t*>(chunk->abuf), chunk->alen / 4, 2};
}

}  // namespace

std::vector<unsigned char> MakeWav(const SoundData& sound) {
    std::vector<unsigned char> out;
    if (sound.sampleRate <= 0 || sound.channels < 1 || sound.channels > 2) return out;
    const size_t frames = sound.samples.size() / static_cast<size_t>(sound.channels);
    if (frames == 0) return out;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * static_cast<size_t>(sound.channels) * 2);
    const auto channels = static_cast<uint32_t>(sound.channels);
    const auto rate = static_cast<uint32_t>(sound.sampleRate);
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (size_t i = 0; i < frames * channels; ++i) Put16(out, static_cast<uint16_t>(sound.samples[i]));
    return out;
}

std::unique_ptr<SdlAudio> SdlAudio::Open(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("No audio device, the game runs silent: ") + SDL_GetError());
        return nullptr;
    }
    // Exactly this format, whatever the device: SDL converts behind us, and our mixer can rely on
    // stereo 16-bit frames at a known rate.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log.Warning(std::string("No audio device, the game runs silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(0);
    std::unique_ptr<SdlAudio> audio(new SdlAudio(log, kRate));
    Mix_HookMusic(&SdlAudio::Fill, audio.get());
    return audio;
}

void SdlAudio::Fill(void* self, unsigned char* stream, int bytes) {
    static_cast<SdlAudio*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(stream),
                                             static_cast<size_t>(bytes) / 4);
}

SdlAudio::~SdlAudio() {
    // The device stops asking before the samples it reads go away.
    Mix_HookMusic(nullptr, nullptr);
    mixer_.StopAll();
    for (auto& [id, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(Sound s) {
    if (!s.valid() || !library_) return nullptr;
    if (auto it = chunks_.find(s.id); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (const SoundData* data = library_->Get(s)) {
        std::vector<unsigned char> wav = MakeWav(*data);
        if (!wav.empty()) {
            // The mixer converts to the device's format and keeps its own copy of the samples.
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
            if (!chunk) log_.Warning("Cannot load the sound \"" + data->name + "\": " + Mix_GetError());
        }
    }
    chunks_.emplace(s.id, chunk);
    return chunk;
}

void SdlAudio::PlayEffect(Sound s, float volume) {
    mixer_.PlayEffect(View(Chunk(s)), volume);
}

void SdlAudio::SetMusic(Sound s, float volume) {
    Mix_Chunk* chunk = Chunk(s);
    if (!chunk) {
        mixer_.SetMusic({}, 0);
        music_ = {};
        return;
    }
    if (music_ == s && mixer_.musicPlaying()) {
        mixer_.SetMusicVolume(volume);
        return;
    }
    music_ = s;
    mixer_.SetMusic(View(chunk), volume);
}

bool SdlAudio::musicPlaying() const {
    return music_.valid() && mixer_.musicPlaying();
}

int SdlAudio::effectsPlaying() const {
    return mixer_.effectsPlaying();
}

}  // namespace engine
