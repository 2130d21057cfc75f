#pragma once
#include "scripts/avatars/avatar.h"

namespace game {

// The avatar of player slot 1.
class Player1re : public Avatar {
public:
    static const SlotInfo kSlot;
    Player1re() : Avatar(kSlot) {}
};

}  // namespace game
