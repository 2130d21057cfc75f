// The frame step of each match scene with four bots (scripts and physics, no drawing), and Box2D
// alone stepping the very same world at the same moments. That world shares our design choices; the
// honest floor, a plain Box2D world replaying the same play, is in replay_floor_bench.cpp.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "match_rig.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Plays until the arena is full: the first banner over, and in trail mode four avatars' worth of
// segments, steady (a segment lives 2.5 s, so the count levels off after a few seconds).
void WarmUp(bench::MatchRig& rig) {
    const bool trails = rig.sceneName() == game::scenes::kModeTron;
    rig.SpareTrailHits(trails);
    constexpr int kMinFrames = 300, kMaxFrames = 3000, kWindow = 60;
    int before = -1;
    for (int f = 1; f <= kMaxFrames; ++f) {
        rig.Frame();
        if (f < kMinFrames || f % kWindow) continue;
        if (!trails) return;
        const int now = bench::SegmentCount(rig.scene());
        if (before >= 0 && std::abs(now - before) <= now / 20 && now > 100 && rig.AllInPlay()) return;
        before = now;
    }
}

// A fresh match, warmed up. Trail mode is measured with four avatars in play only: once one falls
// into the water the arena empties, so the match is set up again (outside the timed region).
class Match {
public:
    explicit Match(const char* scene, std::vector<int> levels = {})
        : scene_(scene), levels_(std::move(levels)) {
        Renew();
    }
    bench::MatchRig& rig() { return *rig_; }
    void KeepFull() {
        if (scene_ == game::scenes::kModeTron && !rig_->AllInPlay()) Renew();
    }
    int renewals() const { return renewals_ - 1; }

private:
    void Renew() {
        rig_.reset();
        rig_ = std::make_unique<bench::MatchRig>(scene_, static_cast<uint32_t>(++renewals_), levels_);
        WarmUp(*rig_);
    }
    std::string scene_;
    std::vector<int> levels_;
    std::unique_ptr<bench::MatchRig> rig_;
    int renewals_ = 0;
};

// Per-frame figures every match benchmark reports.
void Report(benchmark::State& state, const Match& match, double segments, double bodies) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["segments"] = n > 0 ? segments / n : 0;
    state.counters["bodies"] = n > 0 ? bodies / n : 0;
    state.counters["renewed"] = match.renewals();
}

void BM_MatchFrame(benchmark::State& state, const char* scene) {
    Match match(scene);
    double bots = 0, segments = 0, bodies = 0;
    for (auto _ : state) {
        match.KeepFull();
        bench::MatchRig& rig = match.rig();
        const auto t0 = Clock::now();
        rig.Bots();
        const auto t1 = Clock::now();
        rig.Step();
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t1, t2));
        bots += Seconds(t0, t1);
        segments += bench::SegmentCount(rig.scene());
        bodies += rig.scene().physics().bodyCount();
        rig.AfterFrame();
    }
    Report(state, match, segments, bodies);
    state.counters["bots_us"] = benchmark::Counter(bots * 1e6, benchmark::Counter::kAvgIterations);
}

// Four hard computers' look at the arena and choice, alone: in trail mode each weighs every heading
// along the path it would really take.
void BM_HardBots(benchmark::State& state, const char* scene) {
    Match match(scene, {3, 3, 3, 3});
    double segments = 0, bodies = 0;
    for (auto _ : state) {
        match.KeepFull();
        bench::MatchRig& rig = match.rig();
        const auto t0 = Clock::now();
        rig.Bots();
        state.SetIterationTime(Seconds(t0, Clock::now()));
        segments += bench::SegmentCount(rig.scene());
        bodies += rig.scene().physics().bodyCount();
        rig.Step();
        rig.AfterFrame();
    }
    Report(state, match, segments, bodies);
}

// What a bare Box2D game would do each frame: push the four avatars and take our two substeps.
// The bodies are put back afterwards, so the match goes on much as if it had not happened.
class Box2DAlone {
public:
    double Step(bench::MatchRig& rig) {
        b2World& world = rig.scene().physics().box2d();
        Save(world);
        pushed_.clear();
        for (int k = 0; k < 4; ++k)
            if (game::Avatar* a = game::Avatar::FindActiveSlot(rig.scene(), k); a && a->rb2dj2)
                if (b2Body* b = a->rb2dj2->box2dBody(); b && b->IsEnabled()) pushed_.push_back(b);
        const auto t0 = Clock::now();
        for (int i = 0; i < 2; ++i) {
            for (b2Body* b : pushed_) {
                const float angle = b->GetAngle();
                b->ApplyForceToCenter(b2Vec2(-std::sin(angle) * kThrust, std::cos(angle) * kThrust), true);
            }
            world.Step(engine::PhysicsWorld::kSubstep, 8, 3);
        }
        const auto t1 = Clock::now();
        Restore();
        return Seconds(t0, t1);
    }

private:
    static constexpr float kThrust = 18.0f;  // the push thrust, for the same force application
    struct Saved {
        b2Body* body;
        b2Vec2 position;
        float angle;
        b2Vec2 velocity;
        float spin;
        bool awake;
    };
    void Save(b2World& world) {
        saved_.clear();
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            if (b->GetType() != b2_staticBody)
                saved_.push_back({b, b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(),
                                  b->GetAngularVelocity(), b->IsAwake()});
    }
    void Restore() {
        // Only what changed: waking a sleeping segment, or touching one that sleeps, would keep it
        // awake and make every later step dearer than the game's own.
        for (const Saved& s : saved_) {
            b2Body* b = s.body;
            if (!(b->GetPosition() == s.position) || b->GetAngle() != s.angle)
                b->SetTransform(s.position, s.angle);
            if (b->IsAwake() != s.awake) b->SetAwake(s.awake);
            if (!(b->GetLinearVelocity() == s.velocity)) b->SetLinearVelocity(s.velocity);
            if (b->GetAngularVelocity() != s.spin) b->SetAngularVelocity(s.spin);
        }
    }

    std::vector<Saved> saved_;
    std::vector<b2Body*> pushed_;
};

// Box2D alone is timed on every eighth frame: each sample steps the world twice more, and although
// the bodies are put back, Box2D's sleep timers are not, so sampling every frame would put the
// segments to sleep early and flatter both figures.
constexpr int kFramesPerSample = 8;

void BM_Box2DAlone(benchmark::State& state, const char* scene) {
    Match match(scene);
    Box2DAlone alone;
    double frames = 0, box2d = 0, segments = 0, bodies = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFramesPerSample; ++f) {
            match.KeepFull();
            bench::MatchRig& rig = match.rig();
            rig.Bots();
            const auto t0 = Clock::now();
            rig.Step();
            frames += Seconds(t0, Clock::now());
            if (f + 1 < kFramesPerSample) rig.AfterFrame();
        }
        bench::MatchRig& rig = match.rig();
        const double b = alone.Step(rig);
        state.SetIterationTime(b);
        box2d += b;
        segments += bench::SegmentCount(rig.scene());
        bodies += rig.scene().physics().bodyCount();
        rig.AfterFrame();
    }
    Report(state, match, segments, bodies);
    const double perFrame = frames / kFramesPerSample;
    state.counters["frame_us"] = benchmark::Counter(perFrame * 1e6, benchmark::Counter::kAvgIterations);
    // Our whole frame step over Box2D alone, both timed in this run on the same stretch of play.
    state.counters["frame_x_box2d"] = box2d > 0 ? perFrame / box2d : 0;
}

constexpr const char* kScenes[] = {game::scenes::kRumble, game::scenes::kModeTron, game::scenes::kBomb};

const bool kRegistered = [] {
    for (const char* s : kScenes) {
        benchmark::RegisterBenchmark((std::string("BM_MatchFrame/") + s).c_str(), BM_MatchFrame, s)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_Box2DAlone/") + s).c_str(), BM_Box2DAlone, s)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_HardBots/") + s).c_str(), BM_HardBots, s)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
