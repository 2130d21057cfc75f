#include "scripts/hud/match_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/session_values.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scripts/frontend/skin_player.h"
#include "scripts/match/keys.h"
#include "scripts/match/seats.h"
#include "scripts/match/standings.h"
#include "scripts/match/winner_player.h"

namespace game {
namespace {

std::string SlotName(int slot) {
    return "J" + std::to_string(slot + 1);
}

// Who plays each slot: the skin, and whether a person or which computer plays it.
Standings::Lineup LineupOf(const SkinPlayer* skin, const engine::PrefsStore& prefs) {
    Standings::Lineup l{};
    for (int i = 0; i < 4; ++i) {
        const int skinNumber = skin ? SkinNumberOf(skin->skinOf(i)) : 0;
        const int level = seats::LevelOf(prefs.Get(seats::kSeatKey[i]));
        l[static_cast<size_t>(i)] = skinNumber == 0 ? 0 : skinNumber + 100 * level;
    }
    return l;
}

// The level of the computer that plays a slot, 0 for a person: seated by the command line for this
// run (which comes first), or chosen beside its circle.
int ComputerLevel(const engine::PrefsStore& prefs, const engine::SessionValues& session, int slot) {
    const int commandLine = std::clamp(session.Get(seats::kCommandLineComputer[slot]), 0, seats::kLevels);
    return commandLine > 0 ? commandLine : std::clamp(prefs.Get(seats::kSeatKey[slot]), 0, seats::kLevels);
}

}  // namespace

std::string MatchResults::WinnerWords(const std::array<bool, 4>& winners) {
    int count = 0, only = -1;
    for (int i = 0; i < 4; ++i)
        if (winners[static_cast<size_t>(i)]) {
            ++count;
            only = i;
        }
    if (count == 0) return "";
    if (count == 1) return SlotName(only) + " gagne !";
    std::string s = "Égalité : ";
    int written = 0;
    for (int i = 0; i < 4; ++i) {
        if (!winners[static_cast<size_t>(i)]) continue;
        if (written > 0) s += written == count - 1 ? " et " : ", ";
        s += SlotName(i);
        ++written;
    }
    return s;
}

std::string MatchResults::WinsWords(int n) {
    return std::to_string(n) + (n > 1 ? " victoires" : " victoire");
}

void MatchResults::OnStart() {
    // A new line-up starts its count even before its first match ends.
    Standings standings(scene().engine().session());
    standings.Follow(LineupOf(skin, prefs()));
}

void MatchResults::OnUpdate(float) {
    if (!referee) return;
    if (!referee->winner) {
        counted = false;
        return;
    }
    if (counted) return;
    counted = true;
    Show();
}

void MatchResults::Show() {
    Standings standings(scene().engine().session());
    standings.Follow(LineupOf(skin, prefs()));

    std::array<bool, 4> present{}, best{};
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        present[k] = skin && skin->skinOf(i) != 0.0f;
        shown += present[k] ? 1 : 0;
    }
    // The winners are the winner marks' slots among those who play.
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        best[k] = present[k];
        for (int j = 0; j < 4; ++j)
            if (j != i && referee->score(i) < referee->score(j)) best[k] = false;
        if (best[k]) standings.AddWin(i);
    }

    bool anyWinner = false;
    for (bool b : best) anyWinner = anyWinner || b;
    if (winnerText) {
        winnerText->SetText(WinnerWords(best));
        winnerText->color = anyWinner ? winnerColour : engine::Color::White();
    }

    const bool flagMode = prefs().GetFloat(keys::kPlayerScriptMode) == modes::kFlag;
    int column = 0;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        if (columns[k]) columns[k]->SetActive(present[k]);
        if (!present[k]) continue;
        if (columns[k]) {
            if (auto* rt = columns[k]->GetComponent<engine::RectTransform>()) {
                const float x =
                    (static_cast<float>(column) - static_cast<float>(shown - 1) * 0.5f) * columnSpacing;
                rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
            }
        }
        ++column;
        char score[32];
        std::snprintf(score, sizeof score, flagMode ? "%.1f" : "%.0f",
                      static_cast<double>(referee->score(i)));
        if (names[k]) {
            names[k]->SetText(SlotName(i));
            names[k]->color = colours[k];
        }
        if (scores[k]) {
            scores[k]->SetText(score);
            scores[k]->color = colours[k];
        }
        if (wins[k]) wins[k]->SetText(WinsWords(standings.wins(i)));
        if (who[k]) {
            const int level = ComputerLevel(prefs(), scene().engine().session(), i);
            who[k]->SetText(level > 0 ? seats::kSeatText[level] : "");
        }
    }
}

}  // namespace game
