#include "scripts/trail/particlesystem.h"

#include "engine/core/scene.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/hud/move_text.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/test.h"

namespace game {

namespace {

constexpr float kPace = 0.05f;  // seconds between segments

template <class T>
T* IfActive(T* a) {
    return a && a->object().activeInTree() ? a : nullptr;
}

}  // namespace

void Particlesystem::OnStart() {
    player1 = FindSlotAvatar<0>(scene());
    player2 = FindSlotAvatar<1>(scene());
    player3 = FindSlotAvatar<2>(scene());
    player4 = FindSlotAvatar<3>(scene());
}

Avatar* Particlesystem::Slot(int index) const {
    return SlotAt({player1, player2, player3, player4}, index);
}

void Particlesystem::OnUpdate(float dt) {
    // A frame either counts or drops a segment, never both; the count restarts from 0.
    if (Timerinstantiate < kPace) {
        Timerinstantiate += dt;
        return;
    }
    const int own = SlotIndexOfNumber(player);
    Avatar* owner = Slot(own);
    if (!owner || !gO) return;
    if (owner->move && owner->move->all) return;
    if (owner->Pausem) return;
    // A dead player's hidden body must not leave invisible lethal segments behind.
    if (owner->winner && owner->winner->isDeath[static_cast<size_t>(own)]) return;

    // A round dot looks the same at any angle; upright, a software renderer copies it straight
    // instead of rotating it, several times cheaper.
    engine::Object& copy = scene().Instantiate(*gO, object().position(), 0.0f);
    clone = copy.handle();
    auto& segment = copy.AddScript<test>();
    segment.player = static_cast<float>(player);
    segment.SetPlayers(IfActive(player1), IfActive(player2), IfActive(player3), IfActive(player4));
    Timerinstantiate = 0;
}

}  // namespace game
