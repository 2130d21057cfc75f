#include "engine/audio/sound.h"

namespace engine {

Sound SoundLibrary::Register(SoundData data) {
    data_.push_back(std::move(data));
    return Sound{static_cast<uint16_t>(data_.size())};
}

Sound SoundLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < data_.size(); ++i)
        if (data_[i].name == name) return Sound{static_cast<uint16_t>(i + 1)};
    return {};
}

const SoundData* SoundLibrary::Get(Sound s) const {
    if (s.id == 0 || s.id > data_.size()) return nullptr;
    return &data_[s.id - 1];
}

}  // namespace engine
