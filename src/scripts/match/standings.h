#pragma once
#include <array>

namespace engine {
class SessionValues;
}

namespace game {

// Wins per player slot since the program started, kept in the session's values so that they
// survive going back to the front end and starting another match. They count for one line-up:
// when the players change, the count starts over.
class Standings {
public:
    // Per slot: what identifies who plays there (0 = nobody).
    using Lineup = std::array<int, 4>;

    explicit Standings(engine::SessionValues& values) : values_(values) {}

    // Starts the count over when `lineup` differs from the one the wins were counted for.
    void Follow(const Lineup& lineup);
    void AddWin(int slot);  // slot 0..3
    int wins(int slot) const;

private:
    engine::SessionValues& values_;
};

}  // namespace game
