#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/saved_pictures.h"
#include "engine/render/sprite.h"

namespace engine {

class Camera;
class Component;
class ParticleEmitter;
class RenderWorld;
class SpriteRenderer;
class TrailRenderer;

// What a frame draws, worked out in engine types: a backend turns it into its own calls. Screen
// positions are pixels of the game's screen, y down, origin top-left.

// A colour as the screen takes it, each channel rounded from 0..1.
struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Rgba8&) const = default;
};
// Inline, as the few below: they are asked once a picture or a particle.
inline Rgba8 ToRgba8(Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Whole pixels: x <= px < x + w, y <= py < y + h.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Corners on screen of a picture as it stands upright: bottom-left, bottom-right, top-right, top-left.
struct ScreenQuad {
    Vec2 p[4];
};

// World units to screen pixels through a camera.
struct CameraMap {
    float cx = 0, cy = 0, ox = 0, oy = 0, k = 1;  // k: pixels a world unit
    int screenH = 0;
    Vec2 At(Vec2 w) const {
        return {ox + (w.x - cx) * k, static_cast<float>(screenH) - (oy + (w.y - cy) * k)};
    }
};
CameraMap MapOf(const Camera& cam, int screenW, int screenH);

// The camera's viewport on a screen of that size, clipped to it; false when nothing of it is left
// (or it cannot draw). A viewport reaching outside the screen is clipped, not squeezed.
bool CameraClip(const Camera& cam, int screenW, int screenH, PixelRect& clip);
// Whether the camera draws objects of `layer`.
bool InMask(const Camera& cam, int layer);
// The enabled cameras of active objects, by depth, equal depths as listed.
void CollectCameras(const RenderWorld& world, std::vector<const Camera*>& out);

enum class DrawKind : uint8_t { Sprite, Trail, Particles };

// One drawable of the world, with what orders it.
struct WorldItem {
    int order;          // its sorting order: higher draws on top
    uint64_t creation;  // its object's creation, for equal orders
    DrawKind kind;
    const Component* component;
    int layer;
    size_t listed;  // its place in the world's lists

    const SpriteRenderer& sprite() const;
    const TrailRenderer& trail() const;
    const ParticleEmitter& particles() const;
};
// The world's drawables that have something to draw, in drawing order: by sorting order, then
// creation, then kind (sprites, trails, particles), then as listed.
void CollectWorldItems(const RenderWorld& world, std::vector<WorldItem>& out);

// Whether any of `q` lies inside `clip`.
inline bool Touches(const ScreenQuad& q, const PixelRect& c) {
    float minX = q.p[0].x, maxX = q.p[0].x, minY = q.p[0].y, maxY = q.p[0].y;
    for (const auto& p : q.p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return maxX > static_cast<float>(c.x) && minX < static_cast<float>(c.x + c.w) &&
           maxY > static_cast<float>(c.y) && minY < static_cast<float>(c.y + c.h);
}

// A sprite's corners on screen.
ScreenQuad SpriteQuad(const SpriteRenderer& s, const CameraMap& map);

// A particle's square on screen at its age; false once it has shrunk to nothing.
bool ParticleQuad(const ParticleEmitter& e, size_t particle, const CameraMap& map, ScreenQuad& out);

// Pixels x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
    int x0, y0, x1, y1;
    constexpr bool operator==(const PixelBox&) const = default;
};
// `d` less the union of `covers`, as boxes (those of equal columns in touching bands joined). `ys`
// and `runs` are scratch, kept by the caller so that nothing is allocated a frame.
void Uncovered(const PixelBox& d, const std::vector<PixelBox>& covers, std::vector<int>& ys,
               std::vector<std::pair<int, int>>& runs, std::vector<PixelBox>& out);

// What of a camera's world is hidden under its opaque pictures, kept between frames so that finding
// it allocates nothing.
struct Background {
    size_t first = 0;      // the first item seen: the last to cover the whole clip, or 0
    bool covered = false;  // the clear colour is hidden, by that item or by tiles between them
    std::vector<PixelBox> boxes, uncovered;
    std::vector<int> ys;
    std::vector<std::pair<int, int>> runs;
};
// Only upright, untinted pictures that the library calls opaque count, and of them only the pixels
// they hold whole, so that no rounding of their edges leaves a gap.
void FindBackground(const std::vector<WorldItem>& items, const Camera& cam, const CameraMap& map,
                    const SpriteLibrary& lib, const PixelRect& clip, Background& out);

// The pixel size a picture filling `q` is made at, each side at most `cap`; false when it is too
// small to draw.
bool PictureSize(const ScreenQuad& q, int cap, int& w, int& h);
// An upright quad's rectangle and which ways it is mirrored; false when it is turned or sheared.
bool UprightRect(const ScreenQuad& q, PixelRect& dst, bool& flipX, bool& flipY);

// A place in a frame's drawing order: the camera, then the world item.
constexpr uint64_t DrawOrder(size_t camera, size_t item) {
    return uint64_t{camera} << 32 | item;
}
// Part of a picture that hides what is under it, and where the picture comes in the drawing order:
// a picture drawn before leaves out what it would hide anyway.
struct Cover {
    PixelBox box;
    uint64_t order;
};
// A sprite's fully opaque bands as made at w x h (rows y..y+h, columns x0..x1 of the picture), or
// null when it is not made yet or has none to tell.
using OpaqueBands = std::function<const std::vector<SavedPictures::Span>*(Sprite, int w, int h)>;
// The covers of the frame's untinted upright sprites copied one texel a pixel, each clipped to its
// camera. `cap` as for PictureSize.
void CollectCovers(const std::vector<WorldItem>& items, const std::vector<const Camera*>& cameras,
                   int screenW, int screenH, int cap, const OpaqueBands& bands, std::vector<Cover>& out);

struct MeshVertex {
    Vec2 position;
    Rgba8 color;
    Vec2 uv;
};
// Triangles of vertices, untextured unless a backend is given a picture for them.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// A trail's ribbon at `now`: two vertices a point (left, right), each pair joined to the next by
// the triangles (2i, 2i+1, 2i+2) and (2i+1, 2i+3, 2i+2). False when it lies wholly outside `clip`.
bool TrailMesh(const TrailRenderer& t, const CameraMap& map, double now, const PixelRect& clip, Mesh& out);

}  // namespace engine
