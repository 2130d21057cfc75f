#pragma once
// Names of every generated picture and sound, so scenes look them up by constant.
#include <array>
#include <string_view>

namespace game::assets::names {

// Avatars: skin number k (1..10) is kSkins[k - 1]. Each faces up (+y) in its picture.
inline constexpr std::array<std::string_view, 10> kSkins = {"skin1", "skin2", "skin3", "skin4", "skin5",
                                                            "skin6", "skin7", "skin8", "skin9", "skin10"};
// The picture of a skin number; empty outside 1..10.
constexpr std::string_view Skin(int number) {
    return number >= 1 && number <= 10 ? kSkins[static_cast<size_t>(number - 1)] : std::string_view{};
}

// Arena.
inline constexpr std::string_view kArenaFloor = "arena_floor";  // round floor with its rim, clear outside
inline constexpr std::string_view kWater = "water";             // opaque, tiles with itself
inline constexpr std::string_view kObstacle = "obstacle";
inline constexpr std::string_view kFlag = "flag";
inline constexpr std::string_view kCircle = "circle";  // white disc: particles, trail segments (tint it)
inline constexpr std::string_view kWhite = "white";    // opaque white square: tinted panels

// Touch controls.
inline constexpr std::string_view kJoystickRing = "joystick_ring";
inline constexpr std::string_view kJoystickKnob = "joystick_knob";
inline constexpr std::string_view kDashReady = "dash_ready";
inline constexpr std::string_view kDashCooling = "dash_cooling";

// Buttons: round, symbol centred; btn_start and btn_seat are wide blank buttons for a label.
inline constexpr std::string_view kBtnPause = "btn_pause";
inline constexpr std::string_view kBtnResume = "btn_resume";
inline constexpr std::string_view kBtnRestart = "btn_restart";
inline constexpr std::string_view kBtnMenu = "btn_menu";
inline constexpr std::string_view kBtnMusic = "btn_music";
inline constexpr std::string_view kBtnSound = "btn_sound";
inline constexpr std::string_view kBarOff = "bar_off";  // drawn over music or sound when it is off
inline constexpr std::string_view kBtnPlay = "btn_play";
inline constexpr std::string_view kBtnOptions = "btn_options";
inline constexpr std::string_view kBtnQuit = "btn_quit";
inline constexpr std::string_view kBtnClose = "btn_close";
inline constexpr std::string_view kBtnBack = "btn_back";
inline constexpr std::string_view kBtnStart = "btn_start";
inline constexpr std::string_view kBtnSeat = "btn_seat";  // who plays a circle: a person or a computer
inline constexpr std::string_view kBtnOk = "btn_ok";
inline constexpr std::string_view kBtnAd = "btn_ad";
inline constexpr std::string_view kBtnHelp = "btn_help";  // "?": how to play

// Panels and front-end art.
inline constexpr std::string_view kPanel = "panel";
inline constexpr std::string_view kBanner = "banner";
inline constexpr std::string_view kWinnerMark = "winner_mark";
inline constexpr std::string_view kPlayerCircle = "player_circle";
inline constexpr std::string_view kTitleArt = "title_art";
inline constexpr std::string_view kFrameHighlight = "frame_highlight";
inline constexpr std::string_view kModeCard = "mode_card";

// How-to-play pictures, one per rule line: round medallions.
inline constexpr std::string_view kRuleSpin = "rule_spin";    // push: spins, holding thrusts along its facing
inline constexpr std::string_view kRuleDash = "rule_dash";    // push: a release away from the centre dashes
inline constexpr std::string_view kRuleWater = "rule_water";  // push: pushed into the water
inline constexpr std::string_view kRuleSteer = "rule_steer";  // trail, flag: the stick sets the heading
inline constexpr std::string_view kRuleTrail = "rule_trail";  // trail: a trail is lethal
inline constexpr std::string_view kRuleCarry = "rule_carry";  // flag: the carrier scores
inline constexpr std::string_view kRuleSteal = "rule_steal";  // flag: bumping the carrier steals the flag

// Looping mode previews, kModeFrames frames each. The frames of one mode are registered one after
// another, so their sprite ids are consecutive: frame i of a mode is Find(frame 0).id + i.
inline constexpr int kModeFrames = 8;
inline constexpr std::array<std::string_view, kModeFrames> kModePush = {
    "mode_push_0", "mode_push_1", "mode_push_2", "mode_push_3",
    "mode_push_4", "mode_push_5", "mode_push_6", "mode_push_7"};
inline constexpr std::array<std::string_view, kModeFrames> kModeTrail = {
    "mode_trail_0", "mode_trail_1", "mode_trail_2", "mode_trail_3",
    "mode_trail_4", "mode_trail_5", "mode_trail_6", "mode_trail_7"};
inline constexpr std::array<std::string_view, kModeFrames> kModeFlag = {
    "mode_flag_0", "mode_flag_1", "mode_flag_2", "mode_flag_3",
    "mode_flag_4", "mode_flag_5", "mode_flag_6", "mode_flag_7"};

// Sounds.
inline constexpr std::string_view kBump = "bump";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kMusicMenu = "music_menu";    // loops
inline constexpr std::string_view kMusicMatch = "music_match";  // loops

}  // namespace game::assets::names
