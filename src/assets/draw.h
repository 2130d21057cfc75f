#pragma once
// Vector-style drawing into a Bitmap: shapes are signed distance functions, filled with an
// anti-aliased edge computed per pixel, so every picture stays crisp at whatever size it is made.
//
// Canvas units: the origin is the picture's centre, y points up, and one unit is half the shorter
// side (or whatever fits a given design box). Shapes are described in units, never in pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <span>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace game::assets {

using engine::Color;
using engine::Vec2;

inline constexpr float kPi = 3.14159265358979f;

// 0xRRGGBB.
constexpr Color Hex(unsigned rgb, float a = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xffu) / 255.f, static_cast<float>((rgb >> 8) & 0xffu) / 255.f,
            static_cast<float>(rgb & 0xffu) / 255.f, a};
}
constexpr Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
constexpr Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}
constexpr Color Darker(Color c, float k) {
    return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a};
}
constexpr Color Lighter(Color c, float k) {
    return Mix(c, Color{1, 1, 1, c.a}, k);
}

inline float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline Vec2 Rotate(Vec2 p, float rad) {
    float c = std::cos(rad), s = std::sin(rad);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}
inline Vec2 Polar(float radius, float rad) {
    return {radius * std::cos(rad), radius * std::sin(rad)};
}

// Signed distances, negative inside. Every one is exact or a lower bound that changes no faster
// than the true distance: the canvas relies on that to skip whole tiles.
namespace sdf {

inline float Circle(Vec2 p, Vec2 c, float r) {
    return (p - c).Length() - r;
}
inline float Ring(Vec2 p, Vec2 c, float r, float halfWidth) {
    return std::fabs((p - c).Length() - r) - halfWidth;
}
// Axis-aligned ellipse; a bound, not exact.
inline float Ellipse(Vec2 p, Vec2 c, Vec2 radii) {
    Vec2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    return (q.Length() - 1.f) * std::min(radii.x, radii.y);
}
// Box of half size `half` with corners rounded by `round`.
inline float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0.f) {
    float qx = std::fabs(p.x - c.x) - half.x + round, qy = std::fabs(p.y - c.y) - half.y + round;
    float outside = Vec2{std::max(qx, 0.f), std::max(qy, 0.f)}.Length();
    return outside + std::min(std::max(qx, qy), 0.f) - round;
}
inline float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = Dot(ba, ba);
    float h = len2 > 0.f ? Clamp01(Dot(pa, ba) / len2) : 0.f;
    return (pa - ba * h).Length() - r;
}
// Any simple polygon, either winding.
float Polygon(Vec2 p, std::span<const Vec2> v);
// A ring arc centred on the origin, symmetric about +y, `halfAngle` radians either side, round ends.
inline float Arc(Vec2 p, float r, float halfAngle, float halfWidth) {
    float s = std::sin(halfAngle), c = std::cos(halfAngle);
    p.x = std::fabs(p.x);
    float d = (c * p.x > s * p.y) ? (p - Vec2{s * r, c * r}).Length() : std::fabs(p.Length() - r);
    return d - halfWidth;
}
// Bands of half width `halfWidth` centred on every multiple of `period` along a coordinate.
inline float Stripes(float x, float period, float halfWidth) {
    return std::fabs(x - std::round(x / period) * period) - halfWidth;
}
// Sectors between `count` lines through the origin, alternate ones inside (2 * count wedges).
class Wedges {
public:
    static constexpr int kMaxLines = 16;
    Wedges(int count, float offsetRad);
    float operator()(Vec2 p) const;

private:
    std::array<Vec2, kMaxLines> normals_{};
    int count_;
};

inline float Union(float a, float b) {
    return std::min(a, b);
}
inline float Intersect(float a, float b) {
    return std::max(a, b);
}
inline float Subtract(float a, float b) {
    return std::max(a, -b);
}

}  // namespace sdf

// Region of a shape in canvas units; pixels outside it are never looked at.
struct Bounds {
    float x0, y0, x1, y1;
    static constexpr Bounds Around(Vec2 c, float r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
    static constexpr Bounds Of(Vec2 c, Vec2 half) {
        return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
    }
    constexpr Bounds Grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    constexpr Bounds Shifted(Vec2 o) const { return {x0 + o.x, y0 + o.y, x1 + o.x, y1 + o.y}; }
};
Bounds BoundsOf(std::span<const Vec2> points);

// Solid colour or a two-colour gradient (straight alpha, interpolated linearly).
struct Paint {
    enum class Kind : uint8_t { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color a{}, b{};
    Vec2 origin{}, axis{};  // linear: t = dot(p - origin, axis); radial: t = |p - origin| * axis.x

    Paint(Color c) : a(c), b(c) {}  // NOLINT: a colour is a paint
    static Paint Linear(Vec2 from, Color ca, Vec2 to, Color cb);
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);
    Color At(Vec2 p) const {
        if (kind == Kind::Solid) return a;
        float t = kind == Kind::Linear ? Dot(p - origin, axis) : (p - origin).Length() * axis.x;
        return Mix(a, b, Clamp01(t));
    }
};

// Straight-alpha "over": the bitmap stays un-premultiplied, as the engine expects.
inline void BlendPixel(uint8_t* d, const Color& c, float coverage) {
    float sa = c.a * coverage;
    if (sa <= 0.f) return;
    if (sa >= 0.999f) {
        d[0] = static_cast<uint8_t>(Clamp01(c.r) * 255.f + 0.5f);
        d[1] = static_cast<uint8_t>(Clamp01(c.g) * 255.f + 0.5f);
        d[2] = static_cast<uint8_t>(Clamp01(c.b) * 255.f + 0.5f);
        d[3] = 255;
        return;
    }
    float k = static_cast<float>(d[3]) * (1.f / 255.f) * (1.f - sa);
    float oa = sa + k;
    float inv = 1.f / oa;
    float s = sa * 255.f;
    d[0] = static_cast<uint8_t>((Clamp01(c.r) * s + static_cast<float>(d[0]) * k) * inv + 0.5f);
    d[1] = static_cast<uint8_t>((Clamp01(c.g) * s + static_cast<float>(d[1]) * k) * inv + 0.5f);
    d[2] = static_cast<uint8_t>((Clamp01(c.b) * s + static_cast<float>(d[2]) * k) * inv + 0.5f);
    d[3] = static_cast<uint8_t>(oa * 255.f + 0.5f);
}

// The rows [y0, y1) that painting on this thread may touch. Several threads can paint one picture,
// each keeping to its own band, and every pixel comes out exactly as when it is painted whole:
// painters write only inside the band, and work out each pixel the same whatever band it is in.
struct RowBand {
    int y0 = 0, y1 = std::numeric_limits<int>::max();
};
RowBand CurrentBand();
// Keeps this thread's painting to `band` (within the current one) while it lives.
class BandScope {
public:
    explicit BandScope(RowBand band);
    ~BandScope();
    BandScope(const BandScope&) = delete;
    BandScope& operator=(const BandScope&) = delete;

private:
    RowBand outer_;
};

// Paints `out` (already sized and cleared) with `paint`, which must keep to CurrentBand(): the
// current band split over worker threads when it is big enough to be worth it, else on this thread.
void PaintInBands(engine::Bitmap& out, const std::function<void(engine::Bitmap&)>& paint);
// Threads a picture may be painted on, the calling one included (1: the calling thread only). The
// machine's cores up to 8 unless set; the browser build, which has no threads, always paints on one.
void SetPaintThreads(int threads);
int PaintThreads();
// Starts the threads now (at start-up, while other work goes on) rather than at the first picture.
void PreparePaintThreads();

// Places a shape designed in its own frame (unit radius, facing +y) somewhere on the canvas.
struct Frame {
    Vec2 centre{};
    float scale = 1.f;
    float cs = 1.f, sn = 0.f;  // of the frame's rotation, counter-clockwise
    Frame() = default;
    float inv = 1.f;
    Frame(Vec2 c, float s, float angleRad = 0.f)
        : centre(c), scale(s), cs(std::cos(angleRad)), sn(std::sin(angleRad)), inv(1.f / s) {}
    Vec2 ToLocal(Vec2 p) const {
        Vec2 d = (p - centre) * inv;
        return {cs * d.x + sn * d.y, -sn * d.x + cs * d.y};
    }
    Vec2 ToCanvas(Vec2 q) const { return centre + Vec2{cs * q.x - sn * q.y, sn * q.x + cs * q.y} * scale; }
};

class Canvas {
public:
    // One unit is half the shorter side; the whole bitmap is the drawing area.
    explicit Canvas(engine::Bitmap& bmp);
    // The design box [-halfW, halfW] x [-halfH, halfH] is fitted inside the bitmap, centred.
    Canvas(engine::Bitmap& bmp, float designHalfW, float designHalfH);

    float HalfW() const { return halfW_; }  // visible extent in units
    float HalfH() const { return halfH_; }
    float Pixel() const { return 1.f / scale_; }  // one pixel in units
    engine::Bitmap& bitmap() { return bmp_; }

    // Fills where `dist(p) < 0`, within `bounds`. `feather` (units) widens the soft edge.
    template <class Dist>
    void Fill(const Dist& dist, Bounds bounds, const Paint& paint, float feather = 0.f);

    // The shape in `fill`, ringed by `outline` of the given width outside it.
    template <class Dist>
    void Outlined(const Dist& dist, Bounds bounds, const Paint& fill, Color outline, float width) {
        Fill([&](Vec2 p) { return dist(p) - width; }, bounds.Grown(width), outline);
        Fill(dist, bounds, fill);
    }
    // Same shape in `colour`, moved by `offset` and blurred by `blur` units: a drop shadow.
    template <class Dist>
    void Shadow(const Dist& dist, Bounds bounds, Vec2 offset, float blur, Color colour) {
        Fill([&](Vec2 p) { return dist(p - offset); }, bounds.Shifted(offset).Grown(blur), colour, blur);
    }

    void Disc(Vec2 c, float r, const Paint& p, float feather = 0.f) {
        Fill([c, r](Vec2 q) { return sdf::Circle(q, c, r); }, Bounds::Around(c, r), p, feather);
    }
    void Ring(Vec2 c, float r, float width, const Paint& p, float feather = 0.f) {
        float h = width * 0.5f;
        Fill([c, r, h](Vec2 q) { return sdf::Ring(q, c, r, h); }, Bounds::Around(c, r + h), p, feather);
    }
    void RoundRect(Vec2 c, Vec2 half, float round, const Paint& p, float feather = 0.f) {
        Fill([=](Vec2 q) { return sdf::Box(q, c, half, round); }, Bounds::Of(c, half), p, feather);
    }
    void Capsule(Vec2 a, Vec2 b, float r, const Paint& p) {
        Bounds bb{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
                  std::max(a.y, b.y) + r};
        Fill([=](Vec2 q) { return sdf::Capsule(q, a, b, r); }, bb, p);
    }
    // `round` grows the polygon outwards with rounded corners.
    void Polygon(std::span<const Vec2> pts, const Paint& p, float round = 0.f) {
        Fill([pts, round](Vec2 q) { return sdf::Polygon(q, pts) - round; }, BoundsOf(pts).Grown(round), p);
    }
    // Every pixel, including the ones outside the design box.
    void Flood(const Paint& p);

private:
    void KeepToBand();
    Vec2 ToUnits(float px, float py) const { return {(px - cx_) / scale_, (cy_ - py) / scale_}; }

    engine::Bitmap& bmp_;
    int rowBegin_ = 0, rowEnd_ = 0;  // this thread's band, within the bitmap
    float scale_ = 1.f;              // pixels per unit
    float cx_ = 0.f, cy_ = 0.f;
    float halfW_ = 1.f, halfH_ = 1.f;
};

// A shape in a frame's local units, drawn on the canvas. `extent` bounds the shape locally.
template <class Dist>
void FillLocal(Canvas& c, const Frame& f, const Dist& dist, const Paint& paint, float feather = 0.f,
               float extent = 1.f) {
    c.Fill([&](Vec2 p) { return dist(f.ToLocal(p)) * f.scale; }, Bounds::Around(f.centre, extent * f.scale),
           paint, feather * f.scale);
}

// A colour ready to be written many times: bytes and alpha worked out once.
struct PreparedColor {
    uint8_t rgba[4] = {0, 0, 0, 0};
    float r = 0, g = 0, b = 0, a = 0;  // 0..255 for the colour, 0..1 for alpha
    PreparedColor() = default;
    explicit PreparedColor(const Color& c)
        : rgba{static_cast<uint8_t>(Clamp01(c.r) * 255.f + 0.5f),
               static_cast<uint8_t>(Clamp01(c.g) * 255.f + 0.5f),
               static_cast<uint8_t>(Clamp01(c.b) * 255.f + 0.5f), 255},
          r(Clamp01(c.r) * 255.f),
          g(Clamp01(c.g) * 255.f),
          b(Clamp01(c.b) * 255.f),
          a(Clamp01(c.a)) {}
    void Blend(uint8_t* d, float coverage) const {
        const float sa = a * coverage;
        if (sa >= 0.999f) {
            std::memcpy(d, rgba, 4);
            return;
        }
        if (sa <= 0.f) return;
        if (d[3] == 0) {  // over nothing: the colour as it is, at its coverage
            d[0] = rgba[0], d[1] = rgba[1], d[2] = rgba[2];
            d[3] = static_cast<uint8_t>(sa * 255.f + 0.5f);
            return;
        }
        if (d[3] == 255) {  // over an opaque pixel: a plain mix, no division
            const float k = 1.f - sa;
            d[0] = static_cast<uint8_t>(r * sa + static_cast<float>(d[0]) * k + 0.5f);
            d[1] = static_cast<uint8_t>(g * sa + static_cast<float>(d[1]) * k + 0.5f);
            d[2] = static_cast<uint8_t>(b * sa + static_cast<float>(d[2]) * k + 0.5f);
            return;
        }
        const float k = static_cast<float>(d[3]) * (1.f / 255.f) * (1.f - sa);
        const float oa = sa + k, inv = 1.f / oa;
        d[0] = static_cast<uint8_t>((r * sa + static_cast<float>(d[0]) * k) * inv + 0.5f);
        d[1] = static_cast<uint8_t>((g * sa + static_cast<float>(d[1]) * k) * inv + 0.5f);
        d[2] = static_cast<uint8_t>((b * sa + static_cast<float>(d[2]) * k) * inv + 0.5f);
        d[3] = static_cast<uint8_t>(oa * 255.f + 0.5f);
    }
};

template <class Dist>
void Canvas::Fill(const Dist& dist, Bounds bounds, const Paint& paint, float feather) {
    // Tiles of 16 px, split into 4 px ones where an edge passes: most pixels are then known to be
    // wholly inside or outside from one distance per tile.
    constexpr int kTile = 16, kSub = 4;
    const float edgePx = 1.f + std::max(feather, 0.f) * scale_;
    const float halfEdge = 0.5f * edgePx;
    const float grow = halfEdge / scale_;
    const int x0 = std::max(0, static_cast<int>(std::floor(cx_ + (bounds.x0 - grow) * scale_)));
    const int x1 = std::min(bmp_.w, static_cast<int>(std::ceil(cx_ + (bounds.x1 + grow) * scale_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy_ - (bounds.y1 + grow) * scale_)));
    const int y1 = std::min(bmp_.h, static_cast<int>(std::ceil(cy_ - (bounds.y0 - grow) * scale_)));
    const float toEdge = scale_ / edgePx;  // units of distance to fractions of the edge
    const float unit = 1.f / scale_;
    const bool solid = paint.kind == Paint::Kind::Solid;
    const PreparedColor flat(paint.a);
    // Gradients read a table: 256 steps of the parameter (of its square for radial ones, which
    // spares a square root per pixel) are finer than the eye can see across one picture.
    std::array<PreparedColor, 256> ramp;
    if (!solid) {
        for (int i = 0; i < 256; ++i) {
            float t = static_cast<float>(i) / 255.f;
            ramp[static_cast<size_t>(i)] =
                PreparedColor(Mix(paint.a, paint.b, paint.kind == Paint::Kind::Radial ? std::sqrt(t) : t));
        }
    }
    const float radial2 = paint.axis.x * paint.axis.x;
    auto rampAt = [&](Vec2 p) -> const PreparedColor& {
        Vec2 d = p - paint.origin;
        float t = paint.kind == Paint::Kind::Radial ? Dot(d, d) * radial2 : Dot(d, paint.axis);
        int i = static_cast<int>(t * 255.f + 0.5f);
        return ramp[static_cast<size_t>(i < 0 ? 0 : (i > 255 ? 255 : i))];
    };
    std::array<uint8_t, kTile * 4> run;  // one tile row of the solid colour, copied in one go
    for (int i = 0; i < kTile; ++i) std::memcpy(&run[static_cast<size_t>(i) * 4], flat.rgba, 4);

    // -1: wholly outside, 1: wholly inside, 0: an edge may cross it.
    auto classify = [&](int ax, int ay, int bx, int by) {
        const float rad =
            0.5f *
            std::sqrt(static_cast<float>((bx - ax - 1) * (bx - ax - 1) + (by - ay - 1) * (by - ay - 1)));
        const float dc =
            dist(ToUnits(0.5f * static_cast<float>(ax + bx), 0.5f * static_cast<float>(ay + by))) * scale_;
        if (dc - rad >= halfEdge) return -1;
        return dc + rad <= -halfEdge ? 1 : 0;
    };
    // Tiles are laid out and classified as if the bitmap were painted whole; only their rows inside
    // this thread's band are written.
    const int rowBegin = rowBegin_, rowEnd = rowEnd_;
    auto fill = [&](int ax, int ay, int bx, int by, bool inside) {
        for (int y = std::max(ay, rowBegin); y < std::min(by, rowEnd); ++y) {
            uint8_t* px = bmp_.At(ax, y);
            if (inside && solid) {
                if (flat.a >= 0.999f) {
                    std::memcpy(px, run.data(), static_cast<size_t>(bx - ax) * 4);
                } else {
                    for (int x = ax; x < bx; ++x, px += 4) flat.Blend(px, 1.f);
                }
                continue;
            }
            Vec2 p = ToUnits(static_cast<float>(ax) + 0.5f, static_cast<float>(y) + 0.5f);
            for (int x = ax; x < bx; ++x, px += 4, p.x += unit) {
                const float cov = inside ? 1.f : Clamp01(0.5f - dist(p) * toEdge);
                if (cov <= 0.f) continue;
                (solid ? flat : rampAt(p)).Blend(px, cov);
            }
        }
    };
    for (int ty = y0; ty < y1; ty += kTile) {
        const int ty1 = std::min(ty + kTile, y1);
        if (ty1 <= rowBegin) continue;
        if (ty >= rowEnd) break;
        for (int tx = x0; tx < x1; tx += kTile) {
            const int tx1 = std::min(tx + kTile, x1);
            const int whole = classify(tx, ty, tx1, ty1);
            if (whole != 0) {
                if (whole > 0) fill(tx, ty, tx1, ty1, true);
                continue;
            }
            for (int sy = ty; sy < ty1; sy += kSub) {
                const int sy1 = std::min(sy + kSub, ty1);
                if (sy1 <= rowBegin || sy >= rowEnd) continue;
                for (int sx = tx; sx < tx1; sx += kSub) {
                    const int sx1 = std::min(sx + kSub, tx1);
                    const int part = classify(sx, sy, sx1, sy1);
                    if (part >= 0) fill(sx, sy, sx1, sy1, part > 0);
                }
            }
        }
    }
}

}  // namespace game::assets
