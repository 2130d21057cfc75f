#pragma once
// The facts every match script shares, written once: stored keys with their types, scenes, tags,
// modes, the slot table and the match's fixed numbers.
//
// Slots: code counts them by index 0..3 (the referee's arrays, the slot table); the number 1..4 is
// the player's, and appears only in names ("numskinp1", "Player1") and in the trail scripts'
// `player` fields. SlotIndexOfNumber is the one way from a number to an index, and a number that
// is not a slot gives kNoSlot; every slot lookup answers kNoSlot and indices outside 0..3 with none.
#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/prefs/pref_key.h"
#include "engine/prefs/pref_number.h"

namespace game {

inline constexpr int kSlotCount = 4;
inline constexpr int kNoSlot = -1;

constexpr bool IsSlotIndex(int index) {
    return index >= 0 && index < kSlotCount;
}
// Exact: 2.5 or 0 is no slot.
constexpr int SlotIndexOfNumber(float number) {
    for (int i = 0; i < kSlotCount; ++i)
        if (number == static_cast<float>(i + 1)) return i;
    return kNoSlot;
}
constexpr int SlotIndexOfNumber(int number) {
    return SlotIndexOfNumber(static_cast<float>(number));
}

namespace keys {
// Every key reads 0 until written; the game never asks the store for another default.
inline constexpr engine::IntKey kSon{"Son"};      // sound effects on (1) / off
inline constexpr engine::IntKey kMusic{"Music"};  // music on (1) / off
// Skin number of each slot: 0 = does not play, 1 to 10 = a skin.
inline constexpr engine::FloatKey kNumSkin[kSlotCount] = {
    {"numskinp1"}, {"numskinp2"}, {"numskinp3"}, {"numskinp4"}};
inline constexpr engine::FloatKey kPlayerScriptMode{"PlayerScriptMode"};  // 1 push, 2 trail, 3 flag
inline constexpr engine::IntKey kMenu{"Menu"};                            // 1 = open on mode selection
inline constexpr engine::IntKey kCpub{"cpub"};                            // running count of matches
inline constexpr engine::IntKey kFullscreen{"app.fullscreen"};            // 1 = the window fills the screen
// 1 once the rule card of game mode m has been shown at the start of a match (entry m - 1).
inline constexpr engine::IntKey kRulesSeen[3] = {{"cc.rules.seen1"}, {"cc.rules.seen2"}, {"cc.rules.seen3"}};
// 1 once a system gesture paused a match and the card on turning such gestures off was shown.
inline constexpr engine::IntKey kGestureTip{"cc.gestureTip"};

struct Known {
    const char* name;
    engine::PrefType type;
    const char* meaning;
    // The integers the game gives the key meaning; others are refused from the command line.
    int lo = std::numeric_limits<int>::min();
    int hi = std::numeric_limits<int>::max();
};
// Every key the game reads, for the command line's type check and the docs. Add new keys here.
inline constexpr Known kKnown[] = {
    {kSon.name, engine::PrefType::Int, "sound effects: 1 on, anything else off"},
    {kMusic.name, engine::PrefType::Int, "music: 1 on, anything else off"},
    {kNumSkin[0].name, engine::PrefType::Float, "skin of slot 1: 0 does not play, 1 to 10 a skin"},
    {kNumSkin[1].name, engine::PrefType::Float, "skin of slot 2"},
    {kNumSkin[2].name, engine::PrefType::Float, "skin of slot 3"},
    {kNumSkin[3].name, engine::PrefType::Float, "skin of slot 4"},
    {kPlayerScriptMode.name, engine::PrefType::Float, "game mode: 1 push, 2 trail, 3 flag"},
    {kMenu.name, engine::PrefType::Int, "1: the front end opens on mode selection"},
    {kCpub.name, engine::PrefType::Int, "matches played, for the advert"},
    {kFullscreen.name, engine::PrefType::Int, "1: the window fills the screen"},
    {kRulesSeen[0].name, engine::PrefType::Int, "1: the push-mode rule card has been shown once"},
    {kRulesSeen[1].name, engine::PrefType::Int, "1: the trail-mode rule card has been shown once"},
    {kRulesSeen[2].name, engine::PrefType::Int, "1: the flag-mode rule card has been shown once"},
    {kGestureTip.name, engine::PrefType::Int, "1: the card on the system's gestures has been shown once"},
    {"cc.seat1", engine::PrefType::Int,
     "who plays slot 1 when chosen: 0 a person, 1 to 3 a computer, easy to hard", 0, 3},
    {"cc.seat2", engine::PrefType::Int, "who plays slot 2", 0, 3},
    {"cc.seat3", engine::PrefType::Int, "who plays slot 3", 0, 3},
    {"cc.seat4", engine::PrefType::Int, "who plays slot 4", 0, 3},
};

// The game's entry for `name`; none for a key it does not know.
constexpr const Known* Find(std::string_view name) {
    for (const Known& k : kKnown)
        if (name == k.name) return &k;
    return nullptr;
}

// The type the game reads `name` as; none for a key it does not know.
constexpr std::optional<engine::PrefType> TypeOf(std::string_view name) {
    for (const Known& k : kKnown)
        if (name == k.name) return k.type;
    return std::nullopt;
}
}  // namespace keys

namespace scenes {
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kRumble = "Rumble";      // push mode
inline constexpr const char* kModeTron = "ModeTron";  // trail mode
inline constexpr const char* kBomb = "Bomb";          // flag mode
}  // namespace scenes

namespace tags {
inline constexpr const char* kPlayer[kSlotCount] = {"Player1", "Player2", "Player3", "Player4"};
inline constexpr const char* kPlayerTron[kSlotCount] = {"Player1tron", "Player2tron", "Player3tron",
                                                        "Player4tron"};
inline constexpr const char* kMap = "Map";
inline constexpr const char* kDrapeau = "Drapeau";
}  // namespace tags

namespace modes {
inline constexpr float kPush = 1.0f;
inline constexpr float kTrail = 2.0f;
inline constexpr float kFlag = 3.0f;
}  // namespace modes

inline constexpr int kSkinCount = 10;
// A stored skin as a number to look things up by: 1 to 10, or 0 for anything else (the slot does not
// play, or the value matches no skin).
constexpr int SkinNumberOf(float stored) {
    return engine::WholeNumberIn(stored, 1, kSkinCount).value_or(0);
}
// A stored game mode as 1, 2 or 3, or 0 when it is none of them.
constexpr int ModeNumberOf(float stored) {
    return engine::WholeNumberIn(stored, 1, 3).value_or(0);
}

// What differs between the four player slots.
struct SlotInfo {
    int index;                   // 0..3 into the referee's arrays
    engine::FloatKey skinKey;    // "numskinp1".."numskinp4"
    const char* tag;             // "Player1".."Player4"
    int thrustKey;               // H, or J for slot 2
    float spawnAngle;            // degrees; every avatar starts facing the arena's centre
    float defaultFacing;         // degrees, trail and flag modes: up for slots 1 and 2, down for 3 and 4
    bool trailDeathWaitsForHit;  // slot 1 only
    bool outDeathStopsBody;      // slot 1 only
    bool emitterOffClears;       // slot 1 only

    constexpr int number() const { return index + 1; }
};

inline constexpr std::array<SlotInfo, kSlotCount> kSlots = {{
    {0, keys::kNumSkin[0], tags::kPlayer[0], engine::Key::H, -45, 0, true, true, true},
    {1, keys::kNumSkin[1], tags::kPlayer[1], engine::Key::J, 45, 0, false, false, false},
    {2, keys::kNumSkin[2], tags::kPlayer[2], engine::Key::H, 135, 180, false, false, false},
    {3, keys::kNumSkin[3], tags::kPlayer[3], engine::Key::H, -135, 180, false, false, false},
}};

// The match's fixed numbers.
inline constexpr float kWinScore = 5.0f;                     // the first to reach it wins the match
inline constexpr engine::Vec3 kFlagHome{1.0f, 2.15f, 0.0f};  // where the flag starts and goes back to
inline constexpr float kAvatarScale = 0.55f;                 // every avatar's local scale
inline constexpr float kCarrierScale = 0.8f;                 // the flag carrier's, larger

}  // namespace game
