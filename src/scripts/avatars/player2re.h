#pragma once
#include "scripts/avatars/avatar.h"

namespace game {

// The avatar of player slot 2.
class Player2re : public Avatar {
public:
    static const SlotInfo kSlot;
    Player2re() : Avatar(kSlot) {}
};

}  // namespace game
