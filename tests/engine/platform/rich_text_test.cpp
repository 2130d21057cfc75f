/*
 * Runs ParseRichText over short marked-up strings and compares the runs it produces, each
 * flattened by Describe into bracketed text, so one string comparison checks the text, weight,
 * colour and size of a whole case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/rich_text.h"

namespace {

using engine::TextRun;

// A run written as text|b|#rrggbbaa|size, the colour "-" when the label's own.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        char colour[16] = "-";
        // Adding 0.5 before each cast rounds to the nearest byte, so a channel held as 128/255
        // prints as 80 even if the product lands just under 128.
        if (r.hasColor)
            std::snprintf(colour, sizeof colour, "#%02x%02x%02x%02x",
                          static_cast<int>(r.color.r * 255 + 0.5f), static_cast<int>(r.color.g * 255 + 0.5f),
                          static_cast<int>(r.color.b * 255 + 0.5f), static_cast<int>(r.color.a * 255 + 0.5f));
        out += "[" + r.text + "|" + (r.bold ? "b" : "") + "|" + colour + "|" +
               std::to_string(static_cast<int>(r.size)) + "]";
    }
    return out;
}

TEST(RichText, TagsStyleRunsAndAnythingElseIsShownAsWritten) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"plain", "[plain||-|36]"},
        {"a<b>b</b>c", "[a||-|36][b|b|-|36][c||-|36]"},
        {"<color=#ff000080>red</color>", "[red||#ff000080|36]"},
        {"<color=#00ff00><size=72>G<b>O</b></size>!</color>",
         "[G||#00ff00ff|72][O|b|#00ff00ff|72][!||#00ff00ff|36]"},
        // Not understood: shown as written.
        {"<i>x</i>", "[<i>x</i>||-|36]"},
        {"<color=red>x</color>", "[<color=red>x</color>||-|36]"},
        {"<size=-3>x", "[<size=-3>x||-|36]"},
        {"1 < 2 > 0", "[1 < 2 > 0||-|36]"},
        {"</b>x", "[</b>x||-|36]"},
        {"<b>unclosed", "[unclosed|b|-|36]"},
        {"<b>x</color></b>", "[x</color>|b|-|36]"},
        {"line\nbreak", "[line\nbreak||-|36]"},
    };
    // The vector is not emptied between calls, so an exact match also shows that a parse replaces
    // the runs of the one before.
    std::vector<TextRun> runs;
    for (const auto& c : cases) {
        engine::ParseRichText(c.text, true, false, 36, runs);
        EXPECT_EQ(Describe(runs), c.want) << c.text;
    }
    // Rich text is off and bold is on, so the whole string comes back as a single bold run.
    engine::ParseRichText("<b>x</b>", false, true, 20, runs);
    EXPECT_EQ(Describe(runs), "[<b>x</b>|b|-|20]") << "without rich text, tags are text";
}

}  // namespace
