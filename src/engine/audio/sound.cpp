#include "engine/audio/sound.h"

#include <chrono>
#include <system_error>

namespace engine {

Sound SoundLibrary::Register(SoundData data) {
    data_.push_back({std::move(data), {}, {}});
    return Sound{static_cast<uint16_t>(data_.size())};
}

namespace {

// The browser build has no threads: there a held sound is made when first asked for.
#ifdef __EMSCRIPTEN__
constexpr bool kWorkers = false;
#else
constexpr bool kWorkers = true;
#endif

void StartWorker(std::function<std::vector<int16_t>()>& make, std::future<std::vector<int16_t>>& pending) {
    if (!kWorkers || !make) return;
    try {
        pending = std::async(std::launch::async, make);
        make = nullptr;
    } catch (const std::system_error&) {
        // No thread to be had: made at first use instead.
    }
}

}  // namespace

Sound SoundLibrary::RegisterMade(SoundData data, std::function<std::vector<int16_t>()> make) {
    Entry e{std::move(data), std::move(make), {}};
    if (started_) StartWorker(e.make, e.pending);
    data_.push_back(std::move(e));
    return Sound{static_cast<uint16_t>(data_.size())};
}

void SoundLibrary::StartMaking() {
    if (started_) return;
    started_ = true;
    for (Entry& e : data_) StartWorker(e.make, e.pending);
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
    if (e.pending.valid()) return e.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    // Held for a worker that is still to come: made in Get, it would hold up the caller.
    return !(e.make && kWorkers && !started_);
}

}  // namespace engine
