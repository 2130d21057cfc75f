#pragma once
#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class Label;
}

namespace game {

class SkinPlayer;
class WinnerPlayer;

// The words on the match-end menu: who won, every playing slot's final score in its colour, the wins
// each slot has gathered since the game was started, and which slots a computer played. A win is
// counted once, in the frame the match ends.
class MatchResults : public engine::Script {
public:
    WinnerPlayer* referee = nullptr;  // scene
    SkinPlayer* skin = nullptr;       // scene: who plays
    engine::Label* winnerText = nullptr;
    std::array<engine::Object*, 4> columns{};  // one per slot, shown only for a slot that plays
    std::array<engine::Label*, 4> names{};
    std::array<engine::Label*, 4> scores{};
    std::array<engine::Label*, 4> wins{};
    std::array<engine::Label*, 4> who{};     // a computer's level, empty for a person
    std::array<engine::Color, 4> colours{};  // each slot's colour, as on its score
    // The winner's line: one bright colour whoever won, since a grey or dark slot colour there would
    // read as switched off.
    engine::Color winnerColour = engine::Color::White();
    float columnSpacing = 150;  // canvas units between the columns' centres

    void OnStart() override;
    void OnUpdate(float dt) override;

    // "J2 gagne !", or "Égalité : J1 et J3".
    static std::string WinnerWords(const std::array<bool, 4>& winners);
    // "0 victoire", "1 victoire", "2 victoires".
    static std::string WinsWords(int wins);

private:
    void Show();
    bool counted = false;
};

}  // namespace game
