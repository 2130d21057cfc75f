#pragma once
// Who may play a corner besides a finger on the screen: the names shared by the selection screen,
// the app's seat keeper and the state dump.
#include <algorithm>
#include <array>

#include "engine/core/input.h"
#include "engine/prefs/pref_key.h"

namespace game::seats {

// int per slot: 0 a person, 1 to 3 a computer of that level. Remembered between launches.
inline constexpr engine::IntKey kSeatKey[4] = {{"cc.seat1"}, {"cc.seat2"}, {"cc.seat3"}, {"cc.seat4"}};
inline constexpr int kLevels = 3;
// A stored seat as a level: below 0 a person, above the hardest the hardest, as the selection screen
// shows it.
constexpr int LevelOf(int stored) {
    return std::clamp(stored, 0, kLevels);
}
// What each setting of a circle's control reads.
inline constexpr const char* kSeatText[kLevels + 1] = {"Joueur", "Ordi facile", "Ordi moyen", "Ordi fort"};
inline constexpr const char* kLevelName[kLevels + 1] = {"", "easy", "normal", "hard"};
inline constexpr const char* kPadText = "Manette";
inline constexpr const char* kKeysText = "Clavier";

// Three players on one keyboard; none uses H or J, which push every avatar.
struct KeySet {
    const char* keys;    // as the screen and the README show them
    const char* action;  // the key that claims a circle and is the finger in a match
    int up, left, down, right, press;
};
inline constexpr std::array<KeySet, 3> kKeySets = {{
    {"W A S D", "Maj gauche", 'w', 'a', 's', 'd', engine::Key::LeftShift},
    {"flèches", "Ctrl droit", engine::Key::Up, engine::Key::Left, engine::Key::Down, engine::Key::Right,
     engine::Key::RightCtrl},
    {"8 4 5 6", "pavé 0", engine::Key::Keypad0 + 8, engine::Key::Keypad0 + 4, engine::Key::Keypad0 + 5,
     engine::Key::Keypad0 + 6, engine::Key::Keypad0},
}};

}  // namespace game::seats
