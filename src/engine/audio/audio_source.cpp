#include "engine/audio/audio_source.h"

#include "engine/audio/audio_world.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

void AudioSource::OnAttach() {
    scene().audio().Add(this);
    if (object().activeInTree()) ++pendingPlays_;
}
void AudioSource::OnDetach() {
    scene().audio().Remove(this);
}

void AudioSource::OnActiveChanged(bool activeInTree) {
    // Every wake-up plays, so switching off and on within a frame replays the sound. Switching off
    // drops what had not been heard yet: an object built and at once switched off stays silent.
    if (activeInTree)
        ++pendingPlays_;
    else
        pendingPlays_ = 0;
}

}  // namespace engine
