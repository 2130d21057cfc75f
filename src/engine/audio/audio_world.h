#pragma once
#include <vector>

namespace engine {

class AudioSource;
class AudioDevice;

// The scene's audio sources, kept in creation order, and what they ask of the device each frame.
class AudioWorld {
public:
    void Add(AudioSource* s) { sources_.push_back(s); }
    void Remove(AudioSource* s);
    const std::vector<AudioSource*>& sources() const { return sources_; }

    // Frame stage 7: plays the sounds whose objects woke up this frame and keeps the music in step.
    void Sync(AudioDevice* device);

private:
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
