#pragma once
// Which class plays each slot, and the ways from a slot to its avatar.
#include <array>
#include <tuple>
#include <utility>

#include "scripts/avatars/player1re.h"
#include "scripts/avatars/player2re.h"
#include "scripts/avatars/player3.h"
#include "scripts/avatars/player4.h"
#include "scripts/match/match_facts.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

// By slot index 0..3.
using SlotClasses = std::tuple<Player1re, Player2re, Player3, Player4>;
static_assert(std::tuple_size_v<SlotClasses> == kSlotCount);
template <size_t Index>
using SlotClass = std::tuple_element_t<Index, SlotClasses>;

// The slot's avatar as its own class, for the scripts that keep one reference per slot.
template <size_t Index>
SlotClass<Index>* FindSlotAvatar(const engine::Scene& scene) {
    return static_cast<SlotClass<Index>*>(Avatar::FindActiveSlot(scene, static_cast<int>(Index)));
}

// The four found at once; an inactive avatar is none.
using SlotAvatars = std::array<Avatar*, kSlotCount>;
SlotAvatars FindSlotAvatars(const engine::Scene& scene);

// One of four references kept by slot index; none for an index outside 0..3.
inline Avatar* SlotAt(const SlotAvatars& avatars, int index) {
    return IsSlotIndex(index) ? avatars[static_cast<size_t>(index)] : nullptr;
}

// Scene building: attaches the avatar class of slot `index` to `o`; nothing for an index outside 0..3.
Avatar* AddSlotAvatar(engine::Object& o, int index);

}  // namespace game
