#include "scripts/match/cup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/session_values.h"
#include "scripts/match/match_facts.h"

namespace game {
namespace {

constexpr const char* kStage = "cc.cup.stage";
constexpr const char* kRecorded = "cc.cup.recorded";  // the stage whose match has been counted
// Per slot, with the slot's number after the name. Fractions are kept in tenths.
constexpr const char* kSkin = "cc.cup.skin";
constexpr const char* kWins = "cc.cup.wins";
constexpr const char* kPoints = "cc.cup.points";
constexpr const char* kFalls = "cc.cup.falls";
constexpr const char* kTrail = "cc.cup.trail";
constexpr const char* kCarry = "cc.cup.carry";
constexpr const char* kPerSlot[] = {kSkin, kWins, kPoints, kFalls, kTrail, kCarry};

constexpr float kModes[Cup::kMatches] = {modes::kPush, modes::kTrail, modes::kFlag};
constexpr const char* kScenes[Cup::kMatches] = {scenes::kRumble, scenes::kModeTron, scenes::kBomb};

// A measure in tenths, never past what an int holds: an evening has no 200-million-second carry,
// but a clock that jumped must not wrap a record into a negative one.
int Tenths(float v) {
    if (!(v > 0)) return 0;
    const double t = std::nearbyint(static_cast<double>(v) * 10.0);
    return t >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(t);
}

}  // namespace

int Cup::Get(const char* key, int slot) const {
    return IsSlotIndex(slot) ? values_.Get(std::string(key) + std::to_string(slot + 1)) : 0;
}

void Cup::Set(const char* key, int slot, int value) {
    if (IsSlotIndex(slot)) values_.Set(std::string(key) + std::to_string(slot + 1), value);
}

void Cup::Start(const std::array<float, 4>& skins) {
    values_.Set(kStage, 1);
    values_.Set(kRecorded, 0);
    for (int i = 0; i < kSlotCount; ++i) {
        for (const char* key : kPerSlot) Set(key, i, 0);
        const float s = skins[static_cast<size_t>(i)];
        Set(kSkin, i, s >= 1 && s <= 10 ? static_cast<int>(s) : 0);
    }
}

void Cup::Leave() {
    if (values_.Get(kStage) != 0) values_.Set(kStage, 0);
}

int Cup::stage() const {
    const int s = values_.Get(kStage);
    return s >= 0 && s <= kDone ? s : 0;
}

float Cup::ModeOf(int stage) {
    return stage >= 1 && stage <= kMatches ? kModes[stage - 1] : 0.0f;
}

const char* Cup::SceneOf(int stage) {
    return stage >= 1 && stage <= kMatches ? kScenes[stage - 1] : nullptr;
}

bool Cup::recorded() const {
    return playing() && values_.Get(kRecorded) == stage();
}

void Cup::Record(const std::array<float, 4>& scores) {
    if (!playing() || recorded()) return;
    values_.Set(kRecorded, stage());
    for (int i = 0; i < kSlotCount; ++i) {
        if (!plays(i)) continue;
        const float mine = scores[static_cast<size_t>(i)];
        bool best = true;
        for (int j = 0; j < kSlotCount; ++j)
            if (plays(j) && scores[static_cast<size_t>(j)] > mine) best = false;
        if (best) Set(kWins, i, wins(i) + 1);
        const int tenths = Tenths(mine);
        Set(kPoints, i, Get(kPoints, i) > INT_MAX - tenths ? INT_MAX : Get(kPoints, i) + tenths);
    }
}

void Cup::Advance() {
    if (recorded()) values_.Set(kStage, stage() + 1);
}

void Cup::AddFall(int slot) {
    if (playing() && plays(slot) && falls(slot) < INT_MAX) Set(kFalls, slot, falls(slot) + 1);
}

void Cup::KeepTrail(int slot, float metres) {
    if (playing() && plays(slot) && Tenths(metres) > Get(kTrail, slot)) Set(kTrail, slot, Tenths(metres));
}

void Cup::KeepCarry(int slot, float seconds) {
    if (playing() && plays(slot) && Tenths(seconds) > Get(kCarry, slot)) Set(kCarry, slot, Tenths(seconds));
}

bool Cup::plays(int slot) const {
    return skin(slot) != 0;
}
int Cup::skin(int slot) const {
    return Get(kSkin, slot);
}
int Cup::wins(int slot) const {
    return Get(kWins, slot);
}
float Cup::points(int slot) const {
    return static_cast<float>(Get(kPoints, slot)) / 10.0f;
}
int Cup::falls(int slot) const {
    return Get(kFalls, slot);
}
float Cup::trail(int slot) const {
    return static_cast<float>(Get(kTrail, slot)) / 10.0f;
}
float Cup::carry(int slot) const {
    return static_cast<float>(Get(kCarry, slot)) / 10.0f;
}

std::vector<Cup::Place> Cup::Ranking() const {
    std::vector<int> slots;
    for (int i = 0; i < kSlotCount; ++i)
        if (plays(i)) slots.push_back(i);
    // Points compared in the tenths they are kept in, so that two totals that read the same tie.
    auto better = [this](int a, int b) {
        if (wins(a) != wins(b)) return wins(a) > wins(b);
        return Get(kPoints, a) > Get(kPoints, b);
    };
    std::stable_sort(slots.begin(), slots.end(), better);
    std::vector<Place> out;
    for (size_t k = 0; k < slots.size(); ++k) {
        const int place =
            k > 0 && !better(slots[k - 1], slots[k]) ? out.back().place : static_cast<int>(k) + 1;
        out.push_back({slots[k], place});
    }
    return out;
}

}  // namespace game
