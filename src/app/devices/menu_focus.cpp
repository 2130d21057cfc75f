/*
 * Keeps one focus frame per device on the scene's buttons and turns device presses into the
 * pointer and key events that a finger or the keyboard would cause. Navigate gathers the buttons
 * reachable right now, keeps or moves the device's focus among them, hangs the frame there and
 * passes a press on to Tap. The focus lasts from frame to frame in focus_ as object handles, which
 * are resolved again at each use because a button may have gone. Escape holds its key down until
 * the next BeginFrame, so that has to run once per frame, ahead of new presses.
 */
#include "app/devices/menu_focus.h"

#include <algorithm>
#include <cmath>

#include "app/devices/device.h"
#include "app/devices/pointers.h"
#include "app/devices/scene_parts.h"
#include "app/devices/screen_point.h"
#include "app/devices/seating.h"
#include "assets/assets.h"
#include "assets/names.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "scenes/ui_builder.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"
#include "scripts/match/winner_player.h"

namespace game::app {

namespace {

using engine::Vec2;
namespace PadButton = engine::PadButton;

// The band round a seated device's focus frame, in canvas units.
constexpr float kBand = 6;

// A slot's colour: its circle's on the front end, its skin's in a match (its corner shows that).
engine::Color SlotColour(engine::Engine& e, int slot) {
    const float skin = e.prefs().Get(keys::kNumSkin[slot]);
    // The stored skin counts only with a WinnerPlayer active and a value from 1 to 10; otherwise,
    // as with 0, the circle's colour stands in.
    if (e.scene() && e.scene()->FindActive<WinnerPlayer>() && skin >= 1 && skin <= 10)
        return assets::SkinTrailColor(static_cast<int>(skin));
    return assets::SkinTrailColor(seats::kCircleSkin[slot]);
}

}  // namespace

void MenuFocus::BeginFrame(engine::Engine& e) {
    // The flag keeps this to an Escape sent from here; released unconditionally, a key held on the
    // real keyboard would be overridden each frame.
    if (escapeDown_) {
        e.input().SetKey(engine::Key::Escape, false);
        escapeDown_ = false;
    }
}

bool MenuFocus::Chosen(int device) const {
    const auto mine = focus_.find(device);
    // The flag can outlast its button, so the handle must still resolve as well.
    return mine != focus_.end() && mine->second.chosen && mine->second.at.get();
}

void MenuFocus::HideAll() {
    // Just the frames are switched off: focus and chosen stay, and the next Navigate can pick up
    // from the same button.
    for (auto& [device, f] : focus_)
        if (engine::Object* mark = f.mark.get()) mark->SetActive(false);
}

nlohmann::json MenuFocus::Describe(const Seating& seating) const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [device, f] : focus_) {
        const engine::Object* mark = f.mark.get();
        const engine::Object* at = f.at.get();
        if (!mark || !at || !mark->activeInTree()) continue;
        nlohmann::json j;
        // Key sets have negative ids, so device -2 is written as keys 2.
        j["device"] = device >= 0 ? "pad" : "keys";
        if (device >= 0)
            j["pad"] = device;
        else
            j["keys"] = -device;  // set 1 to 3
        const int slot = seating.SlotOfDevice(device);
        j["slot"] = slot >= 0 ? nlohmann::json(slot + 1) : nlohmann::json(nullptr);
        j["on"] = at->name();
        // White stands for a frame with no band showing. The band's edges share one colour, so
        // reading the first is enough.
        engine::Color colour{1, 1, 1, 1};
        for (const engine::Object* c : mark->children())
            if (c->name() == "Whose" && c->activeSelf() && !c->children().empty())
                if (auto* img = c->children().front()->GetComponent<engine::Image>()) colour = img->color;
        j["colour"] = {colour.r, colour.g, colour.b};
        out.push_back(j);
    }
    return out;
}

bool MenuFocus::MayReach(DeviceContext& c, int device, const engine::Object& button) {
    SelectionPlayer* board = c.parts.board;
    for (int k = 0; k < 4; ++k) {
        // A circle's snap point is a button only to the tokens: nothing to press there.
        if (board && board->buttons[static_cast<size_t>(k)] &&
            &board->buttons[static_cast<size_t>(k)]->object() == &button)
            return false;
        if (c.parts.seatControl[static_cast<size_t>(k)] != &button) continue;
        // Circle k's control answers to the device seated at k, and to other seated devices while
        // the circle is nobody's. A device without a seat reaches none of the four.
        const int mine = c.seating.SlotOfDevice(device);
        return mine >= 0 && (mine == k || c.seating.NobodysCircle(c.e, board, k));
    }
    return true;
}

void MenuFocus::Escape(engine::Engine& e) {
    e.input().SetKey(engine::Key::Escape, true);
    escapeDown_ = true;
}

void MenuFocus::Tap(engine::Engine& e, engine::Object& button) {
    Vec2 at;
    if (!ScreenMiddle(e, button, at)) return;
    // Ids cycle so that taps close together don't share a pointer: the first uses 9200, the 50th
    // 9249, and the 51st 9200 again.
    const int id = pointers::kTapBase + (taps_++ % pointers::kTapCount);
    e.input().QueuePointer(id, engine::PointerPhase::Down, at);
    e.input().QueuePointer(id, engine::PointerPhase::Up, at);
}

void MenuFocus::Navigate(DeviceContext& c, int device, const engine::Pad& pad, bool leftRight, Press press) {
    engine::Engine& e = c.e;
    engine::Scene& s = c.s;
    // The buttons a press would reach: active, and on top where their middle is.
    scratch_.clear();
    s.ui().CollectDrawOrder(scratch_);
    std::vector<std::pair<engine::Object*, Vec2>> targets;
    for (engine::Object* o : scratch_) {
        auto* b = o->GetComponent<engine::Button>();
        Vec2 at;
        if (!b || !b->interactable || !MayReach(c, device, *o) || !ScreenMiddle(e, *o, at)) continue;
        if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(e.screenWidth()) ||
            at.y > static_cast<float>(e.screenHeight()))
            continue;
        // The hit may be a child of the button, so the walk climbs to the first object that
        // accepts a press. A covered button ends on some other object, or on null, and is left
        // out.
        engine::Object* hit = s.ui().HitTest(at);
        while (hit && !engine::UiSystem::AcceptsPress(*hit)) hit = hit->parent();
        if (hit == o) targets.push_back({o, at});
    }
    // This creates a missing entry, so Has is true from here on even when no button can be
    // reached.
    Focus& f = focus_[device];
    engine::Object* mark = f.mark.get();
    if (targets.empty()) {
        if (mark) mark->SetActive(false);
        return;
    }
    engine::Object* focus = f.at.get();
    auto found =
        std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == focus; });
    // Also the case when the focused button has gone, is covered or is disabled. The replacement
    // wasn't picked by hand, so a WhenChosen press ignores it until the d-pad moves.
    if (found == targets.end()) {
        f.chosen = false;
        // Nothing focused yet: the button nearest the middle of the screen.
        const Vec2 mid{static_cast<float>(e.screenWidth()) * 0.5f,
                       static_cast<float>(e.screenHeight()) * 0.5f};
        found = std::min_element(targets.begin(), targets.end(), [&](const auto& a, const auto& b) {
            return (a.second - mid).SqrLength() < (b.second - mid).SqrLength();
        });
    }
    // Screen y grows upwards. If several directions are pressed in one frame the last test wins,
    // so Up with Right goes right.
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
        // Sorting reorders what `found` points into, so the entry is copied first and looked up
        // again afterwards.
        const auto at = *found;
        std::sort(targets.begin(), targets.end(), before);
        found = std::find(targets.begin(), targets.end(), at);
        const auto n = static_cast<std::ptrdiff_t>(targets.size());
        // Adding n - 1 steps back without going negative: with 5 buttons, Up from 0 gives 4, and
        // Down from 4 gives 0.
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
            // Buttons behind, level or within a pixel are no candidates. If none is left the focus
            // stays put, as this branch doesn't wrap round.
            if (it == found || along <= 1.0f) continue;
            const float side = std::fabs(d.x * dir.y - d.y * dir.x);
            // A button 100 along and 60 aside scores 220 and loses to one 200 straight ahead.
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
        // -2 matches neither a slot nor the -1 of an unseated device, so a new frame is painted
        // below.
        f.markSlot = -2;
    } else if (mark->parent() != &target) {
        mark->SetParent(&target);
    }
    mark->SetActive(true);
    if (const int slot = c.seating.SlotOfDevice(device); slot != f.markSlot) {
        PaintMark(e, *mark, slot);
        f.markSlot = slot;
    }
    // Tested after the move, so a direction and A in the same frame press the newly focused
    // button.
    if (pad.Pressed(PadButton::A) && (press == Press::Always || (press == Press::WhenChosen && f.chosen)))
        Tap(e, target);
}

void MenuFocus::PaintMark(engine::Engine& e, engine::Object& mark, int slot) {
    // Whose frame it is: a band of the slot's colour round the gold one; none before it sits down.
    engine::Object* band = nullptr;
    for (engine::Object* c : mark.children())
        if (c->name() == "Whose") band = c;
    // The band is hidden rather than removed, ready to be recoloured if the device sits down
    // later.
    if (slot < 0) {
        if (band) band->SetActive(false);
        return;
    }
    if (!band) {
        band = &ui::Rect(mark, "Whose", ui::Anchor::Stretch(), {}, {});
        const ui::Anchor edges[4] = {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
        const Vec2 sizes[4] = {{0, kBand}, {0, kBand}, {kBand, 0}, {kBand, 0}};
        // Bottom, top, left, right: each strip is shifted outwards by half its thickness, 3 of 6
        // units.
        const Vec2 at[4] = {{0, -kBand * 0.5f}, {0, kBand * 0.5f}, {-kBand * 0.5f, 0}, {kBand * 0.5f, 0}};
        for (int i = 0; i < 4; ++i)
            ui::Image(*band, "Edge", edges[i], at[i], sizes[i], {}).raycastTarget = false;
    }
    band->SetActive(true);
    const engine::Color colour = SlotColour(e, slot);
    for (engine::Object* edge : band->children())
        if (auto* img = edge->GetComponent<engine::Image>()) img->color = colour;
}

}  // namespace game::app
