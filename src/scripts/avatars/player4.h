#pragma once
#include "scripts/avatars/avatar.h"
#include "scripts/match/match_facts.h"

namespace game {

// The avatar of player slot 4.
class Player4 : public Avatar {
public:
    static constexpr const SlotInfo& kSlot = kSlots[3];
    Player4() : Avatar(kSlot) {}
};

}  // namespace game
