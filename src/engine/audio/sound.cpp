#include "engine/audio/sound.h"

#include <chrono>
#include <system_error>

namespace engine {

Sound SoundLibrary::Register(SoundData data) {
    data_.push_back({std::move(data), {}, {}});
    return Sound{static_cast<uint16_t>(data_.size())};
}

Sound SoundLibrary::RegisterMade(SoundData data, std::function<std::vector<int16_t>()> make) {
    Entry e{std::move(data), std::move(make), {}};
#ifndef __EMSCRIPTEN__
    // The browser build has no threads: there the sound is made when first asked for.
    try {
        e.pending = std::async(std::launch::async, e.make);
        e.make = nullptr;
    } catch (const std::system_error&) {
        // No thread to be had: made at first use instead.
    }
#endif
    data_.push_back(std::move(e));
    return Sound{static_cast<uint16_t>(data_.size())};
}

Sound SoundLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < data_.size(); ++i)
        if (data_[i].data.name == name) return Sound{static_cast<uint16_t>(i + 1)};
    return {};
}

const SoundData* SoundLibrary::Get(Sound s) const {
    if (s.id == 0 || s.id > data_.size()) return nullptr;
    Entry& e = data_[s.id - 1];
    if (e.pending.valid()) e.data.samples = e.pending.get();
    if (e.make) {
        e.data.samples = e.make();
        e.make = nullptr;
    }
    return &e.data;
}

bool SoundLibrary::Ready(Sound s) const {
    if (s.id == 0 || s.id > data_.size()) return true;
    const Entry& e = data_[s.id - 1];
    return !e.pending.valid() || e.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace engine
