#include "scripts/frontend/match_length_choice.h"

#include "engine/prefs/prefs_store.h"
#include "engine/ui/label.h"
#include "scripts/match/match_facts.h"

namespace game {

void MatchLengthChoice::OnStart() {
    Show(MatchPointsOf(prefs().Get(keys::kMatchPoints)));
}

void MatchLengthChoice::OnUpdate(float) {
    if (pending == 0) return;
    const int points = MatchPointsOf(pending);
    // Only a length the screen offers is kept; anything else a handler could be given is no choice.
    if (points == pending) {
        prefs().Set(keys::kMatchPoints, points);
        if (click && prefs().Get(keys::kSon) == 1) {
            click->SetActive(false);
            click->SetActive(true);
        }
        Show(points);
    }
    pending = 0;
}

void MatchLengthChoice::Show(int points) {
    shown = points;
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) marks[i]->SetActive(kMatchLengths[i] == points);
    for (size_t m = 0; m < ruleTitles.size(); ++m)
        if (ruleTitles[m])
            ruleTitles[m]->SetText(std::string(modes::kNames[m]) + " : " + PointsToWinWords(points));
}

}  // namespace game
