#include "engine/render/render_world.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_animator.h"
#include "engine/render/trail_renderer.h"

namespace engine {

void RenderWorld::Advance(float dt, double now) {
    for (TrailRenderer* t : trails) t->Advance(now);
    for (ParticleEmitter* p : particles)
        if (p->object().activeInTree()) p->Advance(dt, rng);
    for (SpriteAnimator* a : animators) a->Advance(dt);
}

void RenderWorld::SyncAudio(AudioDevice* device) {
    Sound music;
    float musicVolume = 1;
    for (AudioSource* s : audioSources) {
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
