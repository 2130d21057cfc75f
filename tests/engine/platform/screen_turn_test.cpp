// Which way a portrait screen is turned, and where its pointers land on the game's landscape screen.
#include "engine/platform/screen_turn.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ScreenTurn;
using engine::TurnedScreen;
using engine::TurnFor;
using engine::Vec2;

std::string Name(ScreenTurn t) {
    return t == ScreenTurn::None ? "none" : t == ScreenTurn::Clockwise ? "clockwise" : "anticlockwise";
}

TEST(ScreenTurn, OnlyAScreenTallerThanWideIsTurnedAndThePageAnglePicksTheWay) {
    struct Case {
        int w, h, angle;
        ScreenTurn want;
    } cases[] = {
        {1280, 720, 0, ScreenTurn::None},
        {1280, 720, 90, ScreenTurn::None},
        {1024, 1024, 0, ScreenTurn::None},  // square: nothing to gain
        {800, 1280, 0, ScreenTurn::Clockwise},
        {800, 1280, 180, ScreenTurn::Anticlockwise},
        // A device lying down by nature stands in portrait at 90 or 270.
        {768, 1024, 90, ScreenTurn::Anticlockwise},
        {768, 1024, 270, ScreenTurn::Clockwise},
        // Older browsers' window.orientation says -90 for 270; whole turns change nothing.
        {768, 1024, -90, ScreenTurn::Clockwise},
        {768, 1024, 360, ScreenTurn::Clockwise},
        {768, 1024, 540, ScreenTurn::Anticlockwise},
        {1023, 1024, 0, ScreenTurn::Clockwise},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(TurnFor(c.w, c.h, c.angle)), Name(c.want)) << c.w << "x" << c.h << " at " << c.angle;
}

// An 800x1280 device screen shows the game's 1280x800 one; positions are y up from the bottom-left.
TEST(ScreenTurn, EachCornerOfAPortraitScreenLandsInTheGamesCornerForBothTurns) {
    const Vec2 bottomLeft{0, 0}, bottomRight{800, 0}, topRight{800, 1280}, topLeft{0, 1280};
    const Vec2 gameBottomLeft{0, 0}, gameBottomRight{1280, 0}, gameTopRight{1280, 800}, gameTopLeft{0, 800};
    struct Case {
        ScreenTurn turn;
        Vec2 device, game;
        const char* what;
    } cases[] = {
        // Clockwise: the game's top along the device's right edge.
        {ScreenTurn::Clockwise, topRight, gameTopLeft, "clockwise, top right"},
        {ScreenTurn::Clockwise, bottomRight, gameTopRight, "clockwise, bottom right"},
        {ScreenTurn::Clockwise, bottomLeft, gameBottomRight, "clockwise, bottom left"},
        {ScreenTurn::Clockwise, topLeft, gameBottomLeft, "clockwise, top left"},
        // Anticlockwise: along its left edge.
        {ScreenTurn::Anticlockwise, bottomLeft, gameTopLeft, "anticlockwise, bottom left"},
        {ScreenTurn::Anticlockwise, topLeft, gameTopRight, "anticlockwise, top left"},
        {ScreenTurn::Anticlockwise, topRight, gameBottomRight, "anticlockwise, top right"},
        {ScreenTurn::Anticlockwise, bottomRight, gameBottomLeft, "anticlockwise, bottom right"},
        // The middle stays the middle; a point off the middle keeps its distances.
        {ScreenTurn::Clockwise, {400, 640}, {640, 400}, "clockwise, middle"},
        {ScreenTurn::Anticlockwise, {400, 640}, {640, 400}, "anticlockwise, middle"},
        {ScreenTurn::Clockwise, {100, 1000}, {280, 100}, "clockwise, near the top left"},
        {ScreenTurn::Anticlockwise, {100, 1000}, {1000, 700}, "anticlockwise, near the top left"},
        {ScreenTurn::None, {100, 1000}, {100, 1000}, "unturned"},
    };
    for (const Case& c : cases) {
        const TurnedScreen s{800, 1280, c.turn};
        const Vec2 got = s.ToGame(c.device);
        EXPECT_FLOAT_EQ(got.x, c.game.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.game.y) << c.what;
        if (c.turn != ScreenTurn::None) {
            EXPECT_EQ(s.gameW(), 1280) << c.what;
            EXPECT_EQ(s.gameH(), 800) << c.what;
        }
    }
}

}  // namespace
