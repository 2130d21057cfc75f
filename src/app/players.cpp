#include "app/players.h"

#include <string>

#include "app/bots.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/modal_overlay.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/frontend/buttonplayerselected.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"
#include "scripts/match/winner_player.h"

namespace game::app {

namespace {

namespace PadButton = engine::PadButton;

// What the selection screen says while it cannot start.
constexpr const char* kNeedTwo = "Il faut deux joueurs : touchez « Joueur » pour ajouter un ordi";
constexpr const char* kNeedTwoDevices =
    "Il faut deux joueurs : touchez « Joueur » pour ajouter un ordi (manette, clavier : haut/bas puis A "
    "ou l'action)";

// The keyboard's own Start (not a key set's): Return, unless it is Alt+Return, the fullscreen switch,
// or Space.
bool KeyboardStart(const engine::Input& in) {
    const bool alt = in.KeyHeld(engine::Key::LeftAlt) || in.KeyHeld(engine::Key::RightAlt);
    return (in.KeyPressed(engine::Key::Return) && !alt) || in.KeyPressed(engine::Key::Space);
}

}  // namespace

Players::Players(std::vector<int> botSlots, uint32_t seed)
    : seating_(std::move(botSlots)),
      computers_(touch_, seed),
      devices_{&touch_, &pads_, &keySets_, &computers_} {}

Players::~Players() = default;

Device& Players::DeviceOf(Who who) {
    for (Device* d : devices_)
        if (d->who() == who) return *d;
    return touch_;
}

void Players::BeforeFrame(engine::Engine& e) {
    engine::Scene* scene = e.scene();
    focus_.BeginFrame(e);
    if (!scene) return;
    DeviceContext c{e, *scene, seating_, focus_, parts_};
    if (e.sceneLoads() != sceneSeen_) {
        sceneSeen_ = e.sceneLoads();
        NewScene(c);
    }
    for (Device* d : devices_) d->BeginFrame(c);
    switch (seating_.Look(parts_)) {
        case Seating::Mode::Joining:
            Joining(c);
            break;
        case Seating::Mode::Playing:
            Playing(c);
            break;
        case Seating::Mode::Menus:
            Menus(c);
            break;
    }
    Hints(c);
    for (Device* d : devices_) d->EndFrame(c);
}

void Players::NewScene(DeviceContext& c) {
    engine::Scene& s = c.s;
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
    }
    // Every finger and focus of the old scene is gone with it.
    seating_.NewScene(c.e, parts_);
    focus_.Clear();
    const float mode = c.e.prefs().Get(keys::kPlayerScriptMode);
    steerAlone_ = mode == modes::kTrail || mode == modes::kFlag;
    for (Device* d : devices_) d->NewScene(c);
}

void Players::Menus(DeviceContext& c) {
    TitleKeys(c);
    for (Device* d : devices_) d->Menus(c);
}

void Players::TitleKeys(DeviceContext& c) {
    // Only while no panel is open.
    Menu* menu = parts_.menu;
    engine::Object* tap = parts_.tapAnywhere;
    if (!menu || !tap || menu->scenenumero != 1 || !tap->activeInTree()) return;
    if ((menu->OptionMenu && menu->OptionMenu->activeInTree()) ||
        (menu->QuitGameMenu && menu->QuitGameMenu->activeInTree()))
        return;
    const engine::Input& in = c.e.input();
    bool go = KeyboardStart(in);
    for (const engine::Pad& p : in.pads()) go = go || p.Pressed(PadButton::Start);
    if (go) focus_.Tap(c.e, *tap);
}

void Players::Joining(DeviceContext& c) {
    SelectionPlayer& board = *parts_.board;
    seating_.BeginJoining(c.e, board);
    // The keyboard's Start presses "Jouer", as a pad's Start does.
    if (board.StartButton && board.StartButton->object().activeInTree() && KeyboardStart(c.e.input()))
        focus_.Tap(c.e, board.StartButton->object());
    for (Device* d : devices_) d->Join(c);
    seating_.fingers().Run(c.e, board, parts_, seating_);
}

void Players::Playing(DeviceContext& c) {
    engine::Input& in = c.e.input();
    // Nothing of ours plays here: the computers see to themselves.
    bool anyone = !in.pads().empty();
    for (int k = 0; k < 4; ++k) anyone = anyone || seating_.slot(k).device();
    if (!anyone) return;
    const auto* pause = parts_.pause;
    const auto* ref = parts_.referee;
    MatchFrame f;
    f.advert = c.e.overlay() && c.e.overlay()->IsShowing();
    f.panel = (pause && pause->paused()) || (ref && ref->winner) || f.advert;
    f.steerAlone = steerAlone_;
    for (Device* d : devices_) d->Watch(c, f);
    for (int k = 0; k < 4; ++k) DeviceOf(seating_.seat(c.e, k).who).Steer(c, k, f);
    for (Device* d : devices_) d->Panels(c, f);
    if (!f.panel) focus_.HideAll();
}

void Players::Hints(DeviceContext& c) {
    engine::Engine& e = c.e;
    // The selection screen says how pads and the free key sets join, one short line per kind of
    // device so that both fit between the top circles on a 4:3 screen, and who sits at each circle.
    if (parts_.joinHint) {
        if (auto* label = parts_.joinHint) {
            std::string text;
            bool freePad = false;
            for (const engine::Pad& p : e.input().pads()) freePad = freePad || seating_.SlotOfPad(p.id) < 0;
            if (freePad) text += "Manette : A prend un cercle, B le quitte\n";
            std::string keys;
            for (size_t k = 0; k < seats::kKeySets.size(); ++k) {
                if (seating_.SlotOfKeys(static_cast<int>(k)) >= 0) continue;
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
        for (int k = 0; k < 4; ++k)
            device = device || seating_.slot(k).pad >= 0 || seating_.slot(k).keys >= 0;
        std::string text;
        if (ready < 2) text = device ? kNeedTwoDevices : kNeedTwo;
        if (label->text() != text) label->SetText(text);
    }
    for (int k = 0; k < 4; ++k) {
        engine::Label* label = parts_.seatText[static_cast<size_t>(k)];
        if (!label) continue;
        const Seat st = seating_.seat(e, k);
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
