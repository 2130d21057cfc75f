#include "scripts/hud/rule_card.h"

#include "engine/prefs/prefs_store.h"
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
    Place(true);
    prefs().Set(seen, 1);
}

void RuleCard::OnUpdate(float dt) {
    if (!shown) return;
    const bool paused = pausePanel && pausePanel->activeSelf();
    Place(!paused);
    if (paused || (banner && banner->all)) return;
    after += dt;
    if (after >= linger) Hide();
}

void RuleCard::Place(bool visible) {
    if (cards[0]) cards[0]->SetActive(visible && near);
    if (cards[1]) cards[1]->SetActive(visible && far);
}

void RuleCard::Hide() {
    Place(false);
    shown = false;
}

}  // namespace game
