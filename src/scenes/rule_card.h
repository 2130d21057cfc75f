#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "scenes/ui_builder.h"
#include "scripts/match/match_facts.h"

namespace engine {
class Object;
}

namespace game::rules {

// How to play a mode in three illustrated lines: how to move, how to score, how a round ends.
struct Line {
    std::string_view picture;
    const char* text;
};
struct Mode {
    const char* name;  // the title says it and the points to win
    std::array<Line, 3> lines;
    const char* devices;  // how a pad and a key set play it
};

// Game mode 1 push, 2 trail, 3 flag; null for anything else.
const Mode* Of(int mode);

// "Bousculade : 5 points pour gagner"; empty for a mode that is none.
std::string Title(int mode, int points);

// A card holding the mode's title and its three lines, laid out in `size` canvas units, and with
// `devices` a smaller line under them on pads and key sets. Takes no presses: players can touch
// through it. Its title is the child "Title", for a screen where the points to win may change.
engine::Object& BuildCard(engine::Object& parent, const std::string& name, int mode, ui::Anchor at,
                          engine::Vec2 position, engine::Vec2 size, float textSize, bool devices = false,
                          int points = kDefaultMatchPoints);

}  // namespace game::rules
