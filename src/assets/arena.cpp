// The arena: floor, water, the spinning bumper, the flag, and the plain shapes effects are made of.
#include <array>
#include <string>
#include <vector>

#include "assets/names.h"
#include "assets/painters.h"

namespace game::assets {

void DrawArenaFloor(Canvas& c, Vec2 centre, float radius) {
    const Frame f(centre, radius);
    const Color rimA = Hex(0xf25a4e), rimB = Hex(0xfff4e6);
    // Outline only where it shows: the floor covers the middle, so no layer is filled twice there.
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.92f, 0.08f); }, palette::kInk);
    // Rim: alternating segments, like a ring-side bumper.
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.915f, 0.055f); }, rimA);
    const sdf::Wedges segments(8, 0.f);
    FillLocal(
        c, f, [&](Vec2 q) { return sdf::Intersect(sdf::Ring(q, {}, 0.915f, 0.055f), segments(q)); }, rimB);
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.955f, 0.008f); }, Color{1, 1, 1, 0.45f});
    // Floor: warm sand, lighter in the middle.
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.845f; },
        Paint::Radial(centre, 0.845f * radius, Hex(0xfbeed2), Hex(0xe9cf9f)));
    // Faint ring markings and a centre spot.
    const Color line = Color{0.55f, 0.38f, 0.2f, 0.16f};
    FillLocal(
        c, f, [](Vec2 q) { return std::min(sdf::Ring(q, {}, 0.6f, 0.012f), sdf::Ring(q, {}, 0.3f, 0.012f)); },
        line);
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.07f; }, line);
    // Shadow the rim throws onto the floor.
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.85f, 0.02f); }, Color{0.3f, 0.18f, 0.05f, 0.22f}, 0.06f);
}

void PaintWater(engine::Bitmap& out, float phase) {
    const int w = out.w, h = out.h;
    if (w <= 0 || h <= 0) return;
    // Whole numbers of waves across each side keep the edges meeting when the picture tiles.
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const int nx = std::max(1, static_cast<int>(std::lround(5.f * aspect)));
    const int ny = 5;
    const int bendX = std::max(1, static_cast<int>(std::lround(2.f * aspect)));
    const int bendY = 2;
    const float tau = 2.f * kPi;
    // sin(a(x) + b(y)) = sin a cos b + cos a sin b: one table per row and one per column.
    std::vector<float> colA(static_cast<size_t>(w) * 4), rowB(static_cast<size_t>(h) * 4);
    for (int x = 0; x < w; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
        float a1 = tau * (static_cast<float>(nx) * u + phase);
        float b2 = 0.9f * std::sin(tau * (static_cast<float>(bendX) * u - phase));
        float* col = &colA[static_cast<size_t>(x) * 4];
        col[0] = std::sin(a1);
        col[1] = std::cos(a1);
        col[2] = std::sin(b2);
        col[3] = std::cos(b2);
    }
    for (int y = 0; y < h; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        float b1 = 0.9f * std::sin(tau * (static_cast<float>(bendY) * v + phase));
        float a2 = tau * (static_cast<float>(ny) * v - phase);
        float* row = &rowB[static_cast<size_t>(y) * 4];
        row[0] = std::sin(b1);
        row[1] = std::cos(b1);
        row[2] = std::sin(a2);
        row[3] = std::cos(a2);
    }
    const Color deep = Hex(0x0f5f9e), light = Hex(0x7fd8f5);
    const RowBand band = CurrentBand();
    for (int y = std::max(band.y0, 0); y < std::min(band.y1, h); ++y) {
        const float* rb = &rowB[static_cast<size_t>(y) * 4];
        uint8_t* px = out.At(0, y);
        for (int x = 0; x < w; ++x, px += 4) {
            const float* ca = &colA[static_cast<size_t>(x) * 4];
            float v1 = ca[0] * rb[1] + ca[1] * rb[0];  // sin(a1 + b1)
            float v2 = rb[2] * ca[3] + rb[3] * ca[2];  // sin(a2 + b2)
            float r1 = 1.f - std::fabs(v1), r2 = 1.f - std::fabs(v2);
            r1 *= r1;
            r1 *= r1 * r1;
            r2 *= r2;
            r2 *= r2 * r2;
            float t = 0.12f + 0.38f * r1 + 0.38f * r2 + 0.12f * v1 * v2;
            t = Clamp01(t);
            px[0] = static_cast<uint8_t>((deep.r + (light.r - deep.r) * t) * 255.f + 0.5f);
            px[1] = static_cast<uint8_t>((deep.g + (light.g - deep.g) * t) * 255.f + 0.5f);
            px[2] = static_cast<uint8_t>((deep.b + (light.b - deep.b) * t) * 255.f + 0.5f);
            px[3] = 255;
        }
    }
}

void DrawFlag(Canvas& c, const Frame& f, float phase) {
    // Cloth: top and bottom edges follow one travelling wave.
    constexpr int kSteps = 9;
    std::array<Vec2, 2 * kSteps> cloth{};
    for (int i = 0; i < kSteps; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(kSteps - 1);
        float x = -0.38f + 1.22f * u;
        float wave = 0.09f * u * std::sin(2.f * kPi * (1.1f * u - phase));
        cloth[static_cast<size_t>(i)] = {x, 0.8f - 0.08f * u + wave};
        cloth[static_cast<size_t>(2 * kSteps - 1 - i)] = {x, 0.08f + 0.08f * u + wave};
    }
    auto clothDist = [&](Vec2 q) { return sdf::Polygon(q, cloth) - 0.03f; };
    auto poleDist = [](Vec2 q) { return sdf::Capsule(q, {-0.45f, -0.78f}, {-0.45f, 0.8f}, 0.075f); };
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Ellipse(q, {-0.45f, -0.8f}, {0.32f, 0.1f});
        },
        Color{0, 0, 0, 0.25f}, 0.06f);
    FillLocal(
        c, f, [&](Vec2 q) { return std::min(clothDist(q), poleDist(q)) - 0.07f; }, palette::kInk);
    FillLocal(c, f, poleDist,
              Paint::Linear(f.ToCanvas({-0.52f, 0}), Hex(0xf0f0f6), f.ToCanvas({-0.38f, 0}), Hex(0x9aa0b4)));
    FillLocal(c, f, clothDist,
              Paint::Linear(f.ToCanvas({0, 0.8f}), Hex(0xff4a4a), f.ToCanvas({0, 0.1f}), Hex(0xd11f3a)));
    // A bold white star on the cloth, riding the wave.
    float sway = 0.09f * 0.45f * std::sin(2.f * kPi * (1.1f * 0.45f - phase));
    std::array<Vec2, 10> star{};
    for (int i = 0; i < 10; ++i) {
        float r = (i % 2 == 0) ? 0.2f : 0.085f;
        star[static_cast<size_t>(i)] =
            Vec2{0.2f, 0.45f + sway} + Polar(r, kPi * 0.5f + kPi * static_cast<float>(i) / 5.f);
    }
    FillLocal(
        c, f, [&](Vec2 q) { return sdf::Polygon(q, star) - 0.01f; }, palette::kWhite);
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Circle(q, {-0.45f, 0.84f}, 0.12f);
        },
        palette::kInk);
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Circle(q, {-0.45f, 0.84f}, 0.08f);
        },
        palette::kGold);
}

void DrawBurst(Canvas& c, Vec2 centre, float radius, Color fill) {
    std::array<Vec2, 16> pts{};
    for (int i = 0; i < 16; ++i) {
        float r = (i % 2 == 0) ? 1.f : 0.5f;
        pts[static_cast<size_t>(i)] = Polar(r, kPi * static_cast<float>(i) / 8.f + 0.2f);
    }
    const Frame f(centre, radius);
    auto d = [&](Vec2 q) { return sdf::Polygon(q, pts); };
    FillLocal(
        c, f, [&](Vec2 q) { return d(q) - 0.12f; }, palette::kInk, 0.f, 1.2f);
    FillLocal(c, f, d, fill);
    FillLocal(
        c, f, [&](Vec2 q) { return d(q * 2.f) * 0.5f; }, palette::kWhite);
}

namespace {

void DrawObstacle(Canvas& c) {
    const Frame f({}, 1.f - c.Pixel());
    // Saw blade: slanted teeth, so it reads as spinning clockwise.
    std::array<Vec2, 20> teeth{};
    for (int k = 0; k < 10; ++k) {
        float a = 2.f * kPi * static_cast<float>(k) / 10.f;
        teeth[static_cast<size_t>(2 * k)] = Polar(0.74f, a);
        teeth[static_cast<size_t>(2 * k + 1)] = Polar(0.93f, a - 0.3f);
    }
    auto blade = [&](Vec2 q) { return sdf::Polygon(q, teeth) - 0.02f; };
    FillLocal(
        c, f, [&](Vec2 q) { return blade(q) - 0.05f; }, palette::kInk);
    FillLocal(c, f, blade, Paint::Linear({-0.7f, 0.7f}, Hex(0xeef0f6), {0.7f, -0.7f}, Hex(0x8b92a8)));
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.64f; }, palette::kInk);
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.59f; },
        Paint::Radial({-0.15f, 0.15f}, 0.75f, Hex(0xffa040), Hex(0xe0402a)));
    // Three swooshes chasing each other round the hub.
    for (int k = 0; k < 3; ++k) {
        float a = 2.f * kPi * static_cast<float>(k) / 3.f;
        FillLocal(
            c, f, [a](Vec2 q) { return sdf::Arc(Rotate(q, -a), 0.41f, 0.55f, 0.065f); },
            Color{1, 1, 1, 0.9f});
    }
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.2f; }, palette::kInk);
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.14f; }, Hex(0x4a4f63));
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Circle(q, {-0.04f, 0.04f}, 0.05f);
        },
        Hex(0xd8dbe8));
}

}  // namespace

void RegisterArena(engine::SpriteLibrary& lib) {
    lib.Register({std::string(names::kArenaFloor),
                  [](engine::Bitmap& out) {
                      Canvas c(out);
                      DrawArenaFloor(c, {}, 1.f - c.Pixel());
                  },
                  {1, 1},
                  false});
    lib.Register({std::string(names::kWater), [](engine::Bitmap& out) { PaintWater(out); }, {16, 9}, true});
    lib.Register({std::string(names::kObstacle),
                  [](engine::Bitmap& out) {
                      Canvas c(out);
                      DrawObstacle(c);
                  },
                  {1, 1},
                  false});
    lib.Register({std::string(names::kFlag),
                  [](engine::Bitmap& out) {
                      Canvas c(out);
                      DrawFlag(c, Frame({0.04f, 0.f}, 1.f - 2.f * c.Pixel()));
                  },
                  {1, 1},
                  false});
    lib.Register({std::string(names::kCircle),
                  [](engine::Bitmap& out) {
                      Canvas c(out);
                      c.Disc({}, 1.f - 0.5f * c.Pixel(), palette::kWhite);
                  },
                  {1, 1},
                  false});
    lib.Register({std::string(names::kWhite),
                  [](engine::Bitmap& out) {
                      const RowBand band = CurrentBand();
                      for (int y = std::max(band.y0, 0); y < std::min(band.y1, out.h); ++y)
                          std::fill_n(out.At(0, y), static_cast<size_t>(out.w) * 4, uint8_t{255});
                  },
                  {1, 1},
                  true});
}

}  // namespace game::assets
