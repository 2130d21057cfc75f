#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/bot_driver.h"
#include "app/bot_fan.h"
#include "app/bot_plan.h"
#include "engine/core/math.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {
class Avatar;
class Joystick;
}  // namespace game

namespace game::app {

// Computer players: each drives its slot's joystick through pointer events only, as a finger would.
// Push mode: wait for the spin to face an opponent, thrust, flick a dash when close; head home near
// the water. Trail and flag modes: hold the stick and steer away from trails and the edge, towards
// the flag or its carrier, away from chasers while carrying.
//
// With `replay` they also play the next match: once the match-end menu has been up for a moment
// (and no advert covers it), a spare finger taps its play-again button.
//
// Levels 1 to 3 (easy, normal, hard) change what a person would notice: how often the bot looks
// again, how far off its aim lands, how often it loses focus, how early it turns away from trails
// and the water, and in push mode how far out it heads home and how often and from how far it
// dashes. Hard also minds its avatar's momentum: in trail mode it weighs headings along the path the
// avatar will really take (TrailPlanner), in push mode it lets go before a glide carries it off and
// dashes home from one. --bots plays at normal.
class Bots : public BotDriver {
public:
    struct Skill {
        int reaction;        // frames between looks at the arena (1: every frame)
        float aimError;      // degrees either side that a chosen heading or flick may land off
        float lapse;         // chance per frame of losing focus for a moment
        int horizon;         // look-ahead steps that count against trails and the water
        float caution;       // weight of what lies ahead on those steps
        float homeAt;        // push mode: distance from the centre at which it heads home
        float dashRest;      // push mode: seconds between dashes, at least
        float dashRange;     // push mode: how close the other must be for a dash
        bool mindsMomentum;  // push mode: lets go before gliding off, dashes home when it would
        bool plans;          // trail mode: weighs headings by the path the avatar will really take
    };
    static constexpr int kNormal = 2;
    static const Skill& SkillOf(int level);  // 1 easy, 2 normal, 3 hard; others normal

    // `levels`, when given, holds one level per entry of `slots`.
    Bots(std::vector<int> slots, uint32_t seed, bool replay = false, std::vector<int> levels = {});
    void BeforeFrame(engine::Engine& engine) override;

    // The finger that taps menu buttons, apart from the ones on the sticks.
    static constexpr int kTapPointer = 9010;
    // Frames the match-end menu is left up before play-again is tapped.
    static constexpr int kReplayDelay = 90;

    // The app's default driver for --bots.
    static std::unique_ptr<BotDriver> Make(engine::Engine& engine, const BotSetup& setup);

private:
    struct Bot {
        int slot = 0;  // 0..3
        bool down = false;
        bool flick = false;
        bool rescue = false;  // push mode: a flick home is out
        int heldFrames = 0;
        float cooldown = 0;
        engine::Vec2 finger;
        int distracted = 0;
        engine::Vec2 stray;
        const Skill* skill = nullptr;
        int look = 0;          // frames until it looks again
        bool lined = false;    // push mode: what it saw at its last look
        engine::Vec2 heading;  // trail and flag modes: the heading chosen at its last look
        // Where its stick was found on screen, and what that depended on.
        struct StickSeen {
            const Joystick* stick = nullptr;
            uint32_t version = 0;
            int width = 0, height = 0;
            engine::Vec2 sizeDelta, anchorMin, anchorMax;
            engine::Vec2 centre;
            float radius = 0;
        } seen;
    };
    static Bot Fresh(int slot, const Skill* skill) {
        Bot b;
        b.slot = slot;
        b.skill = skill;
        return b;
    }
    void Drive(engine::Engine& e, Bot& b, float mode);
    bool Coast(engine::Engine& e, Bot& b, const Avatar& me, engine::Vec2 pos, engine::Vec2 centre,
               float radius);
    engine::Vec2 Steer(engine::Vec2 pos, engine::Vec2 facing, engine::Vec2 goal, float mode,
                       const Skill& skill);
    engine::Vec2 Miss(engine::Vec2 dir, const Skill& skill);
    static bool StickCentre(engine::Engine& engine, Joystick& stick, engine::Vec2& centre, float& radius);
    static bool StickCentre(engine::Engine& engine, Bot& b, Joystick& stick, engine::Vec2& centre,
                            float& radius);
    void Press(engine::Engine& e, Bot& b, engine::Vec2 at);
    void MoveTo(engine::Engine& e, Bot& b, engine::Vec2 at);
    void Release(engine::Engine& e, Bot& b);
    void Replay(engine::Engine& e);
    float Rand();
    Avatar* AvatarAt(int slot) const { return avatars_[static_cast<size_t>(slot)]; }

    std::vector<Bot> bots_;
    std::array<Avatar*, 4> avatars_{};  // this frame's, by slot
    ProbeGrid grid_;                    // the live trail segments, by place
    TrailPlanner planner_;              // and with their ages and owners, for those who plan
    std::vector<TrailPlanner::Segment> segments_;
    engine::Scene* lastScene_ = nullptr;
    uint32_t rng_;
    bool replay_ = false;
    engine::Object* matchEnd_ = nullptr;   // the match-end menu of lastScene_
    engine::Object* playAgain_ = nullptr;  // and its play-again button
    int menuFrames_ = 0;                   // how long the menu has been up
    bool tapDown_ = false;                 // the tap finger is on the button
    engine::Vec2 tapAt_;
};

}  // namespace game::app
