// How-to-play pictures: one small scene per rule line, on a round medallion.
#include <array>
#include <string>

#include "assets/assets.h"
#include "assets/names.h"
#include "assets/painters.h"

namespace game::assets {
namespace {

constexpr Color kSand = Hex(0xf6e7c8);
constexpr Color kPool = Hex(0x2f8fd8);

// Rotation that turns an avatar's +y towards `dir`.
float Facing(Vec2 dir) {
    return std::atan2(-dir.x, dir.y);
}

void Medallion(Canvas& c, Color inside) {
    const float r = 1.f - c.Pixel();
    c.Disc({}, r, palette::kInk);
    c.Disc({}, r - 0.06f, inside);
}

// A bold arrow from `a` to `b`, outlined so it reads on any ground.
void Arrow(Canvas& c, Vec2 a, Vec2 b, float width, Color fill) {
    const Vec2 d = (b - a).Normalized(), side{-d.y, d.x};
    const float head = width * 2.6f;
    const Vec2 base = b - d * head;
    const std::array<Vec2, 3> tri = {b, base + side * (head * 0.62f), base - side * (head * 0.62f)};
    c.Capsule(a, base, width + 0.035f, palette::kInk);
    c.Polygon(tri, palette::kInk, 0.035f);
    c.Capsule(a, base, width, fill);
    c.Polygon(tri, fill);
}

// Part of a circle round `centre`, from angle a0 to a1 (radians, counter-clockwise), with a head
// at a1.
void CurvedArrow(Canvas& c, Vec2 centre, float radius, float a0, float a1, float width, Color fill) {
    constexpr int kSteps = 14;
    for (int pass = 0; pass < 2; ++pass) {
        const float w = pass == 0 ? width + 0.035f : width;
        const Color col = pass == 0 ? palette::kInk : fill;
        for (int i = 0; i < kSteps; ++i) {
            const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / kSteps;
            const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / kSteps;
            c.Capsule(centre + Polar(radius, t0), centre + Polar(radius, t1), w, col);
        }
    }
    const float dir = a1 > a0 ? 1.f : -1.f;
    const Vec2 tip = centre + Polar(radius, a1 + dir * 0.25f);
    const Vec2 from = centre + Polar(radius, a1 - dir * 0.05f);
    Arrow(c, from, tip, width * 0.6f, fill);
}

void SpeedLines(Canvas& c, Vec2 pos, float radius, Vec2 dir) {
    const Vec2 d = dir.Normalized(), side{-d.y, d.x};
    for (int k = -1; k <= 1; ++k) {
        const Vec2 start = pos - d * (radius * 1.2f) + side * (static_cast<float>(k) * radius * 0.55f);
        const float len = radius * (k == 0 ? 1.1f : 0.7f);
        c.Capsule(start, start - d * len, radius * 0.1f, WithAlpha(palette::kInk, 0.7f));
    }
}

// A small joystick: its ring and its knob pushed by `offset` (in ring radii).
void Stick(Canvas& c, Vec2 centre, float radius, Vec2 offset) {
    c.Disc(centre, radius, palette::kInk);
    c.Disc(centre, radius * 0.86f, Hex(0x5a6b8c));
    c.Ring(centre, radius * 0.78f, radius * 0.08f, Color{1, 1, 1, 0.85f});
    const Vec2 knob = centre + offset * radius;
    c.Disc(knob, radius * 0.4f, palette::kInk);
    c.Disc(knob, radius * 0.32f, Hex(0xeef0f6));
}

void Spin(Canvas& c) {
    Medallion(c, kSand);
    const Vec2 at{-0.18f, -0.12f};
    const Vec2 facing = Vec2{0.75f, 0.55f}.Normalized();
    CurvedArrow(c, at, 0.5f, 2.3f, 4.6f, 0.06f, palette::kWhite);
    DrawAvatar(c, 1, at, 0.3f, Facing(facing));
    Arrow(c, at + facing * 0.36f, at + facing * 0.95f, 0.08f, palette::kOrange);
}

void Dash(Canvas& c) {
    Medallion(c, kSand);
    Stick(c, {-0.45f, -0.42f}, 0.3f, {0.55f, 0.35f});
    const Vec2 dir = Vec2{0.85f, 0.5f}.Normalized();
    const Vec2 at{0.3f, 0.28f};
    SpeedLines(c, at, 0.26f, dir);
    DrawAvatar(c, 1, at, 0.26f, Facing(dir));
    // The dash-ready bolt, small, as on its button.
    c.Disc({-0.42f, 0.45f}, 0.22f, palette::kInk);
    c.Disc({-0.42f, 0.45f}, 0.18f, palette::kGold);
    const std::array<Vec2, 6> bolt = {Vec2{-0.38f, 0.6f}, Vec2{-0.5f, 0.44f},  Vec2{-0.43f, 0.44f},
                                      Vec2{-0.47f, 0.3f}, Vec2{-0.34f, 0.47f}, Vec2{-0.41f, 0.47f}};
    c.Polygon(bolt, palette::kWhite, 0.01f);
}

void Water(Canvas& c) {
    Medallion(c, kPool);
    // The arena's edge across the top, sand above, water below, all inside the medallion.
    const float r = 1.f - c.Pixel() - 0.06f;
    const Vec2 rimCentre{0, 2.9f};
    const float rimRadius = 2.75f;
    c.Fill([=](Vec2 p) { return std::max(p.Length() - r, sdf::Circle(p, rimCentre, rimRadius)); },
           Bounds::Around({}, r), kSand);
    c.Fill([=](Vec2 p) { return std::max(p.Length() - r, sdf::Ring(p, rimCentre, rimRadius, 0.07f)); },
           Bounds::Around({}, r), Hex(0xf25a4e));
    for (float x : {-0.55f, 0.05f, 0.6f})
        c.Fill(
            [x](Vec2 p) {
                return sdf::Arc(p - Vec2{x, -0.62f}, 0.14f, 0.9f, 0.025f);
            },
            Bounds::Around({x, -0.6f}, 0.2f), Color{1, 1, 1, 0.7f});
    const Vec2 pusher{-0.22f, 0.45f}, fallen{0.18f, -0.3f};
    SpeedLines(c, pusher, 0.22f, fallen - pusher);
    DrawAvatar(c, 1, pusher, 0.22f, Facing(fallen - pusher));
    // Half sunk: the lower part of the avatar under a wash of water.
    DrawAvatar(c, 8, fallen, 0.24f, Facing({0.4f, -1}));
    c.Fill([fallen](Vec2 p) { return std::max(sdf::Circle(p, fallen, 0.26f), -(p.y - (fallen.y - 0.02f))); },
           Bounds::Around(fallen, 0.27f), WithAlpha(kPool, 0.75f));
    for (Vec2 d : {Vec2{-0.12f, 0.02f}, Vec2{0.52f, 0.05f}, Vec2{0.45f, -0.02f}, Vec2{-0.05f, 0.1f}})
        c.Disc(d, 0.045f, Hex(0xdff6ff));
}

void Steer(Canvas& c) {
    Medallion(c, kSand);
    const Vec2 push{0.6f, 0.55f};
    Stick(c, {-0.45f, -0.4f}, 0.32f, push.Normalized() * 0.55f);
    // The path bends round to where the stick points.
    constexpr int kSteps = 10;
    Vec2 prev{};
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const Vec2 p{0.05f + 0.45f * t * t, -0.55f + 0.95f * t};
        if (i > 0 && i % 2 == 1) c.Capsule(prev, p, 0.035f, WithAlpha(palette::kInk, 0.55f));
        prev = p;
    }
    DrawAvatar(c, 6, {0.5f, 0.4f}, 0.26f, Facing({0.9f, 0.95f}));
}

void Trail(Canvas& c) {
    Medallion(c, kSand);
    const Color trail = SkinTrailColor(6);
    Vec2 prev{-0.75f, -0.35f};
    for (int i = 1; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.f;
        const Vec2 p{-0.75f + 1.3f * t, -0.35f + 0.5f * std::sin(t * 2.6f)};
        c.Capsule(prev, p, 0.07f, WithAlpha(trail, 0.55f + 0.4f * t));
        prev = p;
    }
    DrawAvatar(c, 6, prev + Vec2{0.1f, -0.06f}, 0.2f, Facing({1, -0.5f}));
    // Another runs into it: out.
    const Vec2 hit{-0.08f, 0.13f};
    DrawBurst(c, hit, 0.24f, palette::kGold);
    DrawAvatar(c, 10, hit + Vec2{-0.12f, 0.32f}, 0.2f, Facing({0.35f, -1}));
    c.Fill(
        [](Vec2 p) {
            return std::min(sdf::Capsule(p, {0.38f, 0.5f}, {0.68f, 0.8f}, 0.06f),
                            sdf::Capsule(p, {0.38f, 0.8f}, {0.68f, 0.5f}, 0.06f));
        },
        Bounds::Of({0.53f, 0.65f}, {0.25f, 0.25f}), palette::kRed);
}

void Carry(Canvas& c) {
    Medallion(c, kSand);
    const Vec2 at{-0.1f, -0.2f};
    DrawAvatar(c, 2, at, 0.42f, Facing({0.3f, 1}));
    DrawFlag(c, Frame(at + Vec2{0.12f, 0.5f}, 0.36f), 0.3f);
    // Points pouring in.
    for (int k = 0; k < 3; ++k) {
        const Vec2 p{0.5f + 0.12f * static_cast<float>(k), 0.1f + 0.25f * static_cast<float>(k)};
        c.Disc(p, 0.1f, palette::kInk);
        c.Disc(p, 0.075f, palette::kGold);
    }
}

void Steal(Canvas& c) {
    Medallion(c, kSand);
    const Vec2 carrier{0.32f, -0.22f}, thief{-0.4f, -0.3f};
    SpeedLines(c, thief, 0.26f, carrier - thief);
    DrawAvatar(c, 8, thief, 0.26f, Facing(carrier - thief));
    DrawAvatar(c, 2, carrier, 0.3f, Facing({1, 0.2f}));
    DrawBurst(c, (thief + carrier) * 0.5f + Vec2{0, 0.02f}, 0.18f, palette::kGold);
    // The flag hops over to the one who bumped.
    CurvedArrow(c, {-0.05f, 0.05f}, 0.42f, 0.55f, 2.4f, 0.05f, palette::kWhite);
    DrawFlag(c, Frame({-0.45f, 0.32f}, 0.3f), 0.6f);
}

}  // namespace

void RegisterRuleArt(engine::SpriteLibrary& lib) {
    auto reg = [&](std::string_view name, void (*draw)(Canvas&)) {
        lib.Register({std::string(name),
                      [draw](engine::Bitmap& out) {
                          Canvas c(out);
                          draw(c);
                      },
                      {1, 1},
                      false});
    };
    reg(names::kRuleSpin, Spin);
    reg(names::kRuleDash, Dash);
    reg(names::kRuleWater, Water);
    reg(names::kRuleSteer, Steer);
    reg(names::kRuleTrail, Trail);
    reg(names::kRuleCarry, Carry);
    reg(names::kRuleSteal, Steal);
}

}  // namespace game::assets
