#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Key codes: letters and digits are their lower-case ASCII codes (H is 104, J is 106). A code names
// what a key types, whatever key that is; Key::At(code) names a key by where it sits instead: the key
// that types `code` on a US keyboard, whatever the player's own keyboard prints on it.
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
inline constexpr int LeftShift = 282, RightShift = 283, LeftCtrl = 284, RightCtrl = 285;
// The keypad's digits, apart from the main row's.
inline constexpr int Keypad0 = 300;  // Keypad0 + n for the keypad's n
inline constexpr int Count = 512;
constexpr int At(int key) {
    return Count + key;
}
}  // namespace Key

// What the player's keyboard prints on its keys: the platform knows the layout.
class KeyLabels {
public:
    virtual ~KeyLabels() = default;
    // The label of the key at `position` (a key as Key::At names it, or the code alone) as the
    // keyboard shows it ("Z" for Key::At('w') on a French one), or empty for a key that types no
    // character (Shift, the arrows, the keypad): the game names those in its own words.
    virtual std::string Label(int position) const = 0;
};
// A US keyboard's labels, where the platform knows no other.
const KeyLabels& UsKeyLabels();

// Buttons of a game pad, named by where they sit: A is the bottom face button, B the right one.
namespace PadButton {
inline constexpr int A = 0, B = 1, X = 2, Y = 3, Back = 4, Start = 5;
inline constexpr int Up = 6, Down = 7, Left = 8, Right = 9;
inline constexpr int Count = 10;
}  // namespace PadButton

// A game pad as long as it stays connected; one that comes back is a new pad with a new id.
struct Pad {
    int id = 0;
    std::string name;
    std::array<bool, PadButton::Count> held{};
    std::array<bool, PadButton::Count> pressed{};  // went down this frame
    Vec2 stick;                                    // left stick, x right and y up, each -1 to 1
    bool Held(int b) const { return b >= 0 && b < PadButton::Count && held[static_cast<size_t>(b)]; }
    bool Pressed(int b) const { return b >= 0 && b < PadButton::Count && pressed[static_cast<size_t>(b)]; }
};

// Pointer ids from here on are left to code's own presses (computers, pads, key sets); the platform
// numbers people's fingers below it, so the two never meet.
inline constexpr int kFirstCodePointer = 9000;

enum class PointerPhase { Down, Move, Up, Cancel };

// A finger or the mouse, in screen pixels with the origin at the bottom-left and y up.
struct PointerEvent {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position;
    Vec2 pressPosition;  // where this pointer went down
    Vec2 delta;          // movement since the previous event of this pointer
};

// One change made to the input from outside, as the engine received it: what a recording keeps, and
// what a replay makes again through Apply.
struct InputEvent {
    enum class Kind : uint8_t {
        Key,            // id: the key; down
        Pointer,        // id: the pointer; phase; at
        PadConnect,     // id: the pad; name
        PadDisconnect,  // id
        PadButton,      // id: the pad; button; down
        PadStick,       // id: the pad; at: the stick as stored
        ReleaseKeys,
        ReleasePads,
    };
    Kind kind = Kind::Key;
    int id = 0;
    int button = 0;
    bool down = false;
    PointerPhase phase = PointerPhase::Down;
    Vec2 at{};
    std::string name{};
    bool operator==(const InputEvent&) const = default;
};

// Keyboard state and this frame's pointer events, filled by the platform, a script or a test.
class Input {
public:
    // `key` a code (what the key types) or Key::At(code) (where it sits).
    bool KeyHeld(int key) const { return Valid(key) && held_[static_cast<size_t>(key)]; }
    bool KeyPressed(int key) const { return Valid(key) && pressed_[static_cast<size_t>(key)]; }

    // A key that types `symbol` and sits at `position` (a code of the US keyboard); either may be -1
    // when unknown.
    void SetKey(int symbol, int position, bool down);
    // A US keyboard's key: what it types and where it sits are the same code. Key::At(code) sets the
    // position alone.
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

    // Pads, in the order they connected. Calls naming a pad that is not connected do nothing.
    void ConnectPad(int id, std::string name);
    void DisconnectPad(int id);
    void SetPadButton(int id, int button, bool down);
    void SetPadStick(int id, Vec2 stick);
    // Lets go of every pad button and centres every stick (the window lost focus).
    void ReleasePads();
    const std::vector<Pad>& pads() const { return pads_; }
    const Pad* pad(int id) const;

    // From now on every change is also added to `journal`, in order (none: no more). Changes that
    // change nothing (a pad that is not connected, a key out of range) are not kept.
    void SetJournal(std::vector<InputEvent>* journal) { journal_ = journal; }
    // While shut, changes from outside are dropped: a replay is in control, and the window's own
    // fingers, keys and pads must not reach the game. Apply still goes through.
    void Shut(bool shut) { shut_ = shut; }
    bool shut() const { return shut_; }
    void Apply(const InputEvent& e);

private:
    void Note(InputEvent e) {
        if (journal_) journal_->push_back(std::move(e));
    }
    Pad* FindPad(int id);
    static bool Valid(int key) { return key >= 0 && key < 2 * Key::Count; }
    void Set(int key, bool down);
    // Symbols first, then positions.
    std::array<bool, 2 * Key::Count> held_{};
    std::array<bool, 2 * Key::Count> pressed_{};
    std::vector<RawPointer> pointers_;
    std::vector<Pad> pads_;
    std::vector<InputEvent>* journal_ = nullptr;
    bool shut_ = false;
};

}  // namespace engine
