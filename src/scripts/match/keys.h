#pragma once
// The names the game's scripts share: stored keys, scenes and tags.

namespace game {

namespace keys {
inline constexpr const char* kSon = "Son";      // int: sound effects on (1) / off
inline constexpr const char* kMusic = "Music";  // int: music on (1) / off
inline constexpr const char* kNumSkin[4] = {"numskinp1", "numskinp2", "numskinp3", "numskinp4"};  // float
inline constexpr const char* kPlayerScriptMode = "PlayerScriptMode";  // float: 1 push, 2 trail, 3 flag
inline constexpr const char* kMenu = "Menu";                          // int: 1 = open on mode selection
inline constexpr const char* kCpub = "cpub";                          // int: running count of matches
}  // namespace keys

namespace scenes {
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kRumble = "Rumble";      // push mode
inline constexpr const char* kModeTron = "ModeTron";  // trail mode
inline constexpr const char* kBomb = "Bomb";          // flag mode
}  // namespace scenes

namespace tags {
inline constexpr const char* kPlayer[4] = {"Player1", "Player2", "Player3", "Player4"};
inline constexpr const char* kPlayerTron[4] = {"Player1tron", "Player2tron", "Player3tron", "Player4tron"};
inline constexpr const char* kMap = "Map";
inline constexpr const char* kDrapeau = "Drapeau";
}  // namespace tags

namespace modes {
inline constexpr float kPush = 1.0f;
inline constexpr float kTrail = 2.0f;
inline constexpr float kFlag = 3.0f;
}  // namespace modes

}  // namespace game
