#include "app/bots.h"

#include "app/bot_fan.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/modal_overlay.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/hud/move_text.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/test.h"

namespace game::app {

namespace {

using engine::Vec2;

constexpr int kPointerBase = 9000;  // far from real fingers and the mouse
constexpr float kArenaSafe = 2.9f;  // beyond this distance from the centre, head home
constexpr float kDashRange = 2.2f;
constexpr float kAimTolerance = 22.0f;   // degrees
constexpr float kSegmentClear2 = 0.12f;  // squared: a probe this close to a segment is blocked
constexpr float kOtherClear2 = 0.5f;     // squared: and this close to another avatar is crowded
constexpr float kSegmentReach2 = 7.5f;   // squared: segments farther from the bot are not looked at
constexpr float kEdge = 3.6f;
constexpr float kFallsAt = 4.4f;     // push mode: the arena's edge and an avatar's width, the water
constexpr float kGlideSafe = 3.8f;   // and a glide that ends farther out than this is cut short
constexpr float kTrailPush = 20.0f;  // trail mode's forward force on every avatar

Avatar* FindAvatar(engine::Scene& s, int slot) {
    return Avatar::FindActiveSlot(s, slot);
}

float AngleBetweenDeg(Vec2 a, Vec2 b) {
    return Vec2::Angle(a, b);
}

}  // namespace

const Bots::Skill& Bots::SkillOf(int level) {
    // Normal is the tuning --bots always had; the others lean each way from it.
    // Easy, over-eager, flicks from farther: a dash first stops the body, so one flicked from afar
    // throws the thrust's speed away and mostly falls short.
    static constexpr Skill kEasy{.reaction = 12,
                                 .aimError = 35.0f,
                                 .lapse = 0.012f,
                                 .horizon = 3,
                                 .caution = 0.6f,
                                 .homeAt = 3.4f,
                                 .dashRest = 3.0f,
                                 .dashRange = 3.0f,
                                 .mindsMomentum = false,
                                 .plans = false};
    static constexpr Skill kNormalSkill{.reaction = 1,
                                        .aimError = 0.0f,
                                        .lapse = 0.003f,
                                        .horizon = kSteps,
                                        .caution = 1.0f,
                                        .homeAt = kArenaSafe,
                                        .dashRest = 1.8f,
                                        .dashRange = kDashRange,
                                        .mindsMomentum = false,
                                        .plans = false};
    static constexpr Skill kHard{.reaction = 1,
                                 .aimError = 0.0f,
                                 .lapse = 0.0006f,
                                 .horizon = kSteps,
                                 .caution = 1.6f,
                                 .homeAt = 2.6f,
                                 .dashRest = 1.2f,
                                 .dashRange = kDashRange,
                                 .mindsMomentum = true,
                                 .plans = true};
    return level == 1 ? kEasy : level == 3 ? kHard : kNormalSkill;
}

Bots::Bots(std::vector<int> slots, uint32_t seed, bool replay, std::vector<int> levels)
    : grid_(kSegmentClear2, kSegmentReach2), rng_(seed * 747796405u + 2891336453u), replay_(replay) {
    // --bots names slots 1-4.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] >= 1 && slots[i] <= 4)
            bots_.push_back(Fresh(slots[i] - 1, &SkillOf(i < levels.size() ? levels[i] : kNormal)));
}

Vec2 Bots::Miss(Vec2 dir, const Skill& skill) {
    // No draw at all for a sure hand, so that normal keeps --bots' old sequence of choices.
    if (skill.aimError <= 0) return dir;
    const float off = (Rand() * 2.0f - 1.0f) * skill.aimError;
    return engine::UpFromAngle(engine::AngleFromDirection(dir) + off);
}

std::unique_ptr<BotDriver> Bots::Make(engine::Engine&, const BotSetup& setup) {
    return std::make_unique<Bots>(setup.slots, setup.seed, setup.replay);
}

float Bots::Rand() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void Bots::BeforeFrame(engine::Engine& engine) {
    engine::Scene* scene = engine.scene();
    if (!scene) return;
    if (scene != lastScene_) {
        // A new scene: every finger is lifted.
        lastScene_ = scene;
        grid_.Clear();
        for (auto& b : bots_) b = Fresh(b.slot, b.skill);
        engine::Object* end = scene->Find("MatchEnd");
        playAgain_ = nullptr;
        if (end)
            for (engine::Object* c : end->children())
                if (c->name() == "PlayAgain") playAgain_ = c;
        matchEnd_ = playAgain_ ? end : nullptr;
        menuFrames_ = 0;
        tapDown_ = false;
    }
    float mode = engine.prefs().GetFloat(keys::kPlayerScriptMode);
    // Bots only queue pointer events, so what they see holds for the whole frame: look once.
    for (int o = 0; o < 4; ++o) avatars_[static_cast<size_t>(o)] = FindAvatar(*scene, o);
    if (mode == 2.0f && !bots_.empty()) {
        const auto segments = scene->FindAll<test>();
        grid_.Follow(
            segments.size(), [&segments](size_t j) -> const void* { return segments[j]; },
            [&segments](size_t j) {
                const test* t = segments[j];
                return ProbeGrid::Seen{t, t->object().position().xy(), t->object().activeInTree()};
            });
        if (std::any_of(bots_.begin(), bots_.end(), [](const Bot& b) { return b.skill->plans; })) {
            segments_.clear();
            for (const test* t : segments)
                if (t->object().activeInTree())
                    segments_.push_back(
                        {t->object().position().xy(), t->age(), static_cast<int>(t->player) - 1});
            planner_.See(segments_);
        }
    } else {
        grid_.Clear();
    }
    for (auto& b : bots_) Drive(engine, b, mode);
    if (replay_ && !bots_.empty()) Replay(engine);
}

void Bots::Replay(engine::Engine& e) {
    // A tap is down on one frame and up on the next, where it went down.
    if (tapDown_) {
        e.input().QueuePointer(kTapPointer, engine::PointerPhase::Up, tapAt_);
        tapDown_ = false;
        return;
    }
    auto* button = playAgain_ ? playAgain_->GetComponent<engine::Button>() : nullptr;
    auto* rect = playAgain_ ? playAgain_->GetComponent<engine::RectTransform>() : nullptr;
    auto* canvas = rect ? rect->canvas() : nullptr;
    const bool advert = e.overlay() && e.overlay()->IsShowing();
    if (!button || !canvas || !matchEnd_->activeInTree() || !button->interactable || advert) {
        menuFrames_ = 0;
        return;
    }
    if (++menuFrames_ < kReplayDelay) return;
    menuFrames_ = 0;  // a tap that missed is tried again a while later
    engine::Rect r = rect->rect();
    engine::Vec2 middle = playAgain_->TransformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    tapAt_ = engine::UiSystem::WorldToScreenPoint(canvas->eventCamera(), {middle.x, middle.y, 0},
                                                  e.screenWidth(), e.screenHeight());
    e.input().QueuePointer(kTapPointer, engine::PointerPhase::Down, tapAt_);
    tapDown_ = true;
}

bool Bots::StickCentre(engine::Engine& engine, Bot& b, Joystick& stick, Vec2& centre, float& radius) {
    // Finding a stick on screen walks the interface tree: done again only when the stick, the
    // screen or the stick's layout has changed.
    auto* rect = stick.object().GetComponent<engine::RectTransform>();
    if (!rect) return false;
    auto& s = b.seen;
    if (s.stick != &stick || s.version != stick.object().transformVersion() ||
        s.width != engine.screenWidth() || s.height != engine.screenHeight() ||
        s.sizeDelta != rect->sizeDelta() || s.anchorMin != rect->anchorMin() ||
        s.anchorMax != rect->anchorMax()) {
        if (!StickCentre(engine, stick, s.centre, s.radius)) {
            s.stick = nullptr;
            return false;
        }
        s.stick = &stick;
        s.version = stick.object().transformVersion();
        s.width = engine.screenWidth();
        s.height = engine.screenHeight();
        s.sizeDelta = rect->sizeDelta();
        s.anchorMin = rect->anchorMin();
        s.anchorMax = rect->anchorMax();
    }
    centre = s.centre;
    radius = s.radius;
    return true;
}

bool Bots::StickCentre(engine::Engine& engine, Joystick& stick, Vec2& centre, float& radius) {
    auto* rect = stick.object().GetComponent<engine::RectTransform>();
    auto* canvas = rect ? rect->canvas() : nullptr;
    if (!rect || !canvas) return false;
    centre = engine::UiSystem::WorldToScreenPoint(canvas->eventCamera(), stick.object().position(),
                                                  engine.screenWidth(), engine.screenHeight());
    // Reach about two thirds of the ring: a full deflection without dragging it along.
    radius = rect->size().x * 0.25f * canvas->scaleFactor();
    return true;
}

void Bots::Press(engine::Engine& e, Bot& b, Vec2 at) {
    e.input().QueuePointer(kPointerBase + b.slot, engine::PointerPhase::Down, at);
    b.down = true;
    b.finger = at;
}

void Bots::MoveTo(engine::Engine& e, Bot& b, Vec2 at) {
    if (!b.down || at == b.finger) return;
    e.input().QueuePointer(kPointerBase + b.slot, engine::PointerPhase::Move, at);
    b.finger = at;
}

void Bots::Release(engine::Engine& e, Bot& b) {
    if (!b.down) return;
    e.input().QueuePointer(kPointerBase + b.slot, engine::PointerPhase::Up, b.finger);
    b.down = false;
}

bool Bots::Coast(engine::Engine& e, Bot& b, const Avatar& me, Vec2 pos, Vec2 centre, float radius) {
    // Let go, the body glides on to about here: its speed over the damping.
    const engine::Body& body = *me.rb2dj2;
    const Vec2 rest = pos + body.velocity() * (1.0f / std::max(body.linearDamping, 0.1f));
    if (b.rescue) {
        // The flick is out: let go, and the dash brings it back.
        Release(e, b);
        b.rescue = false;
        b.flick = false;
        b.heldFrames = 0;
        return true;
    }
    if (rest.Length() > kFallsAt && me.dashPhase() == Avatar::DashPhase::Ready) {
        // Gliding into the water: a dash stops the body first, so one flicked home saves it.
        if (!b.down) {
            Press(e, b, centre);
        } else {
            MoveTo(e, b, centre + (pos * -1.0f).Normalized() * radius);  // home, whatever it was at
            b.rescue = true;
        }
        return true;
    }
    if (b.down && !b.flick && rest.Length() > kGlideSafe && Vec2::Dot(body.velocity(), pos) > 0) {
        // Pushing on would glide it off: let go in time.
        Release(e, b);
        b.heldFrames = 0;
        return true;
    }
    return false;
}

void Bots::Drive(engine::Engine& e, Bot& b, float mode) {
    Avatar* me = AvatarAt(b.slot);
    if (!me || !me->JoystickP1 || !me->winner) {
        Release(e, b);
        return;
    }
    Joystick& stick = *me->JoystickP1;
    Vec2 centre;
    float radius;
    if (!stick.object().activeInTree() || !StickCentre(e, b, stick, centre, radius)) {
        Release(e, b);
        return;
    }
    const auto& dead = me->winner->isDeath;
    bool alive = !dead[static_cast<size_t>(b.slot)];
    bool bannerRunning = me->move && me->move->all;
    if (!alive || me->winner->winner) {
        Release(e, b);
        return;
    }
    Vec2 pos = me->object().position().xy();
    Vec2 facing = me->object().up();

    // The nearest living opponent.
    Vec2 target = -pos;
    float best = 1e9f;
    for (int o = 0; o < 4; ++o) {
        if (o == b.slot || dead[static_cast<size_t>(o)]) continue;
        Avatar* other = AvatarAt(o);
        if (!other) continue;
        Vec2 d = other->object().position().xy() - pos;
        if (d.Length() < best) {
            best = d.Length();
            target = d;
        }
    }

    if (mode == 1.0f) {
        if (bannerRunning) {
            Release(e, b);
            return;
        }
        const Skill& sk = *b.skill;
        Vec2 want = pos.Length() > sk.homeAt ? -pos : target;
        float off = AngleBetweenDeg(facing, want);
        b.cooldown -= 1.0f / 60.0f;
        if (sk.mindsMomentum && me->rb2dj2 && Coast(e, b, *me, pos, centre, radius)) return;
        if (!b.down) {
            // Wait for the spin to line the avatar up, then push; a slow hand pushes on what it saw
            // a moment ago.
            if (sk.reaction > 1) {
                if (b.look-- > 0) return;
                b.look = sk.reaction - 1;
                const bool sawLined = b.lined;
                b.lined = off < kAimTolerance + 8 * Rand();
                if (sawLined) Press(e, b, centre);
                return;
            }
            if (off < kAimTolerance + 8 * Rand()) Press(e, b, centre);
            return;
        }
        ++b.heldFrames;
        if (best < sk.dashRange && b.cooldown <= 0 && b.heldFrames > 6) {
            // Flick towards the target and let go: a dash.
            Vec2 dir = target.Normalized();
            if (b.flick) {
                Release(e, b);
                b.flick = false;
                b.heldFrames = 0;
                b.cooldown = sk.dashRest + Rand();
            } else {
                MoveTo(e, b, b.finger + Miss(dir, sk) * radius);
                b.flick = true;
            }
            return;
        }
        if (off > 70 || (pos.Length() > sk.homeAt && Vec2::Dot(facing, pos) > 0)) {
            // Heading the wrong way: let go without a flick and spin again.
            Release(e, b);
            b.heldFrames = 0;
        }
        return;
    }

    // Trail and flag modes: hold the stick and steer.
    Vec2 goal;
    if (mode == 3.0f) {
        if (me->drapeau) {
            goal = (target * -1.0f).Normalized() - pos * 0.15f;  // run from the nearest chaser
        } else if (me->Gdrapeau && me->Gdrapeau->activeInTree()) {
            goal = me->Gdrapeau->position().xy() - pos;
        } else {
            for (int o = 0; o < 4; ++o)
                if (Avatar* other = AvatarAt(o); other && other != me && other->drapeau)
                    goal = other->object().position().xy() - pos;
        }
    } else {
        // Keep away from the others and from the water: open ground lasts longer.
        goal = (target * -1.0f).Normalized() * 0.6f - pos * 0.3f;
    }
    const Skill& sk = *b.skill;
    Vec2 heading;
    if (sk.reaction > 1 && b.look-- > 0 && b.heading != Vec2{0, 0}) {
        heading = b.heading;  // still acting on its last look
    } else if (sk.plans && mode == 2.0f && me->rb2dj2) {
        TrailPlanner::Other others[4];
        int count = 0;
        for (int o = 0; o < 4; ++o)
            if (Avatar* other = AvatarAt(o);
                o != b.slot && other && !dead[static_cast<size_t>(o)] && other->rb2dj2)
                others[count++] = {other->object().position().xy(), other->rb2dj2->velocity()};
        const TrailPlanner::Motion motion{kTrailPush / me->rb2dj2->mass, me->rb2dj2->linearDamping};
        heading = planner_.Choose(b.slot, pos, me->rb2dj2->velocity(), facing, goal, others, count, motion);
        b.heading = heading;
    } else {
        b.look = sk.reaction - 1;
        heading = Miss(Steer(pos, facing, goal, mode, sk), sk);
        b.heading = heading;
    }
    // Now and then a bot loses focus for a moment, as people do; otherwise two careful bots could
    // circle each other for ever.
    if (b.distracted > 0) {
        --b.distracted;
        heading = b.stray;
    } else if (Rand() < sk.lapse) {
        b.distracted = 20 + static_cast<int>(Rand() * 30);
        b.stray = engine::UpFromAngle(Rand() * 360.0f);
    }
    // A press that landed nowhere (a panel was in the way) is tried again.
    if (b.down && !stick.ok) Release(e, b);
    if (!b.down) Press(e, b, centre);
    MoveTo(e, b, centre + heading * radius);
}

namespace {

// The fan's headings outwards from each one: itself, one side, the other, and on round.
struct Outwards {
    uint8_t k[kHeadings][kHeadings];
    constexpr Outwards() : k{} {
        for (int top = 0; top < kHeadings; ++top)
            for (int n = 0; n < kHeadings; ++n)
                k[top][n] =
                    static_cast<uint8_t>((top + (n & 1 ? (n + 1) / 2 : kHeadings - n / 2)) % kHeadings);
    }
    const uint8_t* operator[](int top) const { return k[top]; }
};
constexpr Outwards kOutwards;

}  // namespace

Vec2 Bots::Steer(Vec2 pos, Vec2 facing, Vec2 goal, float mode, const Skill& skill) {
    // Score a fan of headings: keep clear of the water, of trails and of the others; lean towards the
    // goal; prefer small turns so the path stays smooth. What lies ahead only ever lowers a
    // heading's score, so headings are weighed best-looking first and the rest are left unprobed
    // once none of them can do better.
    const Fan& fan = TheFan();
    // Another avatar farther than the last step and then some blocks no probe: it is left out,
    // which changes no score.
    const float otherReach = fan.reach + 0.75f;
    Vec2 others[4];
    int otherCount = 0;
    if (mode == 2.0f)
        for (Avatar* a : avatars_)
            if (a && a->object().position().xy() != pos) {
                const Vec2 at = a->object().position().xy();
                if ((at - pos).SqrLength() <= otherReach * otherReach) others[otherCount++] = at;
            }
    // Only steps that could reach past the edge need the exact test.
    const float fromCentre = pos.Length();
    const bool nearEdge = fromCentre + fan.reach > kEdge - 0.05f;
    Vec2 g = goal.Normalized();
    float base[kHeadings];
    int top = 0;
    for (int k = 0; k < kHeadings; ++k) {
        base[k] = 1.5f * Vec2::Dot(fan.dir[k], g) + 0.8f * Vec2::Dot(fan.dir[k], facing);
        if (base[k] > base[top]) top = k;
    }
    // With nothing around and the water far, every step is clear.
    const bool anySegments = grid_.size() > 0;
    const bool anyTrouble = nearEdge || anySegments || otherCount > 0;
    // A negative weight would make trouble raise a score: then every heading is weighed.
    const bool bounded = skill.caution >= 0;
    // What each step costs when it meets trouble, and which steps can meet the water or count
    // segments, are the same for every heading: worked out once, the very floats as before.
    float edgeCost[kSteps], segmentCost[kSteps], crowdCost[kSteps];
    bool edgeStep[kSteps], segmentStep[kSteps];
    for (int i = 0; i < kSteps; ++i) {
        const float step = fan.step[i];
        // Beyond its horizon a bot does not see trouble coming.
        const float care = i < skill.horizon ? skill.caution : 0.0f;
        edgeCost[i] = care * 5.0f / step;
        segmentCost[i] = care * 8.0f / step;
        crowdCost[i] = 3.0f / step;
        // Only steps that could reach past the edge need the exact test.
        edgeStep[i] = nearEdge && fromCentre + step > kEdge - 0.05f;
        // Only segments the look-ahead can reach count.
        segmentStep[i] = care != 0.0f && anySegments;
    }
    Vec2 bestDir = facing;
    float bestScore = -1e9f;
    int bestK = kHeadings;
    for (int n = 0; n < kHeadings; ++n) {
        // Outwards from the best-looking heading: the lean is a cosine across the fan, so the
        // likeliest winners come first and the rest mostly fall to the test below.
        const int k = kOutwards[top][n];
        // The first highest score wins, as when the fan is weighed in order.
        if (bounded && (base[k] < bestScore || (base[k] == bestScore && k > bestK))) continue;
        float score = base[k];
        Vec2 probes[kSteps];
        if (anyTrouble) ProbesAlong(fan, pos, k, probes);
        // Nearest step first; a heading is dropped as soon as it has fallen behind the best, and
        // a step is probed only when it could still cost something. A heading after the best
        // falls behind by drawing level with it.
        const bool later = k > bestK;
        bool behind = false;
        for (int i = 0; i < kSteps && !behind && anyTrouble; ++i) {
            const Vec2 probe = probes[i];
            if (edgeStep[i]) {
                // The square settles all but a hair's breadth either side; there, the root.
                const float far2 = probe.SqrLength();
                if (far2 > kEdge * kEdge + 0.01f || (far2 > kEdge * kEdge - 0.01f && probe.Length() > kEdge))
                    score -= edgeCost[i];
            }
            if (segmentStep[i] && grid_.AnyNear(probe, pos)) score -= segmentCost[i];
            for (int o = 0; o < otherCount; ++o)
                if ((others[o] - probe).SqrLength() < kOtherClear2) score -= crowdCost[i];
            behind = bounded && (later ? score <= bestScore : score < bestScore);
        }
        if (behind) continue;
        if (score > bestScore || (score == bestScore && k < bestK)) {
            bestScore = score;
            bestDir = fan.dir[k];
            bestK = k;
        }
    }
    return bestDir;
}

}  // namespace game::app
