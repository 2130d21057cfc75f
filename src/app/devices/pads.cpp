#include "app/devices/pads.h"

#include <string>

#include "app/devices/menu_focus.h"
#include "app/devices/scene_parts.h"
#include "app/devices/screen_point.h"
#include "app/devices/seating.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/winner_player.h"

namespace game::app {

namespace {

using engine::Vec2;
namespace PadButton = engine::PadButton;
using Press = MenuFocus::Press;

// A stick pushed this far picks the circle it points at.
constexpr float kPointAt = 0.5f;

std::string Corner(int slot) {
    return "J" + std::to_string(slot + 1);
}

// The circle whose direction from the middle of the screen is nearest the stick's, if the stick
// points anywhere.
int PointedCircle(engine::Engine& e, SelectionPlayer& board, Vec2 stick) {
    int preferred = -1;
    if (stick.Length() <= kPointAt) return preferred;
    float best = -2;
    const Vec2 mid{static_cast<float>(e.screenWidth()) * 0.5f, static_cast<float>(e.screenHeight()) * 0.5f};
    for (int k = 0; k < 4; ++k) {
        Vec2 at;
        engine::Button* b = board.buttons[static_cast<size_t>(k)];
        if (!b || !ScreenPoint(e, b->object(), at)) continue;
        const float d = Vec2::Dot((at - mid).Normalized(), stick.Normalized());
        if (d > best) {
            best = d;
            preferred = k;
        }
    }
    return preferred;
}

}  // namespace

void Pads::NewScene(DeviceContext&) {
    pausedFor_ = -1;
}

void Pads::BeginFrame(DeviceContext& c) {
    engine::Input& in = c.e.input();
    // Seats whose pad went away wait for one to come back.
    for (int k = 0; k < 4; ++k) {
        Seating::SlotState& st = c.seating.slot(k);
        if (st.pad < 0 || in.pad(st.pad)) continue;
        seen_.erase(st.pad);
        st.pad = -1;
        st.padAway = true;
    }
    for (const auto& p : in.pads()) {
        if (seen_.count(p.id)) continue;
        seen_.insert(p.id);
        // A pad that connects takes back the first seat left by a lost one.
        for (int k = 0; k < 4; ++k) {
            Seating::SlotState& st = c.seating.slot(k);
            if (!st.padAway) continue;
            st.pad = p.id;
            st.padAway = false;
            st.lossPaused = false;
            st.padName = p.name;
            break;
        }
    }
    std::erase_if(seen_, [&](int id) { return !in.pad(id); });
}

void Pads::Menus(DeviceContext& c) {
    for (const engine::Pad& p : c.e.input().pads()) {
        if (p.Pressed(PadButton::B)) {
            c.focus.Escape(c.e);
            continue;
        }
        c.focus.Navigate(c, p.id, p, true);
    }
}

void Pads::Join(DeviceContext& c) {
    SelectionPlayer& board = *c.parts.board;
    Seating& seating = c.seating;
    const bool startLive = board.StartButton && board.StartButton->object().activeInTree();
    for (const engine::Pad& p : c.e.input().pads()) {
        const int slot = seating.SlotOfPad(p.id);
        if (slot < 0) {
            if (p.Pressed(PadButton::A))
                seating.TakeSeat(c.e, board, p.id, -1, PointedCircle(c.e, board, p.stick));
            else if (p.Pressed(PadButton::B))
                c.focus.Escape(c.e);
            else
                c.focus.Navigate(c, p.id, p, true, Press::Never);
            continue;
        }
        if (p.Pressed(PadButton::Left)) seating.ChangeToken(c.e, board, slot, -1);
        if (p.Pressed(PadButton::Right)) seating.ChangeToken(c.e, board, slot, 1);
        if (p.Pressed(PadButton::B)) {
            seating.Leave(slot);
        } else if (p.Pressed(PadButton::Start) && startLive) {
            c.focus.Tap(c.e, board.StartButton->object());
        } else {
            // Seated, A is first of all "my token back" (below); it presses a button only once this
            // pad has moved the focus onto one, so a habitual A never leaves the screen.
            c.focus.Navigate(c, p.id, p, false,
                             board.numskin(slot) == 0.0f ? Press::Never : Press::WhenChosen);
        }
        // A seat whose token was taken away by hand puts one back when asked.
        if (seating.SlotOfPad(p.id) == slot && p.Pressed(PadButton::A) && board.numskin(slot) == 0.0f)
            seating.fingers().WantToken(slot);
    }
}

void Pads::Watch(DeviceContext& c, const MatchFrame&) {
    auto* pause = c.parts.pause;
    auto* ref = c.parts.referee;
    // A lost pad stops the match for everyone until it is back or someone resumes.
    auto notice = [&](const std::string& text) {
        if (c.parts.padNotice) c.parts.padNotice->SetText(text);
    };
    for (int k = 0; k < 4 && pausedFor_ < 0; ++k) {
        Seating::SlotState& st = c.seating.slot(k);
        if (!st.padAway || st.lossPaused || !pause || pause->paused() || (ref && ref->winner)) continue;
        c.seating.fingers().Lift(c.e, k);
        pause->PressPauseButton();
        pausePending_ = true;
        st.lossPaused = true;
        pausedFor_ = k;
        notice("Manette de " + Corner(k) + " déconnectée\nrebranchez-la ou reprenez la partie");
    }
    if (pausedFor_ >= 0) {
        const Seating::SlotState& st = c.seating.slot(pausedFor_);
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
}

void Pads::Steer(DeviceContext& c, int slot, const MatchFrame& f) {
    const Seating::SlotState& st = c.seating.slot(slot);
    if (st.pad < 0) {
        // Away: its finger comes off until a pad is back.
        c.seating.fingers().Lift(c.e, slot);
        return;
    }
    const engine::Pad* p = c.e.input().pad(st.pad);
    if (!p) return;
    if (p->Pressed(PadButton::Start) && c.parts.pause) c.parts.pause->PressPauseButton();
    if (f.panel) {
        c.seating.fingers().Lift(c.e, slot);
        return;
    }
    // Steering modes: a thumb on the stick is a finger resting on the joystick; back inside the dead
    // zone it lifts, where it last pointed, so the heading stays.
    const Joystick* stick = SeatFingers::StickOf(c.s, slot);
    const bool down =
        f.steerAlone ? p->stick.Length() > (stick ? stick->DeadZone() : 0.0f) : p->Held(PadButton::A);
    c.seating.fingers().Drive(c.e, c.s, slot, down, p->stick);
}

void Pads::Panels(DeviceContext& c, const MatchFrame& f) {
    auto* pause = c.parts.pause;
    for (const engine::Pad& p : c.e.input().pads()) {
        const bool seated = c.seating.SlotOfPad(p.id) >= 0;
        if (!seated && p.Pressed(PadButton::Start) && pause) pause->PressPauseButton();
        if (!f.panel || f.advert) continue;
        if (p.Pressed(PadButton::B)) {
            c.focus.Escape(c.e);
            continue;
        }
        c.focus.Navigate(c, p.id, p, true);
    }
}

}  // namespace game::app
