/*
 * Lets several players share one keyboard by turning each key set's presses into pad buttons for
 * the shared menu focus. Roam does this for one set and serves the menus, the match panels and, on
 * the selection screen, sets without a seat. Seated sets follow their own rules in Join, and in a
 * match Steer reads held keys and drives the seat's finger on its stick.
 */
#include "app/devices/key_sets.h"

#include <utility>

#include "app/devices/scene_parts.h"
#include "app/devices/seating.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/match/seats.h"

namespace game::app {

namespace {

using engine::Vec2;
namespace PadButton = engine::PadButton;
using Press = MenuFocus::Press;

constexpr int kSets = static_cast<int>(seats::kKeySets.size());

}  // namespace

// Writes just the six mapped buttons, so callers pass a fresh Pad; returns whether one of the
// set's keys was pressed.
bool KeySets::AsPad(const engine::Input& in, int set, engine::Pad& out) {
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

// Back comes first and drops the set's other keys for that frame. A set that pressed nothing and
// has no focus is not passed to Navigate.
void KeySets::Roam(DeviceContext& c, int set, Press press) {
    engine::Pad keys;
    const bool any = AsPad(c.e.input(), set, keys);
    const int device = Seating::KeysDevice(set);
    if (keys.Pressed(PadButton::B))
        c.focus.Escape(c.e);
    else if (any || c.focus.Has(device))
        c.focus.Navigate(c, device, keys, true, press);
}

void KeySets::Menus(DeviceContext& c) {
    for (int set = 0; set < kSets; ++set) Roam(c, set, Press::Always);
}

void KeySets::Join(DeviceContext& c) {
    // Up and down move the focus, left and right change the token, the back key leaves; the action
    // key takes a circle, puts its token back, presses the button its focus was moved to, or else
    // "Jouer".
    SelectionPlayer& board = *c.parts.board;
    Seating& seating = c.seating;
    const bool startLive = board.StartButton && board.StartButton->object().activeInTree();
    for (int set = 0; set < kSets; ++set) {
        const int device = Seating::KeysDevice(set);
        const int slot = seating.SlotOfKeys(set);
        engine::Pad keys;
        AsPad(c.e.input(), set, keys);
        if (slot < 0) {
            if (keys.Pressed(PadButton::A))
                seating.TakeSeat(c.e, board, -1, set, -1);
            else
                Roam(c, set, Press::Never);
            // The press that took the seat ends here, so it does not also ask for a token.
            continue;
        }
        if (keys.Pressed(PadButton::Left)) seating.ChangeToken(c.e, board, slot, -1);
        if (keys.Pressed(PadButton::Right)) seating.ChangeToken(c.e, board, slot, 1);
        if (keys.Pressed(PadButton::B)) {
            seating.Leave(slot);
            continue;
        }
        const bool empty = board.numskin(slot) == 0.0f;
        if (keys.Pressed(PadButton::A) && empty)
            seating.fingers().WantToken(slot);
        else if (keys.Pressed(PadButton::A) && !c.focus.Chosen(device) && startLive)
            c.focus.Tap(c.e, board.StartButton->object());
        // On an empty circle the action key asks for a token, so Never keeps that same press off a
        // focused button.
        c.focus.Navigate(c, device, keys, false, empty ? Press::Never : Press::WhenChosen);
    }
}

void KeySets::Steer(DeviceContext& c, int slot, const MatchFrame& f) {
    const engine::Input& in = c.e.input();
    const auto& set = seats::kKeySets[static_cast<size_t>(c.seating.slot(slot).keys)];
    // Opposite keys cancel out. Up with right gives (1, 1), which Normalized brings to about
    // (0.71, 0.71), so a diagonal pushes no further than a straight line.
    const Vec2 d{(in.KeyHeld(set.right) ? 1.0f : 0.0f) - (in.KeyHeld(set.left) ? 1.0f : 0.0f),
                 (in.KeyHeld(set.up) ? 1.0f : 0.0f) - (in.KeyHeld(set.down) ? 1.0f : 0.0f)};
    if (f.panel) {
        // Without this a finger already down would keep holding the stick under the panel.
        c.seating.fingers().Lift(c.e, slot);
        return;
    }
    c.seating.fingers().Drive(c.e, c.s, slot, f.steerAlone ? d != Vec2{0, 0} : in.KeyHeld(set.press),
                              d.Normalized());
}

void KeySets::Panels(DeviceContext& c, const MatchFrame& f) {
    if (!f.panel || f.advert) return;
    // Goes through the seats, not the sets, so a set that plays nobody cannot work the panel.
    for (int k = 0; k < 4; ++k)
        if (const int set = c.seating.slot(k).keys; set >= 0) Roam(c, set, Press::Always);
}

}  // namespace game::app
