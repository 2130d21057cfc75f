#pragma once
#include "engine/core/object.h"
#include "engine/core/script.h"

namespace game {

class Avatar;
class Player1re;
class Player2re;
class Player3;
class Player4;

// Drops a lethal trail segment at its own position every 0.05 s while its player is in play.
// The scene places one per slot, following that slot's avatar.
class Particlesystem : public engine::Script {
public:
    engine::Object* gO = nullptr;  // scene: the segment template

private:
    engine::ObjectHandle clone;  // the newest segment; the scene owns it
    float timer = 0;             // unused
    float Timerinstantiate = 0;
    Player1re* player1 = nullptr;
    Player2re* player2 = nullptr;
    Player3* player3 = nullptr;
    Player4* player4 = nullptr;

public:
    int player = 0;  // scene: the slot, 1..4

    void OnStart() override;
    void OnUpdate(float dt) override;

private:
    Avatar* Slot(int index) const;  // slot index 0..3; none outside
};

}  // namespace game
