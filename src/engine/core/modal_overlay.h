#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// What an overlay wants on screen: filled boxes, then texts, in screen pixels with the origin at
// the bottom-left and y up, drawn over everything else in the order given.
struct OverlayPicture {
    struct Fill {
        Rect rect;
        Color color;
    };
    struct Text {
        std::string text;
        Rect box;             // centred in it
        float fontSize = 36;  // pixels
        bool bold = false;
        Color color = Color::White();
    };
    std::vector<Fill> fills;
    std::vector<Text> texts;
};

// Something that covers the game for a while (an advert, for one). While it is showing it takes
// every press and the scene's controls get none; presses held when it comes up are ended. The
// engine advances it by game time after each frame, and the renderer draws what it describes
// without knowing what it is.
class ModalOverlay {
public:
    virtual ~ModalOverlay() = default;
    virtual bool IsShowing() const = 0;
    // A press while showing, in screen pixels (y up); true when the overlay did something with it.
    virtual bool HandlePointerDown(float x, float y, int screenW, int screenH) = 0;
    virtual void Update(float dt) = 0;
    virtual void Describe(int screenW, int screenH, OverlayPicture& out) const = 0;
};

}  // namespace engine
