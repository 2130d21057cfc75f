/*
 * Works out what a frame draws as plain data: ordered cameras and drawables, screen quads, pixel
 * boxes and trail meshes. Cameras and world items are collected first, then MapOf and CameraClip
 * give a camera its world-to-pixel map and its visible rectangle, which the per-item functions
 * take as arguments. FindBackground looks for what is hidden within one camera, CollectCovers for
 * what hides things across all of them. Nothing is kept here between calls: results go into the
 * caller's containers, which are emptied and refilled. Background::first and Cover::order hold
 * positions in the sorted lists, so they mean something only with the lists they were made from.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float Len(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

// The camera object's position lands on the centre of the viewport. That centre stays in y-up
// pixels, and CameraMap::At does the flip with screenH. A scale that is not positive gives k = 0,
// which puts every point on the centre instead of dividing by zero.
CameraMap MapOf(const Camera& cam, int screenW, int screenH) {
    Rect r = cam.PixelRect(screenW, screenH);
    float upp = cam.UnitsPerPixel(screenW, screenH);
    Vec2 c = cam.object().position().xy();
    return {c.x, c.y, r.x + r.w * 0.5f, r.y + r.h * 0.5f, upp > 0 ? 1.f / upp : 0.f, screenH};
}

bool CameraClip(const Camera& cam, int W, int H, PixelRect& clip) {
    Rect r = cam.PixelRect(W, H);
    // Written as negated comparisons so that a NaN is refused as well.
    if (!(r.w > 0) || !(r.h > 0) || !(cam.orthographicSize > 0)) return false;
    // The edges are rounded, not the width, so viewports sharing an edge neither overlap nor leave
    // a gap: with an edge at 50.5, one ends at 51 and the next starts there.
    long x0 = std::lround(r.x), x1 = std::lround(r.x + r.w);
    // PixelRect counts y from the bottom and the clip from the top: on a screen 100 high, y 10 and
    // height 30 give rows 60 to 90.
    long yTop = H - std::lround(r.y + r.h), yBottom = H - std::lround(r.y);
    x0 = std::max(x0, 0L);
    yTop = std::max(yTop, 0L);
    x1 = std::min(x1, static_cast<long>(W));
    yBottom = std::min(yBottom, static_cast<long>(H));
    if (x1 <= x0 || yBottom <= yTop) return false;
    clip = {static_cast<int>(x0), static_cast<int>(yTop), static_cast<int>(x1 - x0),
            static_cast<int>(yBottom - yTop)};
    return true;
}

bool InMask(const Camera& cam, int layer) {
    // The range is tested before the shift, since shifting a 32-bit value by a negative count or
    // by 32 and more is undefined.
    return layer >= 0 && layer < 32 && ((cam.layerMask >> layer) & 1u);
}

void CollectCameras(const RenderWorld& world, std::vector<const Camera*>& out) {
    out.clear();
    for (const Camera* c : world.cameras)
        if (c->enabled() && c->object().activeInTree()) out.push_back(c);
    // An insertion sort: there are only a few, and it allocates nothing.
    for (size_t i = 1; i < out.size(); ++i) {
        const Camera* c = out[i];
        size_t j = i;
        // Strictly less, so a camera never passes one of equal depth.
        for (; j > 0 && c->depth < out[j - 1]->depth; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

// The casts in these three accessors are unchecked: the caller must look at `kind` first.
// CollectWorldItems sets the kind and the pointer together.
const SpriteRenderer& WorldItem::sprite() const {
    return *static_cast<const SpriteRenderer*>(component);
}
const TrailRenderer& WorldItem::trail() const {
    return *static_cast<const TrailRenderer*>(component);
}
const ParticleEmitter& WorldItem::particles() const {
    return *static_cast<const ParticleEmitter*>(component);
}

void CollectWorldItems(const RenderWorld& world, std::vector<WorldItem>& out) {
    out.clear();
    // `listed` is the size of `out` before the push, so it runs on through all three lists and no
    // two items share a number.
    for (const SpriteRenderer* s : world.sprites)
        if (s->enabled() && s->sprite.valid() && s->object().activeInTree())
            out.push_back({s->sortingOrder, s->object().creationIndex(), DrawKind::Sprite, s,
                           s->object().layer(), out.size()});
    // One point makes no segment, so a trail counts from two points on.
    for (const TrailRenderer* t : world.trails)
        if (t->enabled() && t->pointCount() >= 2 && t->object().activeInTree())
            out.push_back({t->sortingOrder, t->object().creationIndex(), DrawKind::Trail, t,
                           t->object().layer(), out.size()});
    for (const ParticleEmitter* p : world.particles)
        if (p->enabled() && !p->particles().empty() && p->object().activeInTree())
            out.push_back({p->sortingOrder, p->object().creationIndex(), DrawKind::Particles, p,
                           p->object().layer(), out.size()});
    // Ties broken by listing order, as a stable sort would, without the buffer it allocates.
    std::sort(out.begin(), out.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.creation != b.creation) return a.creation < b.creation;
        if (a.kind != b.kind) return a.kind < b.kind;
        // As `listed` is unique, two different items never compare equal, and std::sort gives the
        // same order on every run.
        return a.listed < b.listed;
    });
}

// The picture is centred on its object's origin. The corners keep their order through rotation and
// negative scale, which is how UprightRect can tell a mirrored picture from a plain one.
ScreenQuad SpriteQuad(const SpriteRenderer& s, const CameraMap& map) {
    const Affine2& m = s.object().localToWorld();
    float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
    return {{map.At(m.Apply({-hx, -hy})), map.At(m.Apply({hx, -hy})), map.At(m.Apply({hx, hy})),
             map.At(m.Apply({-hx, hy}))}};
}

bool ParticleQuad(const ParticleEmitter& e, size_t particle, const CameraMap& map, ScreenQuad& q) {
    const ParticleEmitter::Particle& p = e.particles()[particle];
    // A life of zero or less counts as fully aged, which also avoids dividing by zero.
    float u = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
    // From size 2 to 0 at u = 0.75 the size is 0.5, so half is 0.25. Particle positions go
    // straight to the map, without the object's transform.
    float half = (e.startSize + (e.endSize - e.startSize) * u) * 0.5f;
    if (!(half > 0)) return false;
    q = {{map.At(p.position + Vec2{-half, -half}), map.At(p.position + Vec2{half, -half}),
          map.At(p.position + Vec2{half, half}), map.At(p.position + Vec2{-half, half})}};
    return true;
}

// Cuts `d` into horizontal bands at every top and bottom edge of a cover. Within a band a cover is
// either there from top to bottom or absent, so what is left is the gaps between sorted column
// runs. For d = (0,0,10,10) and a cover (2,3,5,7) the cuts are 0, 3, 7, 10, and the result is
// (0,0,10,3), (0,3,2,7), (5,3,10,7) and (0,7,10,10).
void Uncovered(const PixelBox& d, const std::vector<PixelBox>& covers, std::vector<int>& ys,
               std::vector<std::pair<int, int>>& runs, std::vector<PixelBox>& out) {
    out.clear();
    ys.assign({d.y0, d.y1});
    for (const PixelBox& c : covers)
        for (int y : {c.y0, c.y1})
            if (y > d.y0 && y < d.y1) ys.push_back(y);
    std::sort(ys.begin(), ys.end());
    // Covers often share edges; a repeated cut would make a band of no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const int top = ys[j], bottom = ys[j + 1];
        runs.clear();
        for (const PixelBox& c : covers)
            if (c.y0 <= top && c.y1 >= bottom && c.x0 < d.x1 && c.x1 > d.x0)
                runs.emplace_back(std::max(c.x0, d.x0), std::min(c.x1, d.x1));
        std::sort(runs.begin(), runs.end());
        auto gap = [&](int x0, int x1) {
            if (x1 <= x0) return;
            // The same columns in the band above go on down.
            for (PixelBox& r : out)
                if (r.y1 == top && r.x0 == x0 && r.x1 == x1) {
                    r.y1 = bottom;
                    return;
                }
            out.push_back({x0, top, x1, bottom});
        };
        int x = d.x0;
        for (const auto& [x0, x1] : runs) {
            gap(x, x0);
            // Runs may overlap or nest: after 0..8, a run 2..5 must not pull x back to 5.
            x = std::max(x, x1);
        }
        gap(x, d.x1);
    }
}

// The items must be in drawing order: the scan goes on after a full cover is found, so the last
// one wins and everything before it is hidden.
void FindBackground(const std::vector<WorldItem>& items, const Camera& cam, const CameraMap& map,
                    const SpriteLibrary& lib, const PixelRect& c, Background& out) {
    out.first = 0;
    out.covered = false;
    out.boxes.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const WorldItem& it = items[i];
        if (it.kind != DrawKind::Sprite || !InMask(cam, it.layer)) continue;
        const SpriteRenderer& s = it.sprite();
        const SpriteInfo* info = lib.Get(s.sprite);
        // Of the sprite's colour only the alpha is tested, after rounding to a byte.
        if (!info || !info->opaque || !info->generate || ToRgba8(s.color).a != 255) continue;
        const Affine2& m = s.object().localToWorld();
        float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
        Vec2 a = map.At(m.Apply({-hx, -hy})), b = map.At(m.Apply({hx, hy}));
        Vec2 ex = map.At(m.Apply({hx, -hy})) - a;
        if (std::fabs(ex.y) > 1e-3f) continue;  // turned: its corners leave gaps
        // Screen y runs down and a sprite may be mirrored, so either corner can hold the smaller
        // coordinate.
        float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y),
              y1 = std::max(a.y, b.y);
        if (std::lround(x0) <= c.x && std::lround(y0) <= c.y && std::lround(x1) >= c.x + c.w &&
            std::lround(y1) >= c.y + c.h) {
            out.first = i;
            out.covered = true;
        } else if (!out.covered) {
            // Rounded inwards, unlike the test above: a tile from 10.3 to 20.7 counts for 11 to 20
            // only. Once one item covers the clip, tiles no longer matter and are not gathered.
            const PixelBox box{std::max(static_cast<int>(std::ceil(x0)), c.x),
                               std::max(static_cast<int>(std::ceil(y0)), c.y),
                               std::min(static_cast<int>(std::floor(x1)), c.x + c.w),
                               std::min(static_cast<int>(std::floor(y1)), c.y + c.h)};
            if (box.x0 < box.x1 && box.y0 < box.y1) out.boxes.push_back(box);
        }
    }
    // A background of tiles hides the clear colour just the same, though none of them alone does.
    if (!out.covered && out.boxes.size() > 1) {
        // A lone box need not be tried: if it held the whole clip, the rounded test in the loop
        // would have passed already. Here `first` stays 0, because the tiles themselves still have
        // to be drawn.
        Uncovered({c.x, c.y, c.x + c.w, c.y + c.h}, out.boxes, out.ys, out.runs, out.uncovered);
        out.covered = out.uncovered.empty();
    }
}

// Sides are measured along the quad's edges, so turning a picture does not change its size. `cap`
// must be at least 1, the lower bound of the clamp.
bool PictureSize(const ScreenQuad& q, int cap, int& tw, int& th) {
    float w = Len(q.p[1] - q.p[0]), h = Len(q.p[3] - q.p[0]);
    // Half a pixel is the least that rounds to 1. NaN fails the negated comparisons, and infinite
    // sides fail the last test.
    if (!(w >= 0.5f) || !(h >= 0.5f) || !std::isfinite(w * h)) return false;
    // A picture far larger than the screen is made at a bounded size and stretched.
    tw = std::clamp(static_cast<int>(std::lround(w)), 1, cap);
    th = std::clamp(static_cast<int>(std::lround(h)), 1, cap);
    return true;
}

bool UprightRect(const ScreenQuad& q, PixelRect& dst, bool& flipX, bool& flipY) {
    const Vec2 ex = q.p[1] - q.p[0], ey = q.p[3] - q.p[0];
    float w = Len(ex), h = Len(ey);
    // The slack is a thousandth of the side plus a thousandth of a pixel: an edge 500 pixels long
    // may rise by 0.501.
    if (!(std::fabs(ex.y) <= 1e-3f * w + 1e-3f && std::fabs(ey.x) <= 1e-3f * h + 1e-3f)) return false;
    float minX = std::min(q.p[0].x, q.p[1].x), minY = std::min(q.p[0].y, q.p[3].y);
    // The size is rounded from the side's length, so it does not change as the picture moves by
    // fractions: 10.4 to 20.6 is 10 wide, where rounded edges would give 11. It also matches
    // PictureSize as long as the cap is not reached.
    dst = {static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
           static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    flipX = ex.x < 0;
    // With y down, an unmirrored left edge runs from the bottom corner to a smaller y. A half turn
    // passes as upright with both flips set.
    flipY = ey.y > 0;
    return true;
}

void CollectCovers(const std::vector<WorldItem>& items, const std::vector<const Camera*>& cameras, int W,
                   int H, int cap, const OpaqueBands& bandsOf, std::vector<Cover>& out) {
    out.clear();
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        const Camera& cam = *cameras[ci];
        PixelRect clip{};
        if (!CameraClip(cam, W, H, clip)) continue;
        const CameraMap map = MapOf(cam, W, H);
        for (size_t i = 0; i < items.size(); ++i) {
            const WorldItem& it = items[i];
            if (it.kind != DrawKind::Sprite || !InMask(cam, it.layer)) continue;
            const SpriteRenderer& s = it.sprite();
            if (ToRgba8(s.color).a != 255) continue;
            // Only a picture drawn one texel a pixel, from a texture already made: what the backend
            // will copy as it stands.
            const ScreenQuad q = SpriteQuad(s, map);
            PixelRect dst{};
            bool flipX = false, flipY = false;
            int tw = 0, th = 0;
            if (!PictureSize(q, cap, tw, th) || !UprightRect(q, dst, flipX, flipY) || flipX || flipY ||
                dst.w != tw || dst.h != th)
                continue;
            const std::vector<SavedPictures::Span>* bands = bandsOf(s.sprite, tw, th);
            if (!bands) continue;
            // Neighbouring bands are joined while that loses little: fewer pieces to cut around.
            PixelBox run{};
            // Area of the run being built; 0 means there is none.
            long long runArea = 0;
            auto flush = [&] {
                // Clipped only here, so the joining below weighs whole bands, whatever the camera
                // shows of them.
                const PixelBox b{std::max(run.x0, clip.x), std::max(run.y0, clip.y),
                                 std::min(run.x1, clip.x + clip.w), std::min(run.y1, clip.y + clip.h)};
                if (runArea > 0 && b.x0 < b.x1 && b.y0 < b.y1) out.push_back({b, DrawOrder(ci, i)});
                runArea = 0;
            };
            for (const auto& band : *bands) {
                const PixelBox b{dst.x + band.x0, dst.y + band.y, dst.x + band.x1, dst.y + band.y + band.h};
                const long long area = static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
                if (runArea > 0 && run.y1 == b.y0) {
                    // The joined box keeps only the columns both have, so it never claims a pixel
                    // that is not opaque.
                    const PixelBox joined{std::max(run.x0, b.x0), run.y0, std::min(run.x1, b.x1), b.y1};
                    const long long kept =
                        static_cast<long long>(joined.x1 - joined.x0) * (joined.y1 - joined.y0);
                    // Joined when at least nine tenths of the area is kept. Bands 100 and 96 wide,
                    // each 10 high, keep 1920 of 1960 and join; 100 and 70 keep 1400 of 1700 and
                    // stay apart.
                    if (joined.x0 < joined.x1 && kept * 10 >= (runArea + area) * 9) {
                        run = joined;
                        runArea = kept;
                        continue;
                    }
                }
                flush();
                run = b;
                runArea = area;
            }
            // The last run has no following band to push it out.
            flush();
        }
    }
}

bool TrailMesh(const TrailRenderer& t, const CameraMap& map, double now, const PixelRect& c, Mesh& out) {
    const int n = t.pointCount();
    // A trail without a lasting time gets a tiny one: the division holds, and a point of nearly
    // any age is at its end width and colour.
    const float life = t.time > 0 ? t.time : 1e-6f;
    out.Clear();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    Vec2 normal{0, -1};
    for (int i = 0; i < n; ++i) {
        Vec2 p = map.At(t.point(i).position);
        // The direction at a point is taken from its two neighbours, which smooths the bends; at
        // either end the point itself stands in for the missing one.
        Vec2 a = map.At(t.point(std::max(i - 1, 0)).position);
        Vec2 b = map.At(t.point(std::min(i + 1, n - 1)).position);
        Vec2 d{b.x - a.x, b.y - a.y};
        float l = Len(d);
        // Where neighbours all but coincide there is no direction, so the previous normal is kept,
        // or the starting one at the first point.
        if (l > 1e-4f) normal = {-d.y / l, d.x / l};
        // The newest point wears the start colour and width; they fade with age.
        float u = std::clamp(static_cast<float>((now - t.point(i).time) / life), 0.f, 1.f);
        // Widths are in world units; map.k turns them into pixels.
        float half = (t.startWidth + (t.endWidth - t.startWidth) * u) * 0.5f * map.k;
        Rgba8 col = ToRgba8(Lerp(t.startColor, t.endColor, u));
        Vec2 L{p.x + normal.x * half, p.y + normal.y * half};
        Vec2 R{p.x - normal.x * half, p.y - normal.y * half};
        out.vertices.push_back({L, col, {0, 0}});
        out.vertices.push_back({R, col, {0, 0}});
        minX = std::min({minX, L.x, R.x});
        maxX = std::max({maxX, L.x, R.x});
        minY = std::min({minY, L.y, R.y});
        maxY = std::max({maxY, L.y, R.y});
        if (i > 0) {
            int k = 2 * i;
            out.indices.insert(out.indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
        }
    }
    // With no points the bounds stay inverted and this gives false. The mesh is filled even when
    // the result is false.
    return !(maxX < static_cast<float>(c.x) || minX > static_cast<float>(c.x + c.w) ||
             maxY < static_cast<float>(c.y) || minY > static_cast<float>(c.y + c.h));
}

}  // namespace engine
