#include "app/devices/seat_fingers.h"

#include "app/devices/pointers.h"
#include "app/devices/scene_parts.h"
#include "app/devices/screen_point.h"
#include "app/devices/seating.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "scripts/avatars/avatar.h"
#include "scripts/frontend/buttonplayerselected.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/joystick/joystick.h"

namespace game::app {

using engine::Vec2;

void SeatFingers::Reset() {
    for (auto& st : slots_) st = {};
}

void SeatFingers::WantToken(int k) {
    if (idle(k)) jobs(k).push_back({true, 0, 0});
}

void SeatFingers::Run(engine::Engine& e, SelectionPlayer& board, const SceneParts& parts,
                      const Seating& seating) {
    for (int k = 0; k < 4; ++k) RunJob(e, board, parts, seating, k);
}

void SeatFingers::RunJob(engine::Engine& e, SelectionPlayer& board, const SceneParts& parts,
                         const Seating& seating, int k) {
    Slot& st = slots_[static_cast<size_t>(k)];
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
            const auto& other = jobs(o);
            taken = taken || (o != k && !other.empty() && other.front().stage == 1 &&
                              static_cast<float>(other.front().numero) == t->numero);
        }
        if (taken || t->onCercle) continue;
        // Another person's token, even while it is off their circle, is not for an automatic pick.
        if (t->numero != static_cast<float>(job.numero) &&
            seating.Reserved(e, k, static_cast<int>(t->numero)))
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

Joystick* SeatFingers::StickOf(engine::Scene& s, int k) {
    Avatar* a = Avatar::FindActiveSlot(s, k);
    return a ? a->JoystickP1 : nullptr;
}

void SeatFingers::Lift(engine::Engine& e, int k) {
    Finger& f = slots_[static_cast<size_t>(k)].finger;
    if (!f.down) return;
    e.input().QueuePointer(pointers::kSeatBase + k, engine::PointerPhase::Up, f.at);
    f.down = false;
}

void SeatFingers::Drive(engine::Engine& e, engine::Scene& s, int k, bool down, Vec2 deflection) {
    Finger& f = slots_[static_cast<size_t>(k)].finger;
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
