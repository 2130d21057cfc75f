#include "app/game_state.h"

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/state_writer.h"
#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"
#include "engine/core/modal_overlay.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/frontend/skin_player.h"
#include "scripts/hud/gesture_tip.h"
#include "scripts/hud/move_text.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/hud/pub.h"
#include "scripts/hud/timer.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/standings.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/test.h"

namespace game::app {

namespace {

using nlohmann::json;

// What a match's writers share, found once per dump.
struct Match {
    engine::Scene& scene;
    WinnerPlayer& ref;
    SkinPlayer* skin;
    SlotAvatars avatars;
    std::vector<const test*> segments;  // alive, in creation order
};

json Xy(engine::Vec2 v) {
    return {v.x, v.y};
}

bool Shown(const engine::Object* o) {
    return o && o->activeInTree();
}

json TextOf(const engine::Label* l) {
    return l ? json(l->text()) : json(nullptr);
}

const char* PhaseName(Avatar::DashPhase p) {
    switch (p) {
        case Avatar::DashPhase::Dashing:
            return "dashing";
        case Avatar::DashPhase::Cooling:
            return "cooling";
        case Avatar::DashPhase::Ready:
            break;
    }
    return "ready";
}

// ---- per slot: each adds its fields to one slot's object; a new field is one more line in kSlotFields ----

using SlotFields = void (*)(const Match&, int index, json& slot);

void RefereeFields(const Match& m, int i, json& s) {
    const auto k = static_cast<size_t>(i);
    s["slot"] = i + 1;
    s["score"] = m.ref.score(i);
    const float skin = m.skin ? m.skin->skinOf(i) : m.scene.engine().prefs().Get(keys::kNumSkin[k]);
    s["present"] = skin != 0.0f;
    s["isDeath"] = m.ref.isDeath[k];
    const engine::Label* labels[kSlotCount] = {m.ref.j1score, m.ref.j2score, m.ref.j3score, m.ref.j4score};
    s["scoreLabel"] = TextOf(labels[k]);
    s["wins"] = Standings(m.scene.engine().session()).wins(i);
}

void AvatarFields(const Match& m, int i, json& s) {
    const Avatar* a = SlotAt(m.avatars, i);
    if (!a) return;
    s["position"] = Xy(a->object().position().xy());
    s["drapeau"] = a->drapeau;
    s["angle"] = a->object().rotation();
    if (const engine::Body* b = a->rb2dj2) {
        s["velocity"] = Xy(b->velocity());
        s["angularVelocity"] = b->angularVelocity();
    }
    s["thrustHeld"] = a->thrustHeld();
    s["spinning"] = a->spinning();
    s["outOfArena"] = a->outOfArena();
    s["dash"] = {{"phase", PhaseName(a->dashPhase())}, {"cooldownLeft", a->dashCooldownLeft()}};
    if (const engine::Image* ind = a->dashokoupas) {
        const char* shows = ind->sprite == a->okDash   ? "ready"
                            : ind->sprite == a->noDash ? "cooling"
                                                       : "none";
        s["dashIndicator"] = {{"shown", Shown(&ind->object())}, {"shows", shows}};
    }
    if (const Joystick* j = a->JoystickP1) {
        s["joystick"] = {{"held", j->avance},
                         {"deflection", Xy(j->input)},
                         {"dashRequest", j->dash},
                         {"dashdir", Xy(j->dashdir)},
                         {"pressTime", j->TimerDash}};
    }
}

void TrailFields(const Match& m, int i, json& s) {
    int n = 0;
    for (const test* t : m.segments) n += SlotIndexOfNumber(t->player) == i;
    s["trailSegments"] = n;
}

constexpr SlotFields kSlotFields[] = {RefereeFields, AvatarFields, TrailFields};

// ---- the rest of what a player sees in a match ----

json Banner(const engine::Scene& scene) {
    const MoveText* b = scene.FindActive<MoveText>();
    if (!b) return nullptr;
    return {{"text", TextOf(b->text)},
            {"scale", b->Manche ? json(b->Manche->localScale().x) : json(nullptr)},
            {"shown", Shown(b->Manche)},
            {"phase", !b->all   ? "done"
                      : b->turn ? "go"
                                : "round"}};
}

json Countdown(const engine::Scene& scene) {
    const Timer* t = scene.FindActive<Timer>();
    if (!t) return nullptr;
    return {{"text", TextOf(t->TimerG)}, {"running", t->TimerOk}};
}

// The button a pointer holds down under `root`, by object name.
json PressedUnder(const engine::Object* root) {
    if (!root || !root->activeInTree()) return nullptr;
    if (const auto* b = root->GetComponent<engine::Button>(); b && b->pressed()) return root->name();
    for (const engine::Object* c : root->children())
        if (json found = PressedUnder(c); !found.is_null()) return found;
    return nullptr;
}

json Pause(const engine::Scene& scene) {
    const PauseMenu* p = scene.FindActive<PauseMenu>();
    if (!p) return nullptr;
    const GestureTip* tip = scene.FindActive<GestureTip>();
    return {{"paused", p->paused()},
            {"menuShown", Shown(p->PausedMenu)},
            {"pressed", PressedUnder(p->PausedMenu)},
            {"gestureTip", tip && tip->showing()}};
}

json MatchEnd(const Match& m) {
    const engine::Object* marks[kSlotCount] = {m.ref.winnerj1, m.ref.winnerj2, m.ref.winnerj3,
                                               m.ref.winnerj4};
    json shown = json::array();
    for (const engine::Object* o : marks) shown.push_back(Shown(o));
    return {{"menuShown", Shown(m.ref.menurestart)},
            {"winnerText", TextOf(m.ref.textwinner)},
            {"winnerMarks", shown},
            {"pressed", PressedUnder(m.ref.menurestart)}};
}

json Segments(const Match& m) {
    json out = json::array();
    for (const test* t : m.segments) out.push_back({{"owner", t->player}, {"age", t->age()}});
    return out;
}

json Advert(const engine::Scene& scene) {
    const engine::AdService* ads = scene.engine().ads();
    const Pub* pub = scene.FindActive<Pub>();
    json a;
    a["supported"] = ads && ads->IsSupported();
    a["ready"] = ads && pub && ads->IsReady(pub->placementId);
    a["requested"] = pub && pub->goPub;
    const engine::ModalOverlay* overlay = scene.engine().overlay();
    a["showing"] = overlay && overlay->IsShowing();
    return a;
}

void WriteMatch(engine::Scene& scene, json& out) {
    auto* ref = scene.FindActive<WinnerPlayer>();
    if (!ref) return;
    Match m{scene, *ref, scene.FindActive<SkinPlayer>(), FindSlotAvatars(scene), {}};
    for (const test* t : scene.FindAll<test>())
        if (!t->object().destroyed()) m.segments.push_back(t);

    json j;
    j["mode"] = scene.engine().prefs().Get(keys::kPlayerScriptMode);
    j["round"] = ref->roundNumber();
    j["winner"] = ref->winner;
    json slots = json::array();
    for (int i = 0; i < kSlotCount; ++i) {
        json s = json::object();
        for (SlotFields add : kSlotFields) add(m, i, s);
        slots.push_back(std::move(s));
    }
    j["slots"] = std::move(slots);
    j["banner"] = Banner(scene);
    j["countdown"] = Countdown(scene);
    j["pause"] = Pause(scene);
    j["matchEnd"] = MatchEnd(m);
    j["segments"] = Segments(m);
    j["advert"] = Advert(scene);
    out["match"] = std::move(j);
}

void WriteFrontEnd(engine::Scene& scene, json& out) {
    auto* menu = scene.FindActive<Menu>();
    if (!menu) return;
    json f;
    f["screen"] = menu->scenenumero;
    f["mode"] = menu->chosenMode();
    if (auto* board = scene.FindActive<SelectionPlayer>()) {
        f["board"] = {board->numskinp1, board->numskinp2, board->numskinp3, board->numskinp4};
        f["ready"] = board->how;
        f["startShown"] = board->StartButton && board->StartButton->object().activeSelf();
    }
    if (engine::Object* hint = scene.Find("ReadyHint"))
        if (auto* label = hint->GetComponent<engine::Label>()) f["readyHint"] = label->text();
    out["frontend"] = f;
}

}  // namespace

std::vector<StateWriter> GameStateWriters() {
    return {WriteMatch, WriteFrontEnd};
}

}  // namespace game::app
