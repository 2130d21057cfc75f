#include "scripts/hud/gesture_tip.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/match/match_facts.h"

namespace game {

void GestureTip::OnStart() {
    gesturesSeen = scene().engine().systemGestures();
    if (card) card->SetActive(false);
}

void GestureTip::OnUpdate(float) {
    if (!card || !pause) return;
    const uint32_t gestures = scene().engine().systemGestures();
    if (gestures != gesturesSeen) {
        gesturesSeen = gestures;
        // The pause menu opens in its own step, this frame or the next; a gesture that paused
        // nothing (the match is won) shows no card.
        if (prefs().Get(keys::kGestureTip) == 0) waitForPause = 2;
    }
    if (waitForPause > 0) {
        --waitForPause;
        if (pause->paused()) {
            waitForPause = 0;
            shown = true;
            card->SetActive(true);
            prefs().Set(keys::kGestureTip, 1);
        }
    }
    if (shown && !pause->paused()) {
        shown = false;
        card->SetActive(false);
    }
}

}  // namespace game
