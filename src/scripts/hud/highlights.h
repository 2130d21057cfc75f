#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"
#include "scripts/hud/highlight_tape.h"

namespace engine {
class Camera;
class Image;
class Label;
}  // namespace engine

namespace game {

class PauseMenu;
class WinnerPlayer;

// The match's points shown again from the match-end panel (« Revoir »): the arena as drawn in the
// last 3 s before each point, at half speed and then its final second at full speed, the scorer
// named in their colour. Only reads the match: with the reel never opened, nothing plays otherwise.
class Highlights : public engine::Script {
public:
    static constexpr double kSeconds = 3.0;      // kept before each point
    static constexpr double kFastSeconds = 1.0;  // shown again at full speed
    static constexpr float kSlow = 0.5f;
    // Past this the oldest points give way: a match of many points with long trails stays small.
    static constexpr size_t kMaxBytes = 8u << 20;

    WinnerPlayer* referee = nullptr;   // scene
    PauseMenu* pause = nullptr;        // scene: a paused match keeps no still frames
    engine::Camera* camera = nullptr;  // the arena's: what it draws is kept, round its centre
    engine::Object* reel = nullptr;    // the canvas the points play on, hidden until asked for
    engine::Object* stage = nullptr;   // stretched over the screen: the pictures go in it
    engine::Label* caption = nullptr;  // "J3 marque · point 2 / 7"
    engine::Label* speed = nullptr;    // which pass: slowed or as played
    // The arena at one size on every screen, between the caption and the bottom edge: on a wide one
    // the arena in play runs past the screen's top and bottom.
    float unitsToCanvas = 60;
    engine::Vec2 stageOffset{0, -26};
    std::array<engine::Color, 4> colours{};
    // The panel's play-again and next-match buttons, and the reel's copies of them, shown alike.
    engine::Object* playAgain = nullptr;
    engine::Object* next = nullptr;
    engine::Object* reelPlayAgain = nullptr;
    engine::Object* reelNext = nullptr;

    void OnUpdate(float dt) override;

    // UI handlers: the frame step carries them out.
    void Watch() { watchAsked_ = true; }
    void Skip() { skipAsked_ = true; }
    void Close() { closeAsked_ = true; }

    bool playing() const { return playing_; }
    size_t pointCount() const { return clips_.size(); }
    size_t currentPoint() const { return current_; }
    bool slowPass() const { return slow_; }
    size_t Bytes() const;
    const std::vector<HighlightTape::Clip>& clips() const { return clips_; }

private:
    void RecordFrame();
    void FollowScores();
    void Start(size_t point);
    void Stop();
    void Play(float dt);
    void Show();

    HighlightTape tape_{kSeconds};
    std::vector<HighlightTape::Piece> pieces_;  // this frame's, reused
    std::vector<HighlightTape::Clip> clips_;
    std::array<int, 4> whole_{};  // each slot's whole points when last seen
    bool watchAsked_ = false, skipAsked_ = false, closeAsked_ = false;
    bool playing_ = false, slow_ = true;
    size_t current_ = 0;
    double cursor_ = 0;  // the clip's time on screen
    size_t frame_ = 0;   // the clip's frame applied to state_
    bool applied_ = false;
    std::vector<HighlightTape::Piece> state_, drawOrder_;
    std::vector<engine::Object*> pool_;
};

}  // namespace game
