#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A trail's settings, read on every frame: each may change at any time.
struct TrailRendererDef {
    float time = 0.5f;        // seconds a point lasts
    float startWidth = 0.3f;  // world units at the object
    float endWidth = 0.0f;    // at the oldest point
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};  // alpha fades to this
    bool emitting = true;        // false: no new points, old ones fade
    float minVertexDistance = 0.05f;
    int sortingOrder = -1;

    bool operator==(const TrailRendererDef&) const = default;
};

// A ribbon that fades behind a moving object over `time` seconds.
class TrailRenderer : public Component, public TrailRendererDef {
public:
    TrailRenderer() = default;
    explicit TrailRenderer(const TrailRendererDef& def) : TrailRendererDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<TrailRendererDef>(*this); }

    struct Point {
        Vec2 position;
        double time;
    };
    // Erases every point.
    void Clear() {
        count_ = 0;
        head_ = 0;
    }
    int pointCount() const { return count_; }
    // i = 0 is the oldest point.
    const Point& point(int i) const { return points_[static_cast<size_t>((head_ + i) % kCapacity)]; }

    // Records the object's position and drops points older than `time`.
    void Advance(double now);

    static constexpr int kCapacity = 256;

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    std::vector<Point> points_ = std::vector<Point>(kCapacity);
    int head_ = 0, count_ = 0;
};

}  // namespace engine
