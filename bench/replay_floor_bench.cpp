// The floor: the game's own play, recorded as each body's path and each trail segment's birth and
// death, replayed in a plain Box2D world built the way a physics programmer would build it for
// that play: segments and the arena as static sensors, avatars as dynamic bodies following their
// recorded paths, a moving sensor on a kinematic body, contacts collected by one listener. Both
// are timed frame by frame in the same run and compared by how many segments were alive.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "match_rig.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Shape {
    b2Vec2 centre;
    float radius;
    bool sensor;
    b2Filter filter;
};

// One body of the game's world over its life.
struct Track {
    int first = 0;  // the frame it appeared in
    b2BodyType type = b2_staticBody;
    std::vector<Shape> shapes;
    std::vector<b2Transform> path;  // a transform per frame from `first`
    bool moves = false;
    bool solid = false;
    int last() const { return first + static_cast<int>(path.size()) - 1; }
};

struct Recording {
    std::vector<Track> tracks;
    std::vector<int> segments;    // live segments per frame
    std::vector<double> gameSec;  // the game's frame step, scripts and physics
    std::vector<double> botSec;   // the bots' share, before it
};

// Who a Box2D body is: the earliest-made object among its colliders, for body pointers are reused.
uint64_t KeyOf(b2Body* b) {
    uint64_t key = UINT64_MAX;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (auto* c = reinterpret_cast<engine::Collider*>(f->GetUserData().pointer))
            key = std::min(key, c->object().creationIndex());
    return key;
}

void Capture(b2World& world, int frame, std::map<uint64_t, size_t>& live, Recording& rec) {
    std::map<uint64_t, size_t> now;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled() || !b->GetFixtureList()) continue;
        const uint64_t key = KeyOf(b);
        auto it = live.find(key);
        size_t index;
        if (it != live.end() && rec.tracks[it->second].last() == frame - 1) {
            index = it->second;
        } else {
            index = rec.tracks.size();
            Track t;
            t.first = frame;
            t.type = b->GetType();
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
                t.shapes.push_back({circle->m_p, circle->m_radius, f->IsSensor(), f->GetFilterData()});
                t.solid = t.solid || !f->IsSensor();
            }
            rec.tracks.push_back(std::move(t));
        }
        Track& t = rec.tracks[index];
        const b2Transform& xf = b->GetTransform();
        if (!t.path.empty()) {
            const b2Transform& was = t.path.back();
            t.moves = t.moves || !(was.p == xf.p) || was.q.s != xf.q.s || was.q.c != xf.q.c;
        }
        t.path.push_back(xf);
        now[key] = index;
    }
    live.swap(now);
}

// Plays `frames` frames of the scene with four bots, timing each step, and records the world
// after each.
Recording Record(const char* scene, int warm, int frames, uint32_t seed) {
    bench::MatchRig rig(scene, seed);
    const bool trails = rig.sceneName() == game::scenes::kModeTron;
    rig.SpareTrailHits(trails);  // four avatars keep the arena full
    for (int f = 0; f < warm; ++f) rig.Frame();
    Recording rec;
    std::map<uint64_t, size_t> live;
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        rig.Bots();
        const auto t1 = Clock::now();
        rig.Step();
        const auto t2 = Clock::now();
        rec.botSec.push_back(Seconds(t0, t1));
        rec.gameSec.push_back(Seconds(t1, t2));
        rec.segments.push_back(bench::SegmentCount(rig.scene()));
        Capture(rig.scene().physics().box2d(), f, live, rec);
        rig.AfterFrame();
    }
    return rec;
}

class Contacts : public b2ContactListener {
public:
    void BeginContact(b2Contact* c) override { events.push_back({c->GetFixtureA(), c->GetFixtureB()}); }
    void EndContact(b2Contact* c) override { events.push_back({c->GetFixtureA(), c->GetFixtureB()}); }
    std::vector<std::pair<b2Fixture*, b2Fixture*>> events;
};

// Replays a recording, timing each frame: bodies made and removed as they were, movers given
// the velocity that lands them on their next recorded place, two substeps as the game takes.
std::vector<double> Replay(const Recording& rec, int frames) {
    b2World world(b2Vec2(0, 0));
    Contacts contacts;
    contacts.events.reserve(1024);
    world.SetContactListener(&contacts);
    std::vector<b2Body*> bodies(rec.tracks.size(), nullptr);
    // Births and deaths by frame, worked out before the clock runs.
    std::vector<std::vector<size_t>> born(static_cast<size_t>(frames)), dead(static_cast<size_t>(frames) + 1);
    std::vector<size_t> movers;
    for (size_t i = 0; i < rec.tracks.size(); ++i) {
        const Track& t = rec.tracks[i];
        born[static_cast<size_t>(t.first)].push_back(i);
        dead[static_cast<size_t>(t.last() + 1)].push_back(i);
        if (t.moves || t.solid) movers.push_back(i);
    }
    std::vector<size_t> moving;
    moving.reserve(movers.size());
    std::vector<double> out;
    out.reserve(static_cast<size_t>(frames));
    const float dt = bench::kFrameDt;
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        for (size_t i : dead[static_cast<size_t>(f)]) {
            world.DestroyBody(bodies[i]);
            bodies[i] = nullptr;
        }
        for (size_t i : born[static_cast<size_t>(f)]) {
            const Track& t = rec.tracks[i];
            b2BodyDef def;
            // Avatars push and are pushed: dynamic. Anything else still is static, and a mover
            // that nothing pushes (a carried flag, the turning bumper) kinematic.
            def.type = t.type == b2_dynamicBody && t.solid ? b2_dynamicBody
                       : !t.moves                          ? b2_staticBody
                                                           : b2_kinematicBody;
            def.position = t.path[0].p;
            def.angle = t.path[0].q.GetAngle();
            def.allowSleep = false;
            bodies[i] = world.CreateBody(&def);
            for (const Shape& s : t.shapes) {
                b2CircleShape circle;
                circle.m_p = s.centre;
                circle.m_radius = s.radius;
                b2FixtureDef fd;
                fd.shape = &circle;
                fd.isSensor = s.sensor;
                fd.filter = s.filter;
                fd.density = 1;
                bodies[i]->CreateFixture(&fd);
            }
        }
        for (size_t i : movers) {
            const Track& t = rec.tracks[i];
            b2Body* b = bodies[i];
            if (!b || f >= t.last()) continue;
            const b2Transform& next = t.path[static_cast<size_t>(f - t.first + 1)];
            b->SetLinearVelocity((1.0f / dt) * (next.p - b->GetPosition()));
            float turn = next.q.GetAngle() - b->GetAngle();
            turn = std::remainder(turn, 2.0f * b2_pi);
            b->SetAngularVelocity(turn / dt);
        }
        contacts.events.clear();
        for (int s = 0; s < 2; ++s) world.Step(dt / 2, 8, 3);
        benchmark::DoNotOptimize(contacts.events.size());
        out.push_back(Seconds(t0, Clock::now()));
    }
    return out;
}

// The segment counts compared: none, about forty, and the arena full.
struct Band {
    const char* name;
    int lo, hi;
};
constexpr Band kBands[] = {{"0", 0, 0}, {"40", 30, 50}, {"152", 145, 1000}};

void BM_ReplayFloor(benchmark::State& state, const char* scene) {
    const bool trails = std::string(scene) == game::scenes::kModeTron;
    // Trail mode from its first frames, so that the arena fills while recorded; the others once
    // their first banner is over.
    const int warm = trails ? 5 : 300;
    const int frames = trails ? 900 : 600;
    double game[3] = {}, floor[3] = {}, bots[3] = {};
    int count[3] = {};
    uint32_t seed = 0;
    for (auto _ : state) {
        const Recording rec = Record(scene, warm, frames, ++seed);
        const std::vector<double> base = Replay(rec, frames);
        double total = 0;
        for (int f = 0; f < frames; ++f) {
            const auto k = static_cast<size_t>(f);
            total += rec.gameSec[k];
            for (int b = 0; b < 3; ++b)
                if (rec.segments[k] >= kBands[b].lo && rec.segments[k] <= kBands[b].hi) {
                    game[b] += rec.gameSec[k];
                    floor[b] += base[k];
                    bots[b] += rec.botSec[k];
                    ++count[b];
                }
        }
        state.SetIterationTime(total / frames);
    }
    for (int b = 0; b < 3; ++b) {
        if (!count[b]) continue;
        const std::string n = kBands[b].name;
        state.counters["game_us_" + n] = game[b] / count[b] * 1e6;
        state.counters["floor_us_" + n] = floor[b] / count[b] * 1e6;
        state.counters["x_floor_" + n] = floor[b] > 0 ? game[b] / floor[b] : 0;
        // The bots' share of a whole headless frame: their look and the step after it.
        state.counters["bots_share_" + n] = bots[b] / (bots[b] + game[b]);
        state.counters["frames_" + n] = count[b];
    }
}

const bool kRegistered = [] {
    for (const char* s : {game::scenes::kRumble, game::scenes::kModeTron, game::scenes::kBomb})
        benchmark::RegisterBenchmark((std::string("BM_ReplayFloor/") + s).c_str(), BM_ReplayFloor, s)
            ->UseManualTime()
            ->Iterations(6)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
