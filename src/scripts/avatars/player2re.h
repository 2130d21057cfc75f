#pragma once
#include "scripts/avatars/avatar.h"
#include "scripts/match/match_facts.h"

namespace game {

// The avatar of player slot 2.
class Player2re : public Avatar {
public:
    static constexpr const SlotInfo& kSlot = kSlots[1];
    Player2re() : Avatar(kSlot) {}
};

}  // namespace game
