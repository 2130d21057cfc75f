#include "app/players.h"

#include <algorithm>
#include <cmath>

#include "app/bots.h"
#include "assets/assets.h"
#include "assets/names.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/modal_overlay.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "scenes/ui_builder.h"
#include "scripts/avatars/avatar.h"
#include "scripts/frontend/buttonplayerselected.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"
#include "scripts/match/winner_player.h"

namespace game::app {

namespace {

using engine::Vec2;
namespace PadButton = engine::PadButton;

// Fingers from here on are code's (the bots' and ours), not people's.
constexpr int kFirstOwnPointer = 9000;
// A stick pushed this far picks the circle it points at.
constexpr float kPointAt = 0.5f;

Avatar* AvatarOf(engine::Scene& s, int slot) {
    return Avatar::FindActiveSlot(s, slot);
}

// Where an object of a canvas is on the screen.
bool ScreenPoint(engine::Engine& e, const engine::Object& o, Vec2& out) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    auto* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    out = engine::UiSystem::WorldToScreenPoint(canvas->eventCamera(), o.position(), e.screenWidth(),
                                               e.screenHeight());
    return true;
}

// The middle of a rectangle on the screen (a button's pivot need not be its middle).
bool ScreenMiddle(engine::Engine& e, const engine::Object& o, Vec2& out) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    auto* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const engine::Rect r = rect->rect();
    const Vec2 m = o.TransformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    out = engine::UiSystem::WorldToScreenPoint(canvas->eventCamera(), {m.x, m.y, 0}, e.screenWidth(),
                                               e.screenHeight());
    return true;
}

int Level(engine::Engine& e, int slot) {
    return std::clamp(e.prefs().Get(seats::kSeatKey[slot]), 0, seats::kLevels);
}

std::string Corner(int slot) {
    return "J" + std::to_string(slot + 1);
}

// The band round a seated device's focus frame, in canvas units.
constexpr float kBand = 6;

// A slot's colour: its circle's on the front end, its skin's in a match (its corner shows that).
engine::Color SlotColour(engine::Engine& e, int slot) {
    const float skin = e.prefs().Get(keys::kNumSkin[slot]);
    if (e.scene() && e.scene()->FindActive<WinnerPlayer>() && skin >= 1 && skin <= 10)
        return assets::SkinTrailColor(static_cast<int>(skin));
    return assets::SkinTrailColor(seats::kCircleSkin[slot]);
}

// What the selection screen says while it cannot start.
constexpr const char* kNeedTwo = "Il faut deux joueurs : touchez « Joueur » pour ajouter un ordi";
constexpr const char* kNeedTwoDevices =
    "Il faut deux joueurs : touchez « Joueur » pour ajouter un ordi (manette, clavier : haut/bas puis A "
    "ou l'action)";

}  // namespace

Players::Players(std::vector<int> botSlots, uint32_t seed) : botSlots_(std::move(botSlots)), seed_(seed) {}

Players::~Players() = default;

int Players::SlotOfPad(int id) const {
    for (int s = 0; s < 4; ++s)
        if (slots_[static_cast<size_t>(s)].pad == id && id >= 0) return s;
    return -1;
}

int Players::SlotOfKeys(int set) const {
    for (int s = 0; s < 4; ++s)
        if (slots_[static_cast<size_t>(s)].keys == set) return s;
    return -1;
}

bool Players::Computer(engine::Engine& e, int slot) const {
    if (std::find(botSlots_.begin(), botSlots_.end(), slot + 1) != botSlots_.end()) return true;
    return Level(e, slot) > 0;
}

Players::Seat Players::seat(engine::Engine& e, int slot) const {
    Seat out;
    const SlotState& st = slots_[static_cast<size_t>(slot)];
    if (std::find(botSlots_.begin(), botSlots_.end(), slot + 1) != botSlots_.end()) {
        out.who = Who::Computer;
    } else if (int level = Level(e, slot); level > 0) {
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

nlohmann::json Players::Describe(engine::Engine& e) const {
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

nlohmann::json Players::DescribeFocus(engine::Engine& e) const {
    (void)e;
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [device, f] : focus_) {
        const engine::Object* mark = f.mark.get();
        const engine::Object* at = f.at.get();
        if (!mark || !at || !mark->activeInTree()) continue;
        nlohmann::json j;
        j["device"] = device >= 0 ? "pad" : "keys";
        if (device >= 0)
            j["pad"] = device;
        else
            j["keys"] = -device;  // set 1 to 3
        const int slot = SlotOfDevice(device);
        j["slot"] = slot >= 0 ? nlohmann::json(slot + 1) : nlohmann::json(nullptr);
        j["on"] = at->name();
        engine::Color colour{1, 1, 1, 1};
        for (const engine::Object* c : mark->children())
            if (c->name() == "Whose" && c->activeSelf() && !c->children().empty())
                if (auto* img = c->children().front()->GetComponent<engine::Image>()) colour = img->color;
        j["colour"] = {colour.r, colour.g, colour.b};
        out.push_back(j);
    }
    return out;
}

void Players::BeforeFrame(engine::Engine& e) {
    engine::Scene* scene = e.scene();
    if (escapeDown_) {
        e.input().SetKey(engine::Key::Escape, false);
        escapeDown_ = false;
    }
    if (!scene) return;
    if (e.sceneLoads() != sceneSeen_) {
        sceneSeen_ = e.sceneLoads();
        NewScene(e, *scene);
    }
    for (const auto& p : e.input().pendingPointers()) {
        if (p.pointerId >= kFirstOwnPointer) continue;
        if (p.phase == engine::PointerPhase::Down)
            realDown_.insert(p.pointerId);
        else if (p.phase != engine::PointerPhase::Move)
            realDown_.erase(p.pointerId);
    }
    TrackPads(e);

    Menu* menu = parts_.menu;
    SelectionPlayer* board = parts_.board;
    if (menu && board && menu->Scene2 && menu->Scene2->activeInTree())
        Selection(e, *scene, *menu, *board);
    else if (parts_.referee)
        Match(e, *scene);
    else
        FrontEnd(e, *scene);
    Hints(e, *scene);
    if (computers_) computers_->BeforeFrame(e);
}

void Players::NewScene(engine::Engine& e, engine::Scene& s) {
    // Every finger of the old scene is gone with it.
    for (auto& st : slots_) {
        st.finger = {};
        st.jobs.clear();
        st.emptyFrames = 0;
    }
    focus_.clear();
    pausedFor_ = -1;
    realDown_.clear();
    computers_.reset();
    parts_ = {};
    parts_.menu = s.FindActive<Menu>();
    parts_.board = s.FindActive<SelectionPlayer>();
    parts_.referee = s.FindActive<WinnerPlayer>();
    parts_.pause = s.FindActive<PauseMenu>();
    for (Buttonplayerselected* t : s.FindAll<Buttonplayerselected>()) parts_.tokens.push_back(t);
    auto label = [&](const std::string& name) -> engine::Label* {
        engine::Object* o = s.Find(name);
        return o ? o->GetComponent<engine::Label>() : nullptr;
    };
    parts_.joinHint = label("JoinHint");
    parts_.padNotice = label("PadNotice");
    parts_.readyHint = label("ReadyHint");
    parts_.tapAnywhere = s.Find("TapAnywhere");
    for (int k = 0; k < 4; ++k) {
        parts_.seatText[static_cast<size_t>(k)] = label("SeatText" + std::to_string(k + 1));
        parts_.seatControl[static_cast<size_t>(k)] = s.Find("Seat" + std::to_string(k + 1));
        slots_[static_cast<size_t>(k)].computerSeat = Computer(e, k);
    }
    // A front end loaded again after the selection screen was up: that board is to come back.
    restorePending_ = parts_.board && selectionShown_;
    const float mode = e.prefs().Get(keys::kPlayerScriptMode);
    steerAlone_ = mode == modes::kTrail || mode == modes::kFlag;
    if (!parts_.referee) return;
    std::vector<int> slots, levels;
    for (int k = 0; k < 4; ++k)
        if (Level(e, k) > 0 && std::find(botSlots_.begin(), botSlots_.end(), k + 1) == botSlots_.end()) {
            slots.push_back(k + 1);
            levels.push_back(Level(e, k));
        }
    // Each match its own draws, so play-again is not the same match again.
    ++matches_;
    if (!slots.empty())
        computers_ = std::make_unique<Bots>(slots, seed_ * 2654435761u + matches_ * 40503u, false, levels);
}

void Players::TrackPads(engine::Engine& e) {
    const auto& pads = e.input().pads();
    // Seats whose pad went away wait for one to come back.
    for (auto& st : slots_) {
        if (st.pad < 0 || e.input().pad(st.pad)) continue;
        padsSeen_.erase(st.pad);
        st.pad = -1;
        st.padAway = true;
    }
    for (const auto& p : pads) {
        if (padsSeen_.count(p.id)) continue;
        padsSeen_.insert(p.id);
        // A pad that connects takes back the first seat left by a lost one.
        for (int s = 0; s < 4; ++s) {
            SlotState& st = slots_[static_cast<size_t>(s)];
            if (!st.padAway) continue;
            st.pad = p.id;
            st.padAway = false;
            st.lossPaused = false;
            st.padName = p.name;
            break;
        }
    }
    std::erase_if(padsSeen_, [&](int id) { return !e.input().pad(id); });
}

bool Players::FreeCircle(engine::Engine& e, SelectionPlayer& board, int slot) const {
    const SlotState& st = slots_[static_cast<size_t>(slot)];
    return !Computer(e, slot) && st.pad < 0 && !st.padAway && st.keys < 0 && board.numskin(slot) == 0.0f;
}

bool Players::NobodysCircle(engine::Engine& e, int slot) const {
    const SlotState& st = slots_[static_cast<size_t>(slot)];
    if (st.pad >= 0 || st.padAway || st.keys >= 0) return false;
    if (Computer(e, slot)) return true;
    return parts_.board && parts_.board->numskin(slot) == 0.0f && st.lastSkin == 0 && st.jobs.empty();
}

int Players::SlotOfDevice(int device) const {
    return device >= 0 ? SlotOfPad(device) : SlotOfKeys(-1 - device);
}

bool Players::MayReach(engine::Engine& e, int device, const engine::Object& button) const {
    for (int k = 0; k < 4; ++k) {
        // A circle's snap point is a button only to the tokens: nothing to press there.
        if (parts_.board && parts_.board->buttons[static_cast<size_t>(k)] &&
            &parts_.board->buttons[static_cast<size_t>(k)]->object() == &button)
            return false;
        if (parts_.seatControl[static_cast<size_t>(k)] != &button) continue;
        const int mine = SlotOfDevice(device);
        return mine >= 0 && (mine == k || NobodysCircle(e, k));
    }
    return true;
}

bool Players::Reserved(engine::Engine& e, int forSlot, int numero) const {
    for (int k = 0; k < 4; ++k)
        if (k != forSlot && !Computer(e, k) && slots_[static_cast<size_t>(k)].lastSkin == numero) return true;
    return false;
}

void Players::Restore(engine::Engine& e, SelectionPlayer& board) {
    restorePending_ = false;
    // Touch alone: the board starts empty, as it always has; a drag puts a token back.
    bool others = false;
    for (int k = 0; k < 4; ++k) {
        const SlotState& st = slots_[static_cast<size_t>(k)];
        others = others || Computer(e, k) || st.pad >= 0 || st.padAway || st.keys >= 0;
    }
    if (!others) return;
    for (int k = 0; k < 4; ++k) {
        const float stored = e.prefs().Get(keys::kNumSkin[k]);
        const int n = static_cast<int>(stored);
        if (n < 1 || n > 10 || static_cast<float>(n) != stored || board.numskin(k) != 0.0f) continue;
        SlotState& st = slots_[static_cast<size_t>(k)];
        if (!Computer(e, k)) st.lastSkin = n;
        st.jobs.push_back({true, n, 0});
    }
}

void Players::TakeSeat(engine::Engine& e, SelectionPlayer& board, int slot, int pad, int keys,
                       int preferred) {
    (void)slot;
    int chosen = -1;
    if (preferred >= 0 && FreeCircle(e, board, preferred)) chosen = preferred;
    for (int s = 0; s < 4 && chosen < 0; ++s)
        if (FreeCircle(e, board, s)) chosen = s;
    if (chosen < 0) return;
    SlotState& st = slots_[static_cast<size_t>(chosen)];
    st.pad = pad;
    st.keys = keys;
    st.padAway = false;
    if (const engine::Pad* p = pad >= 0 ? e.input().pad(pad) : nullptr) st.padName = p->name;
    st.jobs.push_back({true, 0, 0});
}

void Players::ChangeToken(engine::Engine& e, SelectionPlayer& board, int slot, int step) {
    SlotState& st = slots_[static_cast<size_t>(slot)];
    if (!st.jobs.empty()) return;
    const int current = static_cast<int>(board.numskin(slot));
    auto used = [&](int n) {
        for (int k = 0; k < 4; ++k)
            if (static_cast<int>(board.numskin(k)) == n) return true;
        return Reserved(e, slot, n);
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

void Players::Leave(int slot) {
    SlotState& st = slots_[static_cast<size_t>(slot)];
    st.jobs.clear();
    st.jobs.push_back({false, 0, 0});
    st.pad = -1;
    st.padAway = false;
    st.keys = -1;
    st.lastSkin = 0;
}

void Players::RunJob(engine::Engine& e, SelectionPlayer& board, int slot) {
    SlotState& st = slots_[static_cast<size_t>(slot)];
    if (st.jobs.empty()) return;
    Job& job = st.jobs.front();
    engine::Input& in = e.input();
    const int finger = kFingerBase + slot;
    if (job.stage == 1) {
        in.QueuePointer(finger, engine::PointerPhase::Up, st.finger.at);
        st.finger.down = false;
        st.jobs.pop_front();
        return;
    }
    engine::Button* circle = board.buttons[static_cast<size_t>(slot)];
    Vec2 circleAt;
    if (!circle || !ScreenPoint(e, circle->object(), circleAt)) {
        st.jobs.pop_front();
        return;
    }
    Buttonplayerselected* token = nullptr;
    const float mine = board.numskin(slot);
    for (Buttonplayerselected* t : parts_.tokens) {
        if (!t->object().activeInTree()) continue;
        if (!job.place) {
            if (t->onCercle && t->numero == mine) token = t;
            continue;
        }
        bool taken = false;
        for (int k = 0; k < 4; ++k) {
            taken = taken || board.numskin(k) == t->numero;
            // Another seat's finger may be carrying it this very frame.
            const auto& other = slots_[static_cast<size_t>(k)].jobs;
            taken = taken || (k != slot && !other.empty() && other.front().stage == 1 &&
                              static_cast<float>(other.front().numero) == t->numero);
        }
        if (taken || t->onCercle) continue;
        // Another person's token, even while it is off their circle, is not for an automatic pick.
        if (t->numero != static_cast<float>(job.numero) && Reserved(e, slot, static_cast<int>(t->numero)))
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

void Players::Selection(engine::Engine& e, engine::Scene& s, Menu& menu, SelectionPlayer& board) {
    (void)menu;
    engine::Input& in = e.input();
    selectionShown_ = true;
    if (restorePending_) Restore(e, board);
    // A circle handed to a computer is its own; whoever sat there gives it up.
    for (int k = 0; k < 4; ++k) {
        SlotState& st = slots_[static_cast<size_t>(k)];
        // Unplugged before the match: the circle is given up rather than kept for a pad that may
        // never come back.
        if (st.padAway) Leave(k);
        const bool computer = Computer(e, k);
        if (computer && (st.pad >= 0 || st.padAway || st.keys >= 0)) {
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
    const bool startLive = board.StartButton && board.StartButton->object().activeInTree();
    // The keyboard's Start: Return or Space press "Jouer", as a pad's Start does.
    const bool alt = in.KeyHeld(engine::Key::LeftAlt) || in.KeyHeld(engine::Key::RightAlt);
    if (startLive && ((in.KeyPressed(engine::Key::Return) && !alt) || in.KeyPressed(engine::Key::Space)))
        Tap(e, board.StartButton->object());
    for (const engine::Pad& p : in.pads()) {
        const int slot = SlotOfPad(p.id);
        if (slot < 0) {
            if (p.Pressed(PadButton::A)) {
                int preferred = -1;
                if (p.stick.Length() > kPointAt) {
                    // The circle whose direction from the middle of the screen is nearest the stick's.
                    float best = -2;
                    const Vec2 mid{static_cast<float>(e.screenWidth()) * 0.5f,
                                   static_cast<float>(e.screenHeight()) * 0.5f};
                    for (int k = 0; k < 4; ++k) {
                        Vec2 at;
                        engine::Button* b = board.buttons[static_cast<size_t>(k)];
                        if (!b || !ScreenPoint(e, b->object(), at)) continue;
                        const float d = Vec2::Dot((at - mid).Normalized(), p.stick.Normalized());
                        if (d > best) {
                            best = d;
                            preferred = k;
                        }
                    }
                }
                TakeSeat(e, board, -1, p.id, -1, preferred);
            } else if (p.Pressed(PadButton::B)) {
                Escape(e);
            } else {
                Navigate(e, s, p.id, p, true, Press::Never);
            }
            continue;
        }
        if (p.Pressed(PadButton::Left)) ChangeToken(e, board, slot, -1);
        if (p.Pressed(PadButton::Right)) ChangeToken(e, board, slot, 1);
        if (p.Pressed(PadButton::B)) {
            Leave(slot);
            continue;
        }
        if (p.Pressed(PadButton::Start) && startLive) {
            Tap(e, board.StartButton->object());
            continue;
        }
        // Seated, A is first of all "my token back" (below); it presses a button only once this pad
        // has moved the focus onto one, so a habitual A never leaves the screen.
        Navigate(e, s, p.id, p, false, board.numskin(slot) == 0.0f ? Press::Never : Press::WhenChosen);
    }
    // A key set as a pad: up and down move its focus, left and right change its token, its back key
    // leaves; its action key takes a circle, puts its token back, presses the button its focus was
    // moved to, or else "Jouer".
    for (size_t k = 0; k < seats::kKeySets.size(); ++k) {
        const int set = static_cast<int>(k);
        const int device = KeysDevice(set);
        const int slot = SlotOfKeys(set);
        engine::Pad keys;
        const bool any = KeySetAsPad(in, set, keys);
        if (slot < 0) {
            if (keys.Pressed(PadButton::A))
                TakeSeat(e, board, -1, -1, set, -1);
            else if (keys.Pressed(PadButton::B))
                Escape(e);
            else if (any || focus_.count(device))
                Navigate(e, s, device, keys, true, Press::Never);
            continue;
        }
        if (keys.Pressed(PadButton::Left)) ChangeToken(e, board, slot, -1);
        if (keys.Pressed(PadButton::Right)) ChangeToken(e, board, slot, 1);
        if (keys.Pressed(PadButton::B)) {
            Leave(slot);
            continue;
        }
        SlotState& st = slots_[static_cast<size_t>(slot)];
        const bool empty = board.numskin(slot) == 0.0f;
        const auto mine = focus_.find(device);
        const bool chosen = mine != focus_.end() && mine->second.chosen && mine->second.at.get();
        if (keys.Pressed(PadButton::A) && empty) {
            if (st.jobs.empty()) st.jobs.push_back({true, 0, 0});
        } else if (keys.Pressed(PadButton::A) && !chosen && startLive) {
            Tap(e, board.StartButton->object());
        }
        Navigate(e, s, device, keys, false, empty ? Press::Never : Press::WhenChosen);
    }
    // Computers take a free token once nobody is busy dropping one on their circle.
    for (int k = 0; k < 4; ++k) {
        SlotState& st = slots_[static_cast<size_t>(k)];
        if (!Computer(e, k) || board.numskin(k) != 0.0f || !st.jobs.empty() || !realDown_.empty()) {
            st.emptyFrames = 0;
            continue;
        }
        if (++st.emptyFrames >= kComputerPatience) {
            st.emptyFrames = 0;
            st.jobs.push_back({true, 0, 0});
        }
    }
    // A seat whose token was taken away by hand puts one back when asked (A or its action key).
    for (const engine::Pad& p : in.pads())
        if (int slot = SlotOfPad(p.id); slot >= 0 && p.Pressed(PadButton::A) && board.numskin(slot) == 0.0f &&
                                        slots_[static_cast<size_t>(slot)].jobs.empty())
            slots_[static_cast<size_t>(slot)].jobs.push_back({true, 0, 0});
    for (int k = 0; k < 4; ++k) RunJob(e, board, k);
}

Joystick* Players::StickOf(engine::Scene& s, int slot) const {
    Avatar* a = AvatarOf(s, slot);
    return a ? a->JoystickP1 : nullptr;
}

void Players::Lift(engine::Engine& e, int slot) {
    Finger& f = slots_[static_cast<size_t>(slot)].finger;
    if (!f.down) return;
    e.input().QueuePointer(kFingerBase + slot, engine::PointerPhase::Up, f.at);
    f.down = false;
}

void Players::Drive(engine::Engine& e, engine::Scene& s, int slot, bool down, Vec2 deflection) {
    Finger& f = slots_[static_cast<size_t>(slot)].finger;
    Joystick* stick = StickOf(s, slot);
    Vec2 centre;
    const float radius = stick ? stick->RingRadiusPixels() : 0.0f;
    if (!stick || !stick->object().activeInTree() || radius <= 0 ||
        !ScreenPoint(e, stick->object(), centre)) {
        Lift(e, slot);
        return;
    }
    engine::Input& in = e.input();
    const int id = kFingerBase + slot;
    if (down && !f.down) {
        // The ring comes up where the finger lands; the deflection is measured from there.
        in.QueuePointer(id, engine::PointerPhase::Down, centre);
        f = {true, centre, centre};
    }
    if (!f.down) return;
    if (!down) {
        // Lifted where it was last held: a thumb leaving A and the stick together still aims.
        Lift(e, slot);
        return;
    }
    // A press that landed nowhere (a panel was over the stick) is tried again.
    if (!stick->ok && f.at == f.press && deflection == Vec2{0, 0}) {
        Lift(e, slot);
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

void Players::Match(engine::Engine& e, engine::Scene& s) {
    engine::Input& in = e.input();
    auto* pause = parts_.pause;
    auto* ref = parts_.referee;
    // Nothing of ours plays here: the computers see to themselves.
    bool anyone = !in.pads().empty();
    for (const auto& st : slots_) anyone = anyone || st.pad >= 0 || st.padAway || st.keys >= 0;
    if (!anyone) return;
    const bool advert = e.overlay() && e.overlay()->IsShowing();
    const bool panel = (pause && pause->paused()) || (ref && ref->winner) || advert;

    // A lost pad stops the match for everyone until it is back or someone resumes.
    auto notice = [&](const std::string& text) {
        if (parts_.padNotice) parts_.padNotice->SetText(text);
    };
    for (int k = 0; k < 4 && pausedFor_ < 0; ++k) {
        SlotState& st = slots_[static_cast<size_t>(k)];
        if (!st.padAway || st.lossPaused || !pause || pause->paused() || (ref && ref->winner)) continue;
        Lift(e, k);
        pause->PressPauseButton();
        pausePending_ = true;
        st.lossPaused = true;
        pausedFor_ = k;
        notice("Manette de " + Corner(k) + " déconnectée\nrebranchez-la ou reprenez la partie");
    }
    if (pausedFor_ >= 0) {
        const SlotState& st = slots_[static_cast<size_t>(pausedFor_)];
        // Pressed on the first frame, the pause shows from the next one.
        const bool stillPaused = pause && (pause->paused() || pausePending_);
        if (!stillPaused) {
            pausedFor_ = -1;  // resumed from the menu: the corner plays on without its pad
            notice("");
        } else if (st.pad >= 0) {
            if (pause->paused()) pause->PressPauseButton();  // it is back
            pausedFor_ = -1;
            notice("");
        }
    }
    pausePending_ = false;
    if (pausedFor_ >= 0 && pause && !pause->paused()) pausePending_ = true;

    for (int k = 0; k < 4; ++k) {
        const SlotState& st = slots_[static_cast<size_t>(k)];
        if (Computer(e, k)) continue;
        if (st.pad >= 0) {
            const engine::Pad* p = in.pad(st.pad);
            if (!p) continue;
            if (p->Pressed(PadButton::Start) && pause) pause->PressPauseButton();
            if (panel) {
                Lift(e, k);
                continue;
            }
            // Steering modes: a thumb on the stick is a finger resting on the joystick; back inside
            // the dead zone it lifts, where it last pointed, so the heading stays.
            const Joystick* stick = StickOf(s, k);
            const bool down =
                steerAlone_ ? p->stick.Length() > (stick ? stick->DeadZone() : 0.0f) : p->Held(PadButton::A);
            Drive(e, s, k, down, p->stick);
        } else if (st.keys >= 0) {
            const auto& set = seats::kKeySets[static_cast<size_t>(st.keys)];
            Vec2 d{(in.KeyHeld(set.right) ? 1.0f : 0.0f) - (in.KeyHeld(set.left) ? 1.0f : 0.0f),
                   (in.KeyHeld(set.up) ? 1.0f : 0.0f) - (in.KeyHeld(set.down) ? 1.0f : 0.0f)};
            if (panel) {
                Lift(e, k);
                continue;
            }
            Drive(e, s, k, steerAlone_ ? d != Vec2{0, 0} : in.KeyHeld(set.press), d.Normalized());
        } else {
            Lift(e, k);
        }
    }
    for (const engine::Pad& p : in.pads()) {
        const bool seated = SlotOfPad(p.id) >= 0;
        if (!seated && p.Pressed(PadButton::Start) && pause) pause->PressPauseButton();
        if (!panel || advert) continue;
        if (p.Pressed(PadButton::B)) {
            Escape(e);
            continue;
        }
        Navigate(e, s, p.id, p, true);
    }
    if (panel && !advert)
        for (int k = 0; k < 4; ++k)
            if (const int set = slots_[static_cast<size_t>(k)].keys; set >= 0) {
                engine::Pad keys;
                const bool any = KeySetAsPad(in, set, keys);
                if (keys.Pressed(PadButton::B))
                    Escape(e);
                else if (any || focus_.count(KeysDevice(set)))
                    Navigate(e, s, KeysDevice(set), keys, true);
            }
    if (!panel)
        for (auto& [device, f] : focus_)
            if (engine::Object* mark = f.mark.get()) mark->SetActive(false);
}

void Players::FrontEnd(engine::Engine& e, engine::Scene& s) {
    TitleKeys(e);
    for (const engine::Pad& p : e.input().pads()) {
        if (p.Pressed(PadButton::B)) {
            Escape(e);
            continue;
        }
        Navigate(e, s, p.id, p, true);
    }
    // A key set moves a focus of its own, and its back key is Back; only once one of its keys is
    // used, so nobody else sees a focus frame.
    for (size_t k = 0; k < seats::kKeySets.size(); ++k) {
        const int set = static_cast<int>(k);
        engine::Pad keys;
        const bool any = KeySetAsPad(e.input(), set, keys);
        if (keys.Pressed(PadButton::B))
            Escape(e);
        else if (any || focus_.count(KeysDevice(set)))
            Navigate(e, s, KeysDevice(set), keys, true);
    }
}

void Players::TitleKeys(engine::Engine& e) {
    // Return, Space and any pad's Start leave the title as a tap does, while no panel is open.
    Menu* menu = parts_.menu;
    engine::Object* tap = parts_.tapAnywhere;
    if (!menu || !tap || menu->scenenumero != 1 || !tap->activeInTree()) return;
    if ((menu->OptionMenu && menu->OptionMenu->activeInTree()) ||
        (menu->QuitGameMenu && menu->QuitGameMenu->activeInTree()))
        return;
    const engine::Input& in = e.input();
    // Alt+Return is the fullscreen switch.
    const bool alt = in.KeyHeld(engine::Key::LeftAlt) || in.KeyHeld(engine::Key::RightAlt);
    bool go = (in.KeyPressed(engine::Key::Return) && !alt) || in.KeyPressed(engine::Key::Space);
    for (const engine::Pad& p : in.pads()) go = go || p.Pressed(PadButton::Start);
    if (go) Tap(e, *tap);
}

bool Players::KeySetAsPad(const engine::Input& in, int set, engine::Pad& out) {
    const auto& k = seats::kKeySets[static_cast<size_t>(set)];
    const std::pair<int, int> map[] = {{k.up, PadButton::Up},     {k.down, PadButton::Down},
                                       {k.left, PadButton::Left}, {k.right, PadButton::Right},
                                       {k.press, PadButton::A},   {k.back, PadButton::B}};
    bool any = false;
    for (const auto& [key, button] : map) {
        out.pressed[static_cast<size_t>(button)] = in.KeyPressed(key);
        any = any || in.KeyPressed(key);
    }
    return any;
}

void Players::Escape(engine::Engine& e) {
    e.input().SetKey(engine::Key::Escape, true);
    escapeDown_ = true;
}

void Players::Tap(engine::Engine& e, engine::Object& button) {
    Vec2 at;
    if (!ScreenMiddle(e, button, at)) return;
    const int id = kTapBase + (taps_++ % 50);
    e.input().QueuePointer(id, engine::PointerPhase::Down, at);
    e.input().QueuePointer(id, engine::PointerPhase::Up, at);
}

void Players::Navigate(engine::Engine& e, engine::Scene& s, int device, const engine::Pad& pad,
                       bool leftRight, Press press) {
    // The buttons a press would reach: active, and on top where their middle is.
    scratch_.clear();
    s.ui().CollectDrawOrder(scratch_);
    std::vector<std::pair<engine::Object*, Vec2>> targets;
    for (engine::Object* o : scratch_) {
        auto* b = o->GetComponent<engine::Button>();
        Vec2 at;
        if (!b || !b->interactable || !MayReach(e, device, *o) || !ScreenMiddle(e, *o, at)) continue;
        if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(e.screenWidth()) ||
            at.y > static_cast<float>(e.screenHeight()))
            continue;
        engine::Object* hit = s.ui().HitTest(at);
        while (hit && !engine::UiSystem::AcceptsPress(*hit)) hit = hit->parent();
        if (hit == o) targets.push_back({o, at});
    }
    Focus& f = focus_[device];
    engine::Object* mark = f.mark.get();
    if (targets.empty()) {
        if (mark) mark->SetActive(false);
        return;
    }
    engine::Object* focus = f.at.get();
    auto found =
        std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == focus; });
    if (found == targets.end()) {
        f.chosen = false;
        // Nothing focused yet: the button nearest the middle of the screen.
        const Vec2 mid{static_cast<float>(e.screenWidth()) * 0.5f,
                       static_cast<float>(e.screenHeight()) * 0.5f};
        found = std::min_element(targets.begin(), targets.end(), [&](const auto& a, const auto& b) {
            return (a.second - mid).SqrLength() < (b.second - mid).SqrLength();
        });
    }
    Vec2 dir;
    if (pad.Pressed(PadButton::Up)) dir = {0, 1};
    if (pad.Pressed(PadButton::Down)) dir = {0, -1};
    if (leftRight && pad.Pressed(PadButton::Left)) dir = {-1, 0};
    if (leftRight && pad.Pressed(PadButton::Right)) dir = {1, 0};
    if (!leftRight && dir != Vec2{0, 0}) {
        // Up and down alone (left and right change the token): every button in reading order, top
        // row first, round and round, so that each one is a few presses away, its corner's too.
        const auto before = [](const auto& a, const auto& b) {
            return a.second.y != b.second.y ? a.second.y > b.second.y : a.second.x < b.second.x;
        };
        const auto at = *found;
        std::sort(targets.begin(), targets.end(), before);
        found = std::find(targets.begin(), targets.end(), at);
        const auto n = static_cast<std::ptrdiff_t>(targets.size());
        const std::ptrdiff_t i = (found - targets.begin() + (dir.y < 0 ? 1 : n - 1)) % n;
        f.chosen = f.chosen || n > 1;
        found = targets.begin() + i;
    } else if (dir != Vec2{0, 0}) {
        // The nearest button that way, straight ahead counting more than off to the side.
        float best = 1e30f;
        auto next = found;
        for (auto it = targets.begin(); it != targets.end(); ++it) {
            const Vec2 d = it->second - found->second;
            const float along = Vec2::Dot(d, dir);
            if (it == found || along <= 1.0f) continue;
            const float side = std::fabs(d.x * dir.y - d.y * dir.x);
            const float score = along + 2.0f * side;
            if (score < best) {
                best = score;
                next = it;
            }
        }
        f.chosen = f.chosen || next != found;
        found = next;
    }
    engine::Object& target = *found->first;
    f.at = target.handle();
    if (!mark) {
        engine::Image& img = ui::Image(target, "PadFocus", ui::Anchor::Stretch(), {}, {24, 24},
                                       ui::Art(s, assets::names::kFrameHighlight));
        img.raycastTarget = false;
        mark = &img.object();
        f.mark = mark->handle();
        f.markSlot = -2;
    } else if (mark->parent() != &target) {
        mark->SetParent(&target);
    }
    mark->SetActive(true);
    if (const int slot = SlotOfDevice(device); slot != f.markSlot) {
        PaintMark(e, *mark, slot);
        f.markSlot = slot;
    }
    if (pad.Pressed(PadButton::A) && (press == Press::Always || (press == Press::WhenChosen && f.chosen)))
        Tap(e, target);
}

void Players::PaintMark(engine::Engine& e, engine::Object& mark, int slot) {
    // Whose frame it is: a band of the slot's colour round the gold one; none before it sits down.
    engine::Object* band = nullptr;
    for (engine::Object* c : mark.children())
        if (c->name() == "Whose") band = c;
    if (slot < 0) {
        if (band) band->SetActive(false);
        return;
    }
    if (!band) {
        band = &ui::Rect(mark, "Whose", ui::Anchor::Stretch(), {}, {});
        const ui::Anchor edges[4] = {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
        const Vec2 sizes[4] = {{0, kBand}, {0, kBand}, {kBand, 0}, {kBand, 0}};
        const Vec2 at[4] = {{0, -kBand * 0.5f}, {0, kBand * 0.5f}, {-kBand * 0.5f, 0}, {kBand * 0.5f, 0}};
        for (int i = 0; i < 4; ++i)
            ui::Image(*band, "Edge", edges[i], at[i], sizes[i], {}).raycastTarget = false;
    }
    band->SetActive(true);
    const engine::Color colour = SlotColour(e, slot);
    for (engine::Object* edge : band->children())
        if (auto* img = edge->GetComponent<engine::Image>()) img->color = colour;
}

void Players::Hints(engine::Engine& e, engine::Scene& s) {
    // The selection screen says how pads and the free key sets join, one short line per kind of
    // device so that both fit between the top circles on a 4:3 screen, and who sits at each circle.
    (void)s;
    if (parts_.joinHint) {
        if (auto* label = parts_.joinHint) {
            std::string text;
            bool freePad = false;
            for (const engine::Pad& p : e.input().pads()) freePad = freePad || SlotOfPad(p.id) < 0;
            if (freePad) text += "Manette : A prend un cercle, B le quitte\n";
            std::string keys;
            for (size_t k = 0; k < seats::kKeySets.size(); ++k) {
                if (SlotOfKeys(static_cast<int>(k)) >= 0) continue;
                const auto& set = seats::kKeySets[k];
                keys += std::string(keys.empty() ? "" : " · ") + seats::ActionText(set, e.keyLabels());
            }
            if (!keys.empty()) text += "Clavier : " + keys;
            label->SetText(text);
        }
    }
    // Fewer than two ready circles: what to do about it, devices' way too once one sits.
    if (engine::Label* label = parts_.readyHint; label && parts_.board) {
        int ready = 0;
        for (int r : parts_.board->how) ready += r;
        bool device = false;
        for (const auto& st : slots_) device = device || st.pad >= 0 || st.keys >= 0;
        std::string text;
        if (ready < 2) text = device ? kNeedTwoDevices : kNeedTwo;
        if (label->text() != text) label->SetText(text);
    }
    for (int k = 0; k < 4; ++k) {
        engine::Label* label = parts_.seatText[static_cast<size_t>(k)];
        if (!label) continue;
        const Seat st = seat(e, k);
        if (st.who == Who::Pad)
            label->SetText(seats::kPadText);
        else if (st.who == Who::Keys)
            label->SetText(seats::kKeysText);
        else
            label->SetText(
                seats::kSeatText[st.who == Who::Computer && st.level == 0 ? Bots::kNormal : st.level]);
    }
}

}  // namespace game::app
