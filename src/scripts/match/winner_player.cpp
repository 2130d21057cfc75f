// Placeholder bodies: the referee's behaviour lands with its own change.
#include "scripts/match/winner_player.h"

namespace game {
void WinnerPlayer::OnStart() {}
void WinnerPlayer::OnUpdate(float) {}
void WinnerPlayer::restartmenu(int choice) { choicesur = choice; }
float WinnerPlayer::score(int slot) const {
    const float s[4] = {victoirej1, victoirej2, victoirej3, victoirej4};
    return slot >= 0 && slot < 4 ? s[slot] : 0.0f;
}
}  // namespace game
