// Front-end art: the title composition, mode cards and the three looping mode previews.
#include <array>
#include <string>

#include "assets/assets.h"
#include "assets/names.h"
#include "assets/painters.h"

namespace game::assets {
namespace {

// Rotation that turns an avatar's +y towards `dir`.
float Facing(Vec2 dir) { return std::atan2(-dir.x, dir.y); }

void SpeedLines(Canvas& c, Vec2 pos, float radius, Vec2 dir, float alpha) {
    Vec2 d = dir.Normalized(), side{-d.y, d.x};
    for (int k = -1; k <= 1; ++k) {
        Vec2 start = pos - d * (radius * 1.15f) + side * (static_cast<float>(k) * radius * 0.55f);
        float len = radius * (k == 0 ? 1.2f : 0.8f);
        c.Capsule(start, start - d * len, radius * 0.09f, Color{1, 1, 1, alpha});
    }
}

void DrawTitle(Canvas& c) {
    const Vec2 mid{0, -0.02f};
    // A warm glow behind the pool lifts it off whatever the menu puts behind.
    c.Disc(mid, 0.91f, WithAlpha(palette::kGold, 0.6f), 0.16f);
    // The pool and the arena floating in it.
    c.Disc(mid, 0.86f, palette::kInk);
    c.Disc(mid, 0.83f, Paint::Radial(mid, 0.83f, Hex(0x49b8e8), Hex(0x1476b8)));
    c.Ring(mid, 0.78f, 0.03f, Color{1, 1, 1, 0.55f});
    DrawArenaFloor(c, mid, 0.68f);

    struct Figure {
        int skin;
        Vec2 pos;
        float radius;
    };
    constexpr std::array<Figure, 4> figures = {{{1, {-1.28f, 0.42f}, 0.38f},
                                                {8, {1.3f, 0.4f}, 0.38f},
                                                {2, {-0.98f, -0.45f}, 0.34f},
                                                {10, {1.0f, -0.46f}, 0.34f}}};
    for (const Figure& fig : figures) {
        Vec2 dir = (mid - fig.pos).Normalized();
        SpeedLines(c, fig.pos, fig.radius, dir, 0.85f);
        c.Shadow([&](Vec2 p) { return sdf::Circle(p, fig.pos, fig.radius); }, Bounds::Around(fig.pos, fig.radius),
                 {0.03f, -0.05f}, 0.06f, Color{0, 0, 0, 0.3f});
        DrawAvatar(c, fig.skin, fig.pos, fig.radius, Facing(dir));
    }
    DrawBurst(c, mid + Vec2{0, 0.05f}, 0.3f, palette::kGold);
    // Splash drops round the pool.
    constexpr std::array<Vec2, 8> drops = {Vec2{-0.62f, 0.86f}, Vec2{0.55f, 0.9f},  Vec2{0.95f, 0.05f},
                                           Vec2{-0.95f, -0.05f}, Vec2{-0.35f, -0.95f}, Vec2{0.4f, -0.93f},
                                           Vec2{-1.7f, -0.1f},  Vec2{1.75f, -0.05f}};
    for (size_t i = 0; i < drops.size(); ++i) {
        float r = 0.035f + 0.015f * static_cast<float>(i % 3);
        c.Disc(drops[i], r + 0.02f, WithAlpha(palette::kInk, 0.6f));
        c.Disc(drops[i], r, Hex(0xdff6ff));
    }
}

void DrawCard(Canvas& c) {
    const float px = c.Pixel();
    const float hw = c.HalfW() - px, hh = c.HalfH() - px;
    const float m = std::min(hw, hh);
    const float round = 0.14f * m;
    const Vec2 half{hw - 0.05f * m, hh - 0.05f * m};
    c.Shadow([&](Vec2 p) { return sdf::Box(p, {}, half, round); }, Bounds::Of({}, half), {0, -0.025f * m}, 0.04f * m,
             Color{0, 0, 0, 0.35f});
    c.RoundRect({}, half, round, palette::kInk);
    const Vec2 inner = half - Vec2{0.035f * m, 0.035f * m};
    c.RoundRect({}, inner, round * 0.8f, Paint::Linear({0, inner.y}, Hex(0xffffff), {0, -inner.y}, Hex(0xe2def5)));
    c.Fill([&](Vec2 p) { return std::fabs(sdf::Box(p, {}, inner - Vec2{0.03f * m, 0.03f * m}, round * 0.6f)) - 0.008f * m - 0.5f * px; },
           Bounds::Of({}, inner), Color{0.45f, 0.4f, 0.7f, 0.25f});
}

void DrawHighlight(Canvas& c) {
    const float px = c.Pixel();
    const float hw = c.HalfW() - px, hh = c.HalfH() - px;
    const float m = std::min(hw, hh);
    const Vec2 half{hw - 0.09f * m, hh - 0.09f * m};
    const float round = 0.16f * m;
    auto frame = [&](float halfWidth) {
        return [&, halfWidth](Vec2 p) { return std::fabs(sdf::Box(p, {}, half, round)) - halfWidth; };
    };
    c.Fill(frame(0.03f * m), Bounds::Of({}, half).Grown(0.1f * m), WithAlpha(palette::kGold, 0.55f), 0.06f * m);
    c.Fill(frame(0.032f * m), Bounds::Of({}, half).Grown(0.04f * m), palette::kInk);
    c.Fill(frame(0.022f * m), Bounds::Of({}, half).Grown(0.03f * m), palette::kGold);
    c.Fill([&](Vec2 p) { return std::fabs(sdf::Box(p, {}, half, round) + 0.006f * m) - 0.006f * m; },
           Bounds::Of({}, half).Grown(0.02f * m), Color{1, 1, 1, 0.7f});
}

// ---- Mode previews: a small scene on the arena, `t` runs 0..1 round the loop. ------------------

constexpr float kPreviewHalfW = 4.f / 3.f;

void PreviewBackground(engine::Bitmap& out, Canvas& c, float t) {
    PaintWater(out, t);
    DrawArenaFloor(c, {}, 0.92f);
}

void PushPreview(Canvas& c, float t) {
    // Approach, bump at half time, bounce apart.
    const float cs = std::cos(kPi * t);
    const float d = 0.22f + 0.5f * cs * cs;
    const float r = 0.22f;
    const Vec2 blue{-d, 0.03f}, red{d, -0.03f};
    if (t < 0.45f) {
        SpeedLines(c, blue, r, {1, 0}, 0.7f);
        SpeedLines(c, red, r, {-1, 0}, 0.7f);
    }
    DrawAvatar(c, 1, blue, r, Facing({1, 0}));
    DrawAvatar(c, 8, red, r, Facing({-1, 0}));
    const float near = std::fabs(t - 0.5f);
    if (near < 0.16f) DrawBurst(c, {0, 0.02f}, 0.26f * (1.f - near / 0.2f), palette::kGold);
}

Vec2 LoopPath(int which, float a) {
    if (which == 0) return {0.46f * std::cos(a), 0.46f * std::sin(a)};
    return {0.62f * std::sin(a), 0.36f * std::sin(2.f * a)};
}

void TrailPreview(Canvas& c, float t) {
    constexpr std::array<int, 2> skins = {6, 10};
    const float a = 2.f * kPi * t;
    constexpr int kSamples = 28;
    constexpr float kLag = 2.f * kPi * 0.42f;
    for (int which = 0; which < 2; ++which) {
        const engine::Color col = SkinTrailColor(skins[static_cast<size_t>(which)]);
        for (int i = kSamples; i > 0; --i) {
            float a0 = a - kLag * static_cast<float>(i) / kSamples, a1 = a - kLag * static_cast<float>(i - 1) / kSamples;
            float fade = 1.f - static_cast<float>(i) / (kSamples + 4);
            c.Capsule(LoopPath(which, a0), LoopPath(which, a1), 0.055f, WithAlpha(col, 0.25f + 0.7f * fade));
        }
    }
    for (int which = 0; which < 2; ++which) {
        Vec2 pos = LoopPath(which, a);
        Vec2 dir = LoopPath(which, a + 0.01f) - LoopPath(which, a - 0.01f);
        DrawAvatar(c, skins[static_cast<size_t>(which)], pos, 0.16f, Facing(dir));
    }
}

void FlagPreview(Canvas& c, float t) {
    const float a = 2.f * kPi * t;
    auto at = [](float angle) { return Vec2{0.48f * std::cos(angle), 0.42f * std::sin(angle)}; };
    auto heading = [&](float angle) { return Facing(at(angle + 0.01f) - at(angle - 0.01f)); };
    const float chase = a - 1.1f;
    DrawAvatar(c, 8, at(chase), 0.16f, heading(chase));
    const Vec2 carrier = at(a);
    DrawAvatar(c, 2, carrier, 0.23f, heading(a));
    DrawFlag(c, Frame(carrier + Vec2{0.1f, 0.2f}, 0.24f), 2.f * t);
}

template <class Scene>
void RegisterPreview(engine::SpriteLibrary& lib, const std::array<std::string_view, names::kModeFrames>& frames,
                     Scene scene) {
    for (int i = 0; i < names::kModeFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(names::kModeFrames);
        lib.Register({std::string(frames[static_cast<size_t>(i)]),
                      [t, scene](engine::Bitmap& out) {
                          Canvas c(out, kPreviewHalfW, 1.f);
                          PreviewBackground(out, c, t);
                          scene(c, t);
                      },
                      {4, 3}, true});
    }
}

}  // namespace

void RegisterMenuArt(engine::SpriteLibrary& lib) {
    lib.Register({std::string(names::kTitleArt),
                  [](engine::Bitmap& out) {
                      Canvas c(out, 7.f / 3.f, 1.f);
                      DrawTitle(c);
                  },
                  {7, 3}, false});
    lib.Register({std::string(names::kFrameHighlight),
                  [](engine::Bitmap& out) {
                      Canvas c(out);
                      DrawHighlight(c);
                  },
                  {3, 4}, false});
    lib.Register({std::string(names::kModeCard),
                  [](engine::Bitmap& out) {
                      Canvas c(out);
                      DrawCard(c);
                  },
                  {3, 4}, false});
    RegisterPreview(lib, names::kModePush, PushPreview);
    RegisterPreview(lib, names::kModeTrail, TrailPreview);
    RegisterPreview(lib, names::kModeFlag, FlagPreview);
}

}  // namespace game::assets
