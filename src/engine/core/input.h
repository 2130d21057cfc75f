#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Key codes: letters and digits are their lower-case ASCII codes (H is 104, J is 106).
namespace Key {
inline constexpr int Escape = 27;  // the phone's Back key arrives as this too
inline constexpr int Return = 13;
inline constexpr int Space = 32;
inline constexpr int Tab = 9;
inline constexpr int Backspace = 8;
inline constexpr int H = 104;
inline constexpr int J = 106;
inline constexpr int Left = 256, Right = 257, Up = 258, Down = 259;
inline constexpr int F11 = 270;
inline constexpr int LeftAlt = 280, RightAlt = 281;
inline constexpr int Count = 512;
}  // namespace Key

enum class PointerPhase { Down, Move, Up, Cancel };

// A finger or the mouse, in screen pixels with the origin at the bottom-left and y up.
struct PointerEvent {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position;
    Vec2 pressPosition;  // where this pointer went down
    Vec2 delta;          // movement since the previous event of this pointer
};

// Keyboard state and this frame's pointer events, filled by the platform, a script or a test.
class Input {
public:
    bool KeyHeld(int key) const { return Valid(key) && held_[static_cast<size_t>(key)]; }
    bool KeyPressed(int key) const { return Valid(key) && pressed_[static_cast<size_t>(key)]; }

    void SetKey(int key, bool down);
    void QueuePointer(int pointerId, PointerPhase phase, Vec2 position);
    // Called by the frame loop once this frame's events have been dispatched.
    void EndFrame();
    // Releases every held key (the window lost focus: no key may stay stuck).
    void ReleaseAllKeys();

    struct RawPointer {
        int pointerId;
        PointerPhase phase;
        Vec2 position;
    };
    const std::vector<RawPointer>& pendingPointers() const { return pointers_; }
    void ClearPointers() { pointers_.clear(); }

private:
    static bool Valid(int key) { return key >= 0 && key < Key::Count; }
    std::array<bool, Key::Count> held_{};
    std::array<bool, Key::Count> pressed_{};
    std::vector<RawPointer> pointers_;
};

}  // namespace engine
