#include "scripts/match/standings.h"

#include "engine/core/session_values.h"

namespace game {
namespace {

constexpr const char* kLineup[4] = {"cc.standings.lineup1", "cc.standings.lineup2", "cc.standings.lineup3",
                                    "cc.standings.lineup4"};
constexpr const char* kWins[4] = {"cc.standings.wins1", "cc.standings.wins2", "cc.standings.wins3",
                                  "cc.standings.wins4"};

}  // namespace

void Standings::Follow(const Lineup& lineup) {
    bool same = true;
    for (int i = 0; i < 4; ++i) same = same && values_.Get(kLineup[i]) == lineup[static_cast<size_t>(i)];
    if (same) return;
    for (int i = 0; i < 4; ++i) {
        values_.Set(kLineup[i], lineup[static_cast<size_t>(i)]);
        values_.Set(kWins[i], 0);
    }
}

void Standings::AddWin(int slot) {
    if (slot >= 0 && slot < 4) values_.Set(kWins[slot], values_.Get(kWins[slot]) + 1);
}

int Standings::wins(int slot) const {
    return slot >= 0 && slot < 4 ? values_.Get(kWins[slot]) : 0;
}

}  // namespace game
