#include "engine/audio/audio_source.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void AudioSource::OnAttach() {
    scene().render().audioSources.push_back(this);
    if (object().activeInTree()) ++pendingPlays_;
}
void AudioSource::OnDetach() {
    RenderWorld::Remove(scene().render().audioSources, this);
}

void AudioSource::OnActiveChanged(bool activeInTree) {
    // Every wake-up plays, so switching off and on within a frame replays the sound.
    if (activeInTree) ++pendingPlays_;
}

}  // namespace engine
