#pragma once
#include "scripts/avatars/avatar.h"

namespace game {

// The avatar of player slot 3.
class Player3 : public Avatar {
public:
    static const SlotInfo kSlot;
    Player3() : Avatar(kSlot) {}
    using Avatar::death;  // public in this slot's class
};

}  // namespace game
