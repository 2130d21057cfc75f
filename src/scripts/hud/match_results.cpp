#include "scripts/hud/match_results.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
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

std::string Hex(const engine::Color& c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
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

}  // namespace

std::string MatchResults::WinnerWords(const std::array<bool, 4>& winners,
                                      const std::array<engine::Color, 4>& colours) {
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
        s += "<color=#" + Hex(colours[static_cast<size_t>(i)]) + ">" + SlotName(i) + "</color>";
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

    int winners = 0, only = 0;
    for (int i = 0; i < 4; ++i)
        if (best[static_cast<size_t>(i)]) {
            ++winners;
            only = i;
        }
    if (winnerText) {
        winnerText->richText = true;
        winnerText->SetText(WinnerWords(best, colours));
        winnerText->color = winners == 1 ? colours[static_cast<size_t>(only)] : engine::Color::White();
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
    }
}

}  // namespace game
