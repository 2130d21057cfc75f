#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

class Cup;

// The end of La Coupe: the players on a podium by match wins, then points, in their skins and
// colours, three figures of the evening under it, and the way back to the mode screen.
class Podium : public engine::Script {
public:
    // scene: one column per place in the line, left to right; each with its block, skin and words.
    struct Column {
        engine::Object* root = nullptr;
        engine::Image* block = nullptr;  // stands taller the better the place
        engine::Image* skin = nullptr;
        engine::Label* place = nullptr;   // "1er", "2e"
        engine::Label* name = nullptr;    // "J2"
        engine::Label* wins = nullptr;    // "2 victoires"
        engine::Label* points = nullptr;  // "12,6 points"
    };
    std::array<Column, 4> columns{};
    std::array<engine::Label*, 3> figures{};             // scene: the evening's three figures
    std::array<engine::Sprite, 10> skinSprites{};        // scene: skin number k is entry k - 1
    std::array<engine::Color, 10> skinColours{};         // scene: each skin's colour, likewise
    engine::Object* music = nullptr;                     // scene: plays while music is on
    engine::Object* click = nullptr;                     // scene: the click sound object
    float columnSpacing = 220;                           // canvas units between the columns' middles
    std::array<float, 4> blockHeight{160, 122, 92, 64};  // by place

    void OnStart() override;
    void OnUpdate(float dt) override;
    // UI handler of the button back to the mode screen; Escape does the same.
    void Back() { backPending = true; }

    // "1er", "2e", "3e", "4e".
    static std::string PlaceWords(int place);
    // "12,6 points", "1 point": French, one decimal only where there is one.
    static std::string PointsWords(float points);
    // The three lines under the podium: the most falls into the water, the longest trail, the
    // longest flag carry, with whoever holds each.
    static std::array<std::string, 3> FigureWords(const Cup& cup);

private:
    bool backPending = false;
};

}  // namespace game
