#pragma once
#include "scripts/avatars/avatar.h"
#include "scripts/match/match_facts.h"

namespace game {

// The avatar of player slot 1.
class Player1re : public Avatar {
public:
    static constexpr const SlotInfo& kSlot = kSlots[0];
    Player1re() : Avatar(kSlot) {}
};

}  // namespace game
