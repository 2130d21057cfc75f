#include "scripts/hud/rule_card.h"

#include "engine/prefs/prefs_store.h"
#include "engine/ui/rect_transform.h"
#include "scripts/hud/move_text.h"
#include "scripts/match/match_facts.h"

namespace game {

void RuleCard::OnStart() {
    Hide();
    const int mode = ModeNumberOf(prefs().Get(keys::kPlayerScriptMode));
    if (mode == 0) return;
    const engine::IntKey& seen = keys::kRulesSeen[mode - 1];
    if (prefs().Get(seen) == 1) return;
    auto plays = [this](int slot) { return prefs().Get(kSlots[static_cast<size_t>(slot)].skinKey) != 0.0f; };
    near = plays(0) || plays(1);
    far = plays(2) || plays(3);
    if (!near && !far) return;
    shown = true;
    Place(true, true);
    prefs().Set(seen, 1);
}

void RuleCard::OnUpdate(float dt) {
    if (!shown) return;
    const bool paused = pausePanel && pausePanel->activeSelf();
    const bool running = banner && banner->all;
    Place(!paused, running);
    if (paused || running) return;
    after += dt;
    if (after >= linger) Hide();
}

void RuleCard::Place(bool visible, bool bannerRunning) {
    // While the banner runs the sticks do nothing yet, so a card may lie over them.
    if (cards[0]) cards[0]->SetActive(visible && near && (bannerRunning || !CoversAStick(*cards[0])));
    if (cards[1]) cards[1]->SetActive(visible && far && (bannerRunning || !CoversAStick(*cards[1])));
}

bool RuleCard::CoversAStick(const engine::Object& card) const {
    const auto* cardRect = card.GetComponent<engine::RectTransform>();
    if (!cardRect) return false;
    const engine::Rect at = cardRect->WorldBounds();
    for (const engine::Object* stick : sticks) {
        if (!stick || !stick->activeInTree()) continue;
        const auto* r = stick->GetComponent<engine::RectTransform>();
        if (r && r->WorldBounds().Overlaps(at)) return true;
    }
    return false;
}

void RuleCard::Hide() {
    Place(false, true);
    shown = false;
}

}  // namespace game
