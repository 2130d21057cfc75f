#pragma once
#include <array>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class Label;
}

namespace game {

class MoveText;
class WinnerPlayer;

// A match played as part of La Coupe: it counts the match for the cup when it ends, gathers the
// evening's figures while it runs, and turns the match-end panel's play-again into the way on, to the
// next mode or to the podium. A match outside a cup, or of another mode than the cup's turn, is left
// exactly as it is.
class CupRound : public engine::Script {
public:
    WinnerPlayer* referee = nullptr;         // scene
    MoveText* banner = nullptr;              // scene
    engine::Object* playAgain = nullptr;     // scene: the match-end panel's play-again, hidden in a cup
    engine::Object* next = nullptr;          // scene: its place in a cup, hidden otherwise
    engine::Label* nextCaption = nullptr;    // scene: "Suite", or "Podium" after the last match
    engine::Label* progress = nullptr;       // scene: which match of the cup this is
    engine::Object* progressBand = nullptr;  // scene: what it is written on, shown only in a cup

    void OnStart() override;
    void OnUpdate(float dt) override;
    // UI handler of `next`: the frame step carries it out.
    void Next() { nextPending = true; }

    bool inCup() const { return active; }

private:
    void Figures(float dt);
    bool active = false;
    bool nextPending = false;
    std::array<bool, 4> wasDead{};
    std::array<int, 4> fallsSeen{};
    std::array<engine::Vec2, 4> lastAt{};
    std::array<float, 4> run{};    // trail mode: distance since the avatar last came into play
    std::array<float, 4> carry{};  // flag mode: seconds of the carry going on
};

}  // namespace game
