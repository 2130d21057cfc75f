#pragma once
#include "scripts/avatars/avatar.h"
#include "scripts/match/match_facts.h"

namespace game {

// The avatar of player slot 3.
class Player3 : public Avatar {
public:
    static constexpr const SlotInfo& kSlot = kSlots[2];
    Player3() : Avatar(kSlot) {}
    using Avatar::death;  // public in this slot's class
};

}  // namespace game
