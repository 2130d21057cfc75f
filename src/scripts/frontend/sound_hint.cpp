#include "scripts/frontend/sound_hint.h"

#include "engine/prefs/prefs_store.h"
#include "scripts/match/keys.h"

namespace game {

void SoundHint::OnUpdate(float) {
    if (!hint) return;
    const bool off = prefs().Get(keys::kSon) != 1 && prefs().Get(keys::kMusic) != 1;
    hint->SetActive(neverChosen && off);
}

}  // namespace game
