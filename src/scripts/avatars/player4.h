#pragma once
#include "scripts/avatars/avatar.h"

namespace game {

// The avatar of player slot 4.
class Player4 : public Avatar {
public:
    static const SlotInfo kSlot;
    Player4() : Avatar(kSlot) {}
};

}  // namespace game
