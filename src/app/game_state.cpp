#include "app/game_state.h"

#include <array>
#include <nlohmann/json.hpp>

#include "app/state_writer.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/frontend/skin_player.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/test.h"

namespace game::app {

namespace {

void WriteMatch(engine::Scene& scene, nlohmann::json& out) {
    auto* ref = scene.FindActive<WinnerPlayer>();
    if (!ref) return;
    auto& prefs = scene.engine().prefs();
    nlohmann::json m;
    m["mode"] = prefs.GetFloat(keys::kPlayerScriptMode);
    m["round"] = ref->roundNumber();
    m["winner"] = ref->winner;
    const SlotAvatars avatars = FindSlotAvatars(scene);
    std::array<int, 4> segments{};
    for (test* t : scene.FindAll<test>()) {
        const int i = SlotIndexOfNumber(t->player);
        if (IsSlotIndex(i) && !t->object().destroyed()) ++segments[static_cast<size_t>(i)];
    }
    auto* skin = scene.FindActive<SkinPlayer>();
    nlohmann::json slots = nlohmann::json::array();
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        nlohmann::json s;
        s["slot"] = i + 1;
        s["score"] = ref->score(i);
        s["present"] = (skin ? skin->skinOf(i) : prefs.GetFloat(keys::kNumSkin[k])) != 0.0f;
        s["isDeath"] = ref->isDeath[k];
        if (Avatar* a = avatars[k]) {
            auto p = a->object().position();
            s["position"] = {p.x, p.y};
            s["drapeau"] = a->drapeau;
        }
        s["trailSegments"] = segments[k];
        slots.push_back(s);
    }
    m["slots"] = slots;
    out["match"] = m;
}

void WriteFrontEnd(engine::Scene& scene, nlohmann::json& out) {
    auto* menu = scene.FindActive<Menu>();
    if (!menu) return;
    nlohmann::json f;
    f["screen"] = menu->scenenumero;
    f["mode"] = menu->chosenMode();
    if (auto* board = scene.FindActive<SelectionPlayer>())
        f["board"] = {board->numskinp1, board->numskinp2, board->numskinp3, board->numskinp4};
    out["frontend"] = f;
}

}  // namespace

void RegisterGameState() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStateWriter(WriteMatch);
    RegisterStateWriter(WriteFrontEnd);
}

}  // namespace game::app
