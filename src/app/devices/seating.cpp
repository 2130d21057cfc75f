/*
 * Keeps four slots that say who plays each circle, and turns seat and token changes into finger
 * drags instead of writing to the board. On the selection screen BeginJoining comes first each
 * time: it settles which circles are computers' and refreshes lastSkin from the board. TakeSeat,
 * ChangeToken and Leave then queue jobs in fingers_, so the board's numskin lags behind until
 * those drags have run. Slots are 0-3 here, while botSlots_ holds 1-4.
 */
#include "app/devices/seating.h"

#include <algorithm>

#include "app/devices/scene_parts.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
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
    fingers_.Reset();
    // Seeded afresh, so BeginJoining reacts to a computer choice changed during this scene and not
    // to one made before it.
    for (int k = 0; k < 4; ++k) slot(k).computerSeat = Computer(e, k);
    // A front end loaded again after the selection screen was up: that board is to come back.
    restorePending_ = parts.board && selectionShown_;
}

int Seating::Level(engine::Engine& e, int slot) {
    // A stored value outside the range goes to the nearest end, so -2 reads as 0, no computer.
    // Describe indexes kLevelName with the result.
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
    // Undoes KeysDevice: device -1 is key set 0 and -3 is set 2, while ids from 0 up are pads.
    return device >= 0 ? SlotOfPad(device) : SlotOfKeys(-1 - device);
}

bool Seating::Computer(engine::Engine& e, int slot) const {
    if (std::find(botSlots_.begin(), botSlots_.end(), slot + 1) != botSlots_.end()) return true;
    return Level(e, slot) > 0;
}

Seating::Seat Seating::seat(engine::Engine& e, int k) const {
    Seat out;
    const SlotState& st = slot(k);
    // The command line outranks a stored level, and a computer outranks a device. Level stays 0
    // here, which Describe prints as "bots".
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

// Stricter than FreeCircle for a person's circle: a remembered token or a waiting drag also rules
// it out. With a null board, only a computer's circle can pass.
bool Seating::NobodysCircle(engine::Engine& e, SelectionPlayer* board, int k) const {
    const SlotState& st = slot(k);
    if (st.device()) return false;
    if (Computer(e, k)) return true;
    return board && board->numskin(k) == 0.0f && st.lastSkin == 0 && fingers_.idle(k);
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
        // Only whole numbers from 1 to 10 are restored, and only to an empty circle: a stored 3.5
        // gives n = 3, which differs from it, and is passed over.
        if (n < 1 || n > 10 || static_cast<float>(n) != stored || board.numskin(k) != 0.0f) continue;
        SlotState& st = slot(k);
        if (!Computer(e, k)) st.lastSkin = n;
        fingers_.jobs(k).push_back({true, n, 0});
    }
}

void Seating::BeginJoining(engine::Engine& e, SelectionPlayer& board) {
    selectionShown_ = true;
    // Before the loop, so that Leave can still discard the drag Restore queued for a seat whose
    // pad is away.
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
            fingers_.jobs(k).clear();
            fingers_.jobs(k).push_back({false, 0, 0});
        } else if (board.numskin(k) != 0.0f) {
            st.lastSkin = static_cast<int>(board.numskin(k));
        }
        // Written after the branches, which need the previous call's value to notice a computer's
        // circle turned back to a person.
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
    fingers_.jobs(chosen).push_back({true, 0, 0});
}

void Seating::ChangeToken(engine::Engine& e, SelectionPlayer& board, int k, int step) {
    // A waiting drag is about to change numskin, so a step counted from it now would start from an
    // outdated token.
    if (!fingers_.idle(k)) return;
    const int current = static_cast<int>(board.numskin(k));
    auto used = [&](int n) {
        for (int o = 0; o < 4; ++o)
            if (static_cast<int>(board.numskin(o)) == n) return true;
        return Reserved(e, k, n);
    };
    // An empty circle starts just outside the range: step 1 gives (0 + 1 + 9) % 10 + 1 = 1, and
    // step -1 gives (11 - 1 + 9) % 10 + 1 = 10.
    int n = current == 0 ? (step > 0 ? 0 : 11) : current;
    for (int tries = 0; tries < 10; ++tries) {
        n = (n + step + 9) % 10 + 1;  // 1..10, wrapping
        if (!used(n)) break;
    }
    // The circle's own token counts as used, so when the other nine are too, ten tries come back
    // round to it and nothing is queued.
    if (used(n) || n == current) return;
    std::deque<SeatFingers::Job>& jobs = fingers_.jobs(k);
    // Off before on, since the front job runs first. lastSkin is left alone, so the old token
    // stays reserved until the board shows the new one.
    if (current != 0) jobs.push_back({false, current, 0});
    jobs.push_back({true, n, 0});
}

void Seating::Leave(int k) {
    // Waiting drags go first, or a token queued for this seat could still land after it was given
    // up.
    fingers_.jobs(k).clear();
    fingers_.jobs(k).push_back({false, 0, 0});
    SlotState& st = slot(k);
    st.pad = -1;
    st.padAway = false;
    st.keys = -1;
    st.lastSkin = 0;
}

}  // namespace game::app
