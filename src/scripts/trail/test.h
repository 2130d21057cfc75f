#pragma once
#include <array>

#include "engine/core/script.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/match/match_facts.h"

namespace game {

class Avatar;
class Player1re;
class Player2re;
class Player3;
class Player4;

// One trail segment: marks the avatars that enter it as hit, spares its owner while it is fresh,
// and removes itself once old or once its owner is dead.
class test : public engine::Script {
private:
    float timer = 0;  // age, counted only while the match runs
    std::array<Avatar*, kSlotCount> slots_{};
    Avatar* first_ = nullptr;  // the first of them: its pause stops the ageing
    // The owner's index, worked out again only when `player` is written.
    float ownNumber_ = 0;
    int own_ = kNoSlot;
    engine::CachedPref<float> skins_[4];  // each slot's skin, read every frame

public:
    float player = 0;  // the owner's slot, 1..4, set by the emitter

    // The emitter hands the active avatars over at creation, so the segment never depends on
    // when its start-up runs relative to its first contacts. Start-up looks them up again.
    void SetPlayers(Player1re* p1, Player2re* p2, Player3* p3, Player4* p4);
    float age() const { return timer; }

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    Avatar* Slot(int index) const;  // slot index 0..3; none outside
};

}  // namespace game
