#include "scripts/trail/test.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"

namespace game {

namespace {

constexpr float kLifetime = 2.5f;
constexpr float kOwnGrace = 0.5f;  // the owner's fresh segments lie right behind it

}  // namespace

void test::SetPlayers(Player1re* p1, Player2re* p2, Player3* p3, Player4* p4) {
    slots_ = {p1, p2, p3, p4};
    first_ = p1   ? static_cast<Avatar*>(p1)
             : p2 ? static_cast<Avatar*>(p2)
             : p3 ? static_cast<Avatar*>(p3)
                  : p4;
}

void test::OnStart() {
    for (int i = 0; i < kSlotCount; ++i) skins_[i] = engine::CachedPref<float>(prefs(), keys::kNumSkin[i]);
    // An avatar inactive now (a slot that does not play) stays none.
    SetPlayers(FindSlotAvatar<0>(scene()), FindSlotAvatar<1>(scene()), FindSlotAvatar<2>(scene()),
               FindSlotAvatar<3>(scene()));
}

Avatar* test::Slot(int index) const {
    return SlotAt(slots_, index);
}

void test::OnUpdate(float dt) {
    // Every live segment runs this each frame: only what the rules need, nothing looked up twice.
    if (timer < kLifetime) {
        if (first_ && !first_->Pausem) timer += dt;
    } else {
        scene().Destroy(object());
    }
    if (player != ownNumber_) {
        ownNumber_ = player;
        own_ = SlotIndexOfNumber(player);
    }
    // Only the owner's death removes it. The skin comes first: the avatar of a slot that does not
    // play is never consulted.
    const int own = own_;
    if (IsSlotIndex(own) && skins_[own].Get() != 0.0f) {
        Avatar* a = slots_[static_cast<size_t>(own)];
        if (a && a->winner && a->winner->isDeath[static_cast<size_t>(own)]) scene().Destroy(object());
    }
}

void test::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.object().tag();
    const int own = SlotIndexOfNumber(player);
    for (int i = 0; i < kSlotCount; ++i) {
        if (tag != tags::kPlayerTron[i]) continue;
        Avatar* a = Slot(i);
        if (!a) continue;
        if (own != i || timer > kOwnGrace) a->traildeath = true;
    }
}

}  // namespace game
