#pragma once
#include <memory>
#include "engine/audio/sound.h"
#include "engine/core/component.h"

namespace engine {

// A sound object's settings, read each time it plays: each may change at any time.
struct AudioSourceDef {
    Sound clip;
    bool music = false;
    float volume = 1.0f;

    bool operator==(const AudioSourceDef&) const = default;
};

// A sound object: its effect plays each time the object becomes active; as music it loops while
// the object is active.
class AudioSource : public Component, public AudioSourceDef {
public:
    AudioSource() = default;
    explicit AudioSource(const AudioSourceDef& def) : AudioSourceDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<AudioSourceDef>(*this); }

    // Activations not yet played; the render world drains it once per frame.
    int pendingPlays() const { return pendingPlays_; }
    int TakePendingPlays() {
        int n = pendingPlays_;
        pendingPlays_ = 0;
        return n;
    }
    // How often the effect has been played in all, for tests.
    int playCount() const { return playCount_; }
    void NotePlayed() { ++playCount_; }

protected:
    void OnAttach() override;
    void OnDetach() override;
    void OnActiveChanged(bool activeInTree) override;

private:
    int pendingPlays_ = 0;
    int playCount_ = 0;
};

}  // namespace engine
