#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A stretch of text with one style. Newlines stay inside the text.
struct TextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;  // false: the label's own colour
    Color color;
    float size = 0;  // canvas units
};

// Splits a label's text into styled runs. With `rich`, <b>, <color=#rrggbb[aa]> and <size=N> (each
// closed by its </tag>) are understood; anything else that looks like a tag, and a closing tag with
// nothing open, is shown as written.
void ParseRichText(std::string_view text, bool rich, bool bold, float size, std::vector<TextRun>& out);

}  // namespace engine
