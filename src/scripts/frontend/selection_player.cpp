#include "scripts/frontend/selection_player.h"

#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "scripts/match/match_facts.h"

namespace game {

namespace {
// How far right the return button steps aside while the start button is hidden, in pixels.
constexpr float kReturnAside = 150.0f;
}  // namespace

float& SelectionPlayer::numskin(int i) {
    switch (i) {
        case 0:
            return numskinp1;
        case 1:
            return numskinp2;
        case 2:
            return numskinp3;
        default:
            return numskinp4;
    }
}

void SelectionPlayer::OnStart() {
    if (buttonreturn2) butonreturnstartpos = buttonreturn2->position();
}

void SelectionPlayer::OnUpdate(float) {
    int ready = 0;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        how[k] = numskin(i) != 0.0f && pose[k] ? 1 : 0;
        ready += how[k];
    }
    const bool canStart = ready >= 2;
    if (buttonreturn2) {
        engine::Vec3 p = buttonreturn2->position();
        p.x = butonreturnstartpos.x + (canStart ? 0.0f : kReturnAside);
        buttonreturn2->SetPosition(p);
    }
    if (StartButton) StartButton->object().SetActive(canStart);
    // Stored on every ready frame; with fewer than two the last stored choice stays.
    if (canStart)
        for (int i = 0; i < 4; ++i) prefs().SetFloat(keys::kNumSkin[i], numskin(i));
}

}  // namespace game
