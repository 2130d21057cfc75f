#include "scripts/avatars/slot_avatars.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace game {

namespace {

template <size_t... I>
Avatar* FindByIndex(const engine::Scene& scene, int index, std::index_sequence<I...>) {
    Avatar* found = nullptr;
    (void)((static_cast<int>(I) == index && (found = scene.FindActive<SlotClass<I>>(), true)) || ...);
    return found;
}

template <size_t... I>
Avatar* AddByIndex(engine::Object& o, int index, std::index_sequence<I...>) {
    Avatar* added = nullptr;
    (void)((static_cast<int>(I) == index && (added = &o.AddScript<SlotClass<I>>(), true)) || ...);
    return added;
}

constexpr auto kIndices = std::make_index_sequence<kSlotCount>{};

}  // namespace

Avatar* Avatar::FindActiveSlot(const engine::Scene& scene, int index) {
    return FindByIndex(scene, index, kIndices);
}

SlotAvatars FindSlotAvatars(const engine::Scene& scene) {
    SlotAvatars all{};
    for (int i = 0; i < kSlotCount; ++i) all[static_cast<size_t>(i)] = Avatar::FindActiveSlot(scene, i);
    return all;
}

Avatar* AddSlotAvatar(engine::Object& o, int index) {
    return AddByIndex(o, index, kIndices);
}

}  // namespace game
