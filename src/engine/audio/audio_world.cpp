#include "engine/audio/audio_world.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace engine {

void AudioWorld::Remove(AudioSource* s) {
    if (auto it = std::find(sources_.begin(), sources_.end(), s); it != sources_.end()) sources_.erase(it);
}

void AudioWorld::Sync(AudioDevice* device) {
    Sound music;
    float musicVolume = 1;
    for (AudioSource* s : sources_) {
        int plays = s->TakePendingPlays();
        if (s->music) {
            if (!music.valid() && s->enabled() && s->object().activeInTree() && s->clip.valid()) {
                music = s->clip;
                musicVolume = s->volume;
            }
            continue;
        }
        for (int i = 0; i < plays; ++i) {
            s->NotePlayed();
            if (device && s->clip.valid()) device->PlayEffect(s->clip, s->volume);
        }
    }
    if (device) device->SetMusic(music, musicVolume);
}

}  // namespace engine
