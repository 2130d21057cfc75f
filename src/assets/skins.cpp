// The ten avatar skins. Each body is its trail colour; a pattern of its own keeps it apart from
// the others even in grey, and a mark near the rim shows which way it faces.
#include <array>
#include <string>

#include "assets/assets.h"
#include "assets/names.h"
#include "assets/painters.h"

namespace game::assets {
namespace {

enum class Pattern { Star, Dots, Stripes, Cross, Chevrons, Target, Eyes, Diagonals, Rings, Argyle };

struct SkinLook {
    Color trail;
    Color pattern;
    Pattern kind;
    bool lightOutline;  // dark bodies get a light rim so they stand out on dark water
    bool darkMark;      // light bodies get a dark front mark
};

constexpr Color kNavy = Hex(0x24336e);

// Index = skin number - 1.
constexpr std::array<SkinLook, 10> kLooks = {{
    {{0, 0, 1, 1}, Hex(0xf6f6ff), Pattern::Star, false, false},
    {{1, 0.92156863f, 0.015686275f, 1}, Hex(0x6b3a0c), Pattern::Dots, false, true},
    {{0.5f, 0.5f, 0.5f, 1}, Hex(0xf4f4f4), Pattern::Stripes, false, false},
    {{0.5f, 0.2f, 0.2f, 1}, Hex(0xffdcb4), Pattern::Cross, false, false},
    {{1, 1, 1, 1}, kNavy, Pattern::Chevrons, false, true},
    {{0.9f, 0, 0.9f, 1}, Hex(0xffffff), Pattern::Target, false, false},
    {{0, 0, 0, 1}, Hex(0xffffff), Pattern::Eyes, true, false},
    {{1, 0, 0, 1}, Hex(0x5a0008), Pattern::Diagonals, false, false},
    {{0.5f, 0.5f, 0.5f, 1}, Hex(0x202028), Pattern::Rings, false, false},
    {{0, 1, 0, 1}, Hex(0x006b1e), Pattern::Argyle, false, false},
}};

// Local units: the avatar's outer edge is radius 1; the body inside its outline is kBody.
constexpr float kBody = 0.9f;

float StarDist(Vec2 q) {
    static const std::array<Vec2, 10> pts = [] {
        std::array<Vec2, 10> p{};
        for (int i = 0; i < 10; ++i) {
            float r = (i % 2 == 0) ? 0.5f : 0.21f;
            p[static_cast<size_t>(i)] = Vec2{0.f, -0.08f} + Polar(r, kPi * 0.5f + kPi * static_cast<float>(i) / 5.f);
        }
        return p;
    }();
    return sdf::Polygon(q, pts) - 0.03f;
}

float DotsDist(Vec2 q) {
    // Two offset rectangular lattices make a hexagonal one.
    constexpr float sx = 0.42f, sy = 0.728f;
    auto lattice = [](Vec2 p) {
        Vec2 cell{p.x - std::round(p.x / sx) * sx, p.y - std::round(p.y / sy) * sy};
        return cell.Length() - 0.12f;
    };
    return std::min(lattice(q), lattice(q - Vec2{sx * 0.5f, sy * 0.5f}));
}

float PatternDist(Pattern kind, Vec2 q) {
    switch (kind) {
        case Pattern::Star:
            return StarDist(q);
        case Pattern::Dots:
            return DotsDist(q);
        case Pattern::Stripes:
            return sdf::Stripes(q.x, 0.46f, 0.08f);
        case Pattern::Cross:
            return std::min(sdf::Box(q, {0, -0.05f}, {0.17f, 0.55f}, 0.06f), sdf::Box(q, {0, -0.05f}, {0.55f, 0.17f}, 0.06f));
        case Pattern::Chevrons: {
            auto chevron = [&](float y) {
                return std::min(sdf::Capsule(q, {-0.45f, y - 0.28f}, {0, y + 0.08f}, 0.09f),
                                sdf::Capsule(q, {0, y + 0.08f}, {0.45f, y - 0.28f}, 0.09f));
            };
            return std::min(chevron(0.12f), chevron(-0.4f));
        }
        case Pattern::Target:
            return std::min(sdf::Ring(q, {0, -0.02f}, 0.5f, 0.085f), sdf::Circle(q, {0, -0.02f}, 0.17f));
        case Pattern::Eyes:
            return std::min(sdf::Circle(q, {-0.3f, 0.1f}, 0.25f), sdf::Circle(q, {0.3f, 0.1f}, 0.25f));
        case Pattern::Diagonals:
            return sdf::Stripes((q.x + q.y) * 0.70710678f, 0.55f, 0.1f);
        case Pattern::Rings:
            return std::min(std::min(sdf::Ring(q, {}, 0.62f, 0.08f), sdf::Ring(q, {}, 0.33f, 0.07f)),
                            sdf::Circle(q, {}, 0.11f));
        case Pattern::Argyle: {
            Vec2 r = Rotate(q, kPi * 0.25f);
            constexpr float cell = 0.34f;
            Vec2 m{r.x - std::round(r.x / cell) * cell, r.y - std::round(r.y / cell) * cell};
            return sdf::Box(m, {}, {0.09f, 0.09f}, 0.02f);
        }
    }
    return 1e9f;
}

}  // namespace

engine::Color SkinTrailColor(int skin) {
    if (skin < 1 || skin > 10) return engine::Color::White();
    return kLooks[static_cast<size_t>(skin - 1)].trail;
}

void DrawAvatar(Canvas& c, int skin, Vec2 centre, float radius, float angleRad) {
    if (skin < 1 || skin > 10) return;
    const SkinLook& look = kLooks[static_cast<size_t>(skin - 1)];
    const Frame f(centre, radius, angleRad);
    const Color outline = look.lightOutline ? Hex(0xdcdcea) : palette::kInk;
    auto body = [](Vec2 q) { return q.Length() - kBody; };

    FillLocal(c, f, [](Vec2 q) { return q.Length() - 1.f; }, outline);
    FillLocal(c, f, body, look.trail);
    const Pattern kind = look.kind;
    FillLocal(c, f, [&](Vec2 q) { return sdf::Intersect(PatternDist(kind, q), body(q)); }, look.pattern);
    if (kind == Pattern::Eyes) {
        // Pupils look forward, the way the avatar is heading.
        FillLocal(c, f,
                  [](Vec2 q) { return std::min(sdf::Circle(q, {-0.3f, 0.19f}, 0.115f), sdf::Circle(q, {0.3f, 0.19f}, 0.115f)); },
                  look.trail);
    }
    // Shade low on the right, a gloss high on the left: a ball lit from the top left.
    // The light stays put on the canvas whichever way the avatar is turned.
    const Frame lit(centre, radius);
    FillLocal(c, lit, [&](Vec2 q) { return sdf::Subtract(body(q), sdf::Circle(q, {-0.1f, 0.12f}, 0.9f)); },
              Color{0, 0, 0, 0.16f});
    FillLocal(c, lit, [](Vec2 q) { return sdf::Circle(q, {-0.4f, 0.4f}, 0.1f); }, Color{1, 1, 1, 0.4f}, 0.14f);

    // Front mark: a rounded arrowhead just inside the rim at the top.
    static constexpr std::array<Vec2, 3> mark = {Vec2{0, 0.78f}, Vec2{-0.17f, 0.57f}, Vec2{0.17f, 0.57f}};
    auto markDist = [](Vec2 q) { return sdf::Polygon(q, mark) - 0.05f; };
    if (!look.darkMark) FillLocal(c, f, [&](Vec2 q) { return markDist(q) - 0.045f; }, palette::kInk);
    FillLocal(c, f, markDist, look.darkMark ? (kind == Pattern::Chevrons ? kNavy : palette::kInk) : palette::kWhite);
}

void RegisterSkins(engine::SpriteLibrary& lib) {
    for (int k = 1; k <= 10; ++k) {
        lib.Register({std::string(names::Skin(k)),
                      [k](engine::Bitmap& out) {
                          Canvas c(out);
                          DrawAvatar(c, k, {}, 1.f - c.Pixel());
                      },
                      {1, 1}, false});
    }
}

}  // namespace game::assets
