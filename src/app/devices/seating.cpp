#include "app/devices/seating.h"

#include <algorithm>

#include "app/devices/pointers.h"
#include "app/devices/scene_parts.h"
#include "app/devices/screen_point.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "scripts/avatars/avatar.h"
#include "scripts/frontend/buttonplayerselected.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"

namespace game::app {

using engine::Vec2;

Seating::Seating(std::vector<int> botSlots) : botSlots_(std::move(botSlots)) {}

Seating::Mode Seating::Look(const SceneParts& parts) {
    Menu* menu = parts.menu;
    if (menu && parts.board && menu->Scene2 && menu->Scene2->activeInTree())
        mode_ = Mode::Joining;
    else if (parts.referee)
        mode_ = Mode::Playing;
    else
        mode_ = Mode::Menus;
    return mode_;
}

void Seating::NewScene(engine::Engine& e, const SceneParts& parts) {
    for (auto& st : slots_) {
        st.finger = {};
        st.jobs.clear();
        st.emptyFrames = 0;
    }
    for (int k = 0; k < 4; ++k) slot(k).computerSeat = Computer(e, k);
    // A front end loaded again after the selection screen was up: that board is to come back.
    restorePending_ = parts.board && selectionShown_;
}

int Seating::Level(engine::Engine& e, int slot) {
    return std::clamp(e.prefs().Get(seats::kSeatKey[slot]), 0, seats::kLevels);
}

int Seating::SlotOfPad(int id) const {
    for (int s = 0; s < 4; ++s)
        if (slot(s).pad == id && id >= 0) return s;
    return -1;
}

int Seating::SlotOfKeys(int set) const {
    for (int s = 0; s < 4; ++s)
        if (slot(s).keys == set) return s;
    return -1;
}

int Seating::SlotOfDevice(int device) const {
    return device >= 0 ? SlotOfPad(device) : SlotOfKeys(-1 - device);
}

bool Seating::Computer(engine::Engine& e, int slot) const {
    if (std::find(botSlots_.begin(), botSlots_.end(), slot + 1) != botSlots_.end()) return true;
    return Level(e, slot) > 0;
}

Seating::Seat Seating::seat(engine::Engine& e, int k) const {
    Seat out;
    const SlotState& st = slot(k);
    if (std::find(botSlots_.begin(), botSlots_.end(), k + 1) != botSlots_.end()) {
        out.who = Who::Computer;
    } else if (int level = Level(e, k); level > 0) {
        out.who = Who::Computer;
        out.level = level;
    } else if (st.pad >= 0 || st.padAway) {
        out.who = Who::Pad;
        out.pad = st.pad;
        out.padName = st.padName;
    } else if (st.keys >= 0) {
        out.who = Who::Keys;
        out.keys = st.keys;
    }
    return out;
}

nlohmann::json Seating::Describe(engine::Engine& e) const {
    nlohmann::json out = nlohmann::json::array();
    for (int s = 0; s < 4; ++s) {
        const Seat st = seat(e, s);
        nlohmann::json j;
        j["slot"] = s + 1;
        switch (st.who) {
            case Who::Touch:
                j["plays"] = "touch";
                break;
            case Who::Pad:
                j["plays"] = "pad";
                j["connected"] = st.pad >= 0;
                j["name"] = st.padName;
                break;
            case Who::Keys: {
                const auto& k = seats::kKeySets[static_cast<size_t>(st.keys)];
                j["plays"] = "keys";
                j["keys"] = seats::KeysText(k, e.keyLabels()) + " + " + seats::ActionText(k, e.keyLabels());
                break;
            }
            case Who::Computer:
                j["plays"] = "computer";
                j["level"] = st.level > 0 ? seats::kLevelName[st.level] : "bots";
                break;
        }
        out.push_back(j);
    }
    return out;
}

bool Seating::FreeCircle(engine::Engine& e, SelectionPlayer& board, int k) const {
    const SlotState& st = slot(k);
    return !Computer(e, k) && st.pad < 0 && !st.padAway && st.keys < 0 && board.numskin(k) == 0.0f;
}

bool Seating::NobodysCircle(engine::Engine& e, SelectionPlayer* board, int k) const {
    const SlotState& st = slot(k);
    if (st.device()) return false;
    if (Computer(e, k)) return true;
    return board && board->numskin(k) == 0.0f && st.lastSkin == 0 && st.jobs.empty();
}

bool Seating::Reserved(engine::Engine& e, int forSlot, int numero) const {
    for (int k = 0; k < 4; ++k)
        if (k != forSlot && !Computer(e, k) && slot(k).lastSkin == numero) return true;
    return false;
}

void Seating::Restore(engine::Engine& e, SelectionPlayer& board) {
    restorePending_ = false;
    // Touch alone: the board starts empty, as it always has; a drag puts a token back.
    bool others = false;
    for (int k = 0; k < 4; ++k) others = others || Computer(e, k) || slot(k).device();
    if (!others) return;
    for (int k = 0; k < 4; ++k) {
        const float stored = e.prefs().Get(keys::kNumSkin[k]);
        const int n = static_cast<int>(stored);
        if (n < 1 || n > 10 || static_cast<float>(n) != stored || board.numskin(k) != 0.0f) continue;
        SlotState& st = slot(k);
        if (!Computer(e, k)) st.lastSkin = n;
        st.jobs.push_back({true, n, 0});
    }
}

void Seating::BeginJoining(engine::Engine& e, SelectionPlayer& board) {
    selectionShown_ = true;
    if (restorePending_) Restore(e, board);
    // A circle handed to a computer is its own; whoever sat there gives it up.
    for (int k = 0; k < 4; ++k) {
        SlotState& st = slot(k);
        // Unplugged before the match: the circle is given up rather than kept for a pad that may
        // never come back.
        if (st.padAway) Leave(k);
        const bool computer = Computer(e, k);
        if (computer && st.device()) {
            st.pad = -1;
            st.padAway = false;
            st.keys = -1;
        }
        if (computer) {
            st.lastSkin = 0;
        } else if (st.computerSeat && board.numskin(k) != 0.0f) {
            // Turned back to a person: the computer's token goes with it, so the circle no longer
            // counts as ready with nobody there.
            st.jobs.clear();
            st.jobs.push_back({false, 0, 0});
        } else if (board.numskin(k) != 0.0f) {
            st.lastSkin = static_cast<int>(board.numskin(k));
        }
        st.computerSeat = computer;
    }
}

void Seating::TakeSeat(engine::Engine& e, SelectionPlayer& board, int pad, int keys, int preferred) {
    int chosen = -1;
    if (preferred >= 0 && FreeCircle(e, board, preferred)) chosen = preferred;
    for (int s = 0; s < 4 && chosen < 0; ++s)
        if (FreeCircle(e, board, s)) chosen = s;
    if (chosen < 0) return;
    SlotState& st = slot(chosen);
    st.pad = pad;
    st.keys = keys;
    st.padAway = false;
    if (const engine::Pad* p = pad >= 0 ? e.input().pad(pad) : nullptr) st.padName = p->name;
    st.jobs.push_back({true, 0, 0});
}

void Seating::ChangeToken(engine::Engine& e, SelectionPlayer& board, int k, int step) {
    SlotState& st = slot(k);
    if (!st.jobs.empty()) return;
    const int current = static_cast<int>(board.numskin(k));
    auto used = [&](int n) {
        for (int o = 0; o < 4; ++o)
            if (static_cast<int>(board.numskin(o)) == n) return true;
        return Reserved(e, k, n);
    };
    int n = current == 0 ? (step > 0 ? 0 : 11) : current;
    for (int tries = 0; tries < 10; ++tries) {
        n = (n + step + 9) % 10 + 1;  // 1..10, wrapping
        if (!used(n)) break;
    }
    if (used(n) || n == current) return;
    if (current != 0) st.jobs.push_back({false, current, 0});
    st.jobs.push_back({true, n, 0});
}

void Seating::Leave(int k) {
    SlotState& st = slot(k);
    st.jobs.clear();
    st.jobs.push_back({false, 0, 0});
    st.pad = -1;
    st.padAway = false;
    st.keys = -1;
    st.lastSkin = 0;
}

void Seating::WantToken(int k) {
    SlotState& st = slot(k);
    if (st.jobs.empty()) st.jobs.push_back({true, 0, 0});
}

void Seating::RunJobs(engine::Engine& e, SelectionPlayer& board, const SceneParts& parts) {
    for (int k = 0; k < 4; ++k) RunJob(e, board, parts, k);
}

void Seating::RunJob(engine::Engine& e, SelectionPlayer& board, const SceneParts& parts, int k) {
    SlotState& st = slot(k);
    if (st.jobs.empty()) return;
    Job& job = st.jobs.front();
    engine::Input& in = e.input();
    const int finger = pointers::kSeatBase + k;
    if (job.stage == 1) {
        in.QueuePointer(finger, engine::PointerPhase::Up, st.finger.at);
        st.finger.down = false;
        st.jobs.pop_front();
        return;
    }
    engine::Button* circle = board.buttons[static_cast<size_t>(k)];
    Vec2 circleAt;
    if (!circle || !ScreenPoint(e, circle->object(), circleAt)) {
        st.jobs.pop_front();
        return;
    }
    Buttonplayerselected* token = nullptr;
    const float mine = board.numskin(k);
    for (Buttonplayerselected* t : parts.tokens) {
        if (!t->object().activeInTree()) continue;
        if (!job.place) {
            if (t->onCercle && t->numero == mine) token = t;
            continue;
        }
        bool taken = false;
        for (int o = 0; o < 4; ++o) {
            taken = taken || board.numskin(o) == t->numero;
            // Another seat's finger may be carrying it this very frame.
            const auto& other = slot(o).jobs;
            taken = taken || (o != k && !other.empty() && other.front().stage == 1 &&
                              static_cast<float>(other.front().numero) == t->numero);
        }
        if (taken || t->onCercle) continue;
        // Another person's token, even while it is off their circle, is not for an automatic pick.
        if (t->numero != static_cast<float>(job.numero) && Reserved(e, k, static_cast<int>(t->numero)))
            continue;
        if (!token || t->numero == static_cast<float>(job.numero)) token = t;
        if (job.numero == 0) break;
    }
    Vec2 from;
    if (!token || (job.place && mine != 0.0f) || !ScreenPoint(e, token->object(), from)) {
        st.jobs.pop_front();
        return;
    }
    // Off the circle, a dropped token glides home by itself; the middle of the screen is on no circle.
    const Vec2 to = job.place ? circleAt
                              : Vec2{static_cast<float>(e.screenWidth()) * 0.5f,
                                     static_cast<float>(e.screenHeight()) * 0.5f};
    in.QueuePointer(finger, engine::PointerPhase::Down, from);
    in.QueuePointer(finger, engine::PointerPhase::Move, to);
    st.finger = {true, from, to};
    job.numero = static_cast<int>(token->numero);
    job.stage = 1;
}

Joystick* Seating::StickOf(engine::Scene& s, int k) {
    Avatar* a = Avatar::FindActiveSlot(s, k);
    return a ? a->JoystickP1 : nullptr;
}

void Seating::Lift(engine::Engine& e, int k) {
    Finger& f = slot(k).finger;
    if (!f.down) return;
    e.input().QueuePointer(pointers::kSeatBase + k, engine::PointerPhase::Up, f.at);
    f.down = false;
}

void Seating::Drive(engine::Engine& e, engine::Scene& s, int k, bool down, Vec2 deflection) {
    Finger& f = slot(k).finger;
    Joystick* stick = StickOf(s, k);
    Vec2 centre;
    const float radius = stick ? stick->RingRadiusPixels() : 0.0f;
    if (!stick || !stick->object().activeInTree() || radius <= 0 ||
        !ScreenPoint(e, stick->object(), centre)) {
        Lift(e, k);
        return;
    }
    engine::Input& in = e.input();
    const int id = pointers::kSeatBase + k;
    if (down && !f.down) {
        // The ring comes up where the finger lands; the deflection is measured from there.
        in.QueuePointer(id, engine::PointerPhase::Down, centre);
        f = {true, centre, centre};
    }
    if (!f.down) return;
    if (!down) {
        // Lifted where it was last held: a thumb leaving A and the stick together still aims.
        Lift(e, k);
        return;
    }
    // A press that landed nowhere (a panel was over the stick) is tried again.
    if (!stick->ok && f.at == f.press && deflection == Vec2{0, 0}) {
        Lift(e, k);
        return;
    }
    Vec2 target = f.press + deflection * radius;
    // A heading of exactly straight up reads, once let go, as a stick never touched (slots 3 and 4
    // then turn round); keys and digital sticks land there exactly, a finger never does.
    if (deflection.x == 0.0f && deflection.y > 0.0f) target.x -= 0.01f;
    if (target != f.at) {
        in.QueuePointer(id, engine::PointerPhase::Move, target);
        f.at = target;
    }
}

}  // namespace game::app
