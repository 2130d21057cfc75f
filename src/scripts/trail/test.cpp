#include "scripts/trail/test.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/avatars/player1re.h"
#include "scripts/avatars/player2re.h"
#include "scripts/avatars/player3.h"
#include "scripts/avatars/player4.h"
#include "scripts/match/keys.h"
#include "scripts/match/winner_player.h"

namespace game {

namespace {

constexpr float kLifetime = 2.5f;
constexpr float kOwnGrace = 0.5f;  // the owner's fresh segments lie right behind it

}  // namespace

void test::SetPlayers(Player1re* p1, Player2re* p2, Player3* p3, Player4* p4) {
    player1 = p1;
    player2 = p2;
    player3 = p3;
    player4 = p4;
}

void test::OnStart() {
    // An avatar inactive now (a slot that does not play) stays none.
    SetPlayers(scene().FindActive<Player1re>(), scene().FindActive<Player2re>(),
               scene().FindActive<Player3>(), scene().FindActive<Player4>());
}

Avatar* test::Slot(int j) const {
    return AvatarOfSlot(j, player1, player2, player3, player4);
}

void test::OnUpdate(float dt) {
    if (timer < kLifetime) {
        Avatar* first = player1   ? static_cast<Avatar*>(player1)
                        : player2 ? static_cast<Avatar*>(player2)
                        : player3 ? static_cast<Avatar*>(player3)
                                  : static_cast<Avatar*>(player4);
        if (first && !first->Pausem) timer += dt;
    } else {
        scene().Destroy(object());
    }
    for (int j = 1; j <= 4; ++j) {
        // The skin comes first: the avatar of a slot that does not play is never consulted.
        if (prefs().GetFloat(keys::kNumSkin[j - 1]) == 0.0f) continue;
        Avatar* a = Slot(j);
        if (a && a->winner && a->winner->isDeath[static_cast<size_t>(j - 1)] &&
            player == static_cast<float>(j))
            scene().Destroy(object());
    }
}

void test::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.object().tag();
    for (int j = 1; j <= 4; ++j) {
        if (tag != tags::kPlayerTron[j - 1]) continue;
        Avatar* a = Slot(j);
        if (!a) continue;
        if (player != static_cast<float>(j) || timer > kOwnGrace) a->traildeath = true;
    }
}

}  // namespace game
