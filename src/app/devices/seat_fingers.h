#pragma once
#include <array>
#include <deque>

#include "engine/core/math.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {
class Joystick;
class SelectionPlayer;
}  // namespace game

namespace game::app {

class Seating;
struct SceneParts;

// Each seat's own finger (pointer pointers::kSeatBase + slot), through which pads, key sets and the
// chosen computers act as a hand would: on the selection screen it drags tokens on and off its
// circle, one drag at a time, in a match it presses, drags and lifts on its corner's stick.
class SeatFingers {
public:
    // A drag of a token: down and across in one frame, up in the next.
    struct Job {
        bool place = true;  // onto the circle, or off it
        int numero = 0;     // the token wanted (0: the first free one)
        int stage = 0;
    };

    // A new scene: every finger of the old one is gone with it, and so is every drag.
    void Reset();

    // The drags a seat has still to make; the front one is under way.
    std::deque<Job>& jobs(int slot) { return slots_[static_cast<size_t>(slot)].jobs; }
    const std::deque<Job>& jobs(int slot) const { return slots_[static_cast<size_t>(slot)].jobs; }
    bool idle(int slot) const { return jobs(slot).empty(); }
    // A token onto the circle, unless a drag is already waiting.
    void WantToken(int slot);
    // After every device, on the selection screen: each seat's next drag moves on.
    void Run(engine::Engine& e, SelectionPlayer& board, const SceneParts& parts, const Seating& seating);

    // In a match: the seat's finger on its stick, down or not, at a deflection of the ring.
    void Drive(engine::Engine& e, engine::Scene& s, int slot, bool down, engine::Vec2 deflection);
    void Lift(engine::Engine& e, int slot);
    static Joystick* StickOf(engine::Scene& s, int slot);

private:
    struct Finger {
        bool down = false;
        engine::Vec2 press, at;
    };
    struct Slot {
        Finger finger;
        std::deque<Job> jobs;
    };
    void RunJob(engine::Engine& e, SelectionPlayer& board, const SceneParts& parts, const Seating& seating,
                int slot);

    std::array<Slot, 4> slots_;
};

}  // namespace game::app
