#include "assets/draw.h"

namespace game::assets {

namespace sdf {

float Polygon(Vec2 p, std::span<const Vec2> v) {
    if (v.size() < 3) return 1e9f;
    Vec2 w0 = p - v[0];
    float d = Dot(w0, w0);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float len2 = Dot(e, e);
        Vec2 b = w - e * (len2 > 0.f ? Clamp01(Dot(w, e) / len2) : 0.f);
        d = std::min(d, Dot(b, b));
        // Crossing count along +x decides inside or out, whatever the winding.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Wedges(Vec2 p, int count, float offsetRad) {
    float d = 1e9f;
    int positive = 0;
    for (int k = 0; k < count; ++k) {
        float a = offsetRad + kPi * static_cast<float>(k) / static_cast<float>(count);
        float side = -std::sin(a) * p.x + std::cos(a) * p.y;
        d = std::min(d, std::fabs(side));
        positive += side > 0.f ? 1 : 0;
    }
    return (positive % 2 == 0) ? -d : d;
}

}  // namespace sdf

Bounds BoundsOf(std::span<const Vec2> points) {
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 p : points) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Paint Paint::Linear(Vec2 from, Color ca, Vec2 to, Color cb) {
    Paint p(ca);
    p.kind = Kind::Linear;
    p.b = cb;
    p.origin = from;
    Vec2 d = to - from;
    float len2 = Dot(d, d);
    p.axis = len2 > 0.f ? d / len2 : Vec2{};
    return p;
}

Paint Paint::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    Paint p(inner);
    p.kind = Kind::Radial;
    p.b = outer;
    p.origin = centre;
    p.axis = {radius > 0.f ? 1.f / radius : 0.f, 0.f};
    return p;
}

Canvas::Canvas(engine::Bitmap& bmp) : bmp_(bmp) {
    scale_ = std::max(0.5f * static_cast<float>(std::min(bmp.w, bmp.h)), 0.5f);
    cx_ = 0.5f * static_cast<float>(bmp.w);
    cy_ = 0.5f * static_cast<float>(bmp.h);
    halfW_ = cx_ / scale_;
    halfH_ = cy_ / scale_;
}

Canvas::Canvas(engine::Bitmap& bmp, float designHalfW, float designHalfH) : bmp_(bmp) {
    scale_ = std::min(static_cast<float>(bmp.w) / (2.f * designHalfW), static_cast<float>(bmp.h) / (2.f * designHalfH));
    scale_ = std::max(scale_, 1e-3f);
    cx_ = 0.5f * static_cast<float>(bmp.w);
    cy_ = 0.5f * static_cast<float>(bmp.h);
    halfW_ = cx_ / scale_;
    halfH_ = cy_ / scale_;
}

void Canvas::Flood(const Paint& p) {
    for (int y = 0; y < bmp_.h; ++y) {
        uint8_t* row = bmp_.At(0, y);
        for (int x = 0; x < bmp_.w; ++x) {
            BlendPixel(row + static_cast<size_t>(x) * 4,
                       p.At(ToUnits(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)), 1.f);
        }
    }
}

}  // namespace game::assets
