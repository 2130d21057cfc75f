#pragma once
// Who may play a corner besides a finger on the screen: the names shared by the selection screen,
// the app's seat keeper and the state dump.
#include <algorithm>
#include <array>
#include <string>

#include "engine/core/input.h"
#include "engine/prefs/pref_key.h"

namespace game::seats {

// int per slot: 0 a person, 1 to 3 a computer of that level. Remembered between launches.
inline constexpr engine::IntKey kSeatKey[4] = {{"cc.seat1"}, {"cc.seat2"}, {"cc.seat3"}, {"cc.seat4"}};
inline constexpr int kLevels = 3;
// Session value per slot, for this run only: the level of a computer seated there from the command
// line (--bots), which plays whatever the circle's control says.
inline constexpr const char* kCommandLineComputer[4] = {"cc.bots1", "cc.bots2", "cc.bots3", "cc.bots4"};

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
// The skin whose colour each circle wears on the selection screen, and each device's focus frame there.
inline constexpr int kCircleSkin[4] = {1, 2, 8, 10};

// Three players on one keyboard; none uses H or J, which push every avatar, nor Escape, Return or
// Space, which every player shares. Their keys are read by where they sit, so that a French
// keyboard's Z Q S D is the same cross as a US one's W A S D.
struct KeySet {
    const char* keys;    // as the screen and the README show them on a US keyboard
    const char* action;  // the key that claims a circle and is the finger in a match
    int up, left, down, right, press;
    // Back, as a pad's B: leaves the circle on the selection screen, steps back everywhere else. Away
    // from the set's own keys, so that nobody leaves by a slip.
    int back;
    const char* backName;
};
inline constexpr std::array<KeySet, 3> kKeySets = {{
    {"W A S D", "Maj gauche", engine::Key::At('w'), engine::Key::At('a'), engine::Key::At('s'),
     engine::Key::At('d'), engine::Key::At(engine::Key::LeftShift), engine::Key::At(engine::Key::Tab), "Tab"},
    {"flèches", "Ctrl droit", engine::Key::At(engine::Key::Up), engine::Key::At(engine::Key::Left),
     engine::Key::At(engine::Key::Down), engine::Key::At(engine::Key::Right),
     engine::Key::At(engine::Key::RightCtrl), engine::Key::At(engine::Key::Backspace), "Retour arrière"},
    {"8 4 5 6", "pavé 0", engine::Key::At(engine::Key::Keypad0 + 8),
     engine::Key::At(engine::Key::Keypad0 + 4), engine::Key::At(engine::Key::Keypad0 + 5),
     engine::Key::At(engine::Key::Keypad0 + 6), engine::Key::At(engine::Key::Keypad0),
     engine::Key::At(engine::Key::Keypad0 + 7), "pavé 7"},
}};

// A set's direction keys as this keyboard labels them ("Z Q S D" on a French one); its own words
// where they type nothing (the arrows, the keypad).
inline std::string KeysText(const KeySet& set, const engine::KeyLabels& labels) {
    std::string text;
    for (int key : {set.up, set.left, set.down, set.right}) {
        const std::string label = labels.Label(key);
        if (label.empty()) return set.keys;
        text += (text.empty() ? "" : " ") + label;
    }
    return text;
}

// Its action key likewise.
inline std::string ActionText(const KeySet& set, const engine::KeyLabels& labels) {
    std::string label = labels.Label(set.press);
    return label.empty() ? set.action : label;
}

}  // namespace game::seats
