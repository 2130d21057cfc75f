// What a frame draws, worked out without a backend: order, culling, cameras and trail geometry.
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "support/scene_fixture.h"

namespace {

using engine::DrawKind;
using engine::Object;

// The tests build small scenes in the scene the base fixture provides, run the collecting
// functions on them directly and compare plain results such as names, boxes and vertices.
// AddSprite hands back the component so that a test can change one thing about it.
class DrawListTest : public testing_support::SceneFixture {
protected:
    // Makes a new object for every call. The sprite is set to a non-default value because a
    // renderer whose sprite is {} is left out of the list.
    engine::SpriteRenderer& AddSprite(const char* name, int order) {
        auto& s = scene().CreateObject(name).AddComponent<engine::SpriteRenderer>();
        s.sprite = engine::Sprite{1};
        s.sortingOrder = order;
        return s;
    }
    // Names come out in list order, so one comparison checks both which items are drawn and in
    // what order. An object with several drawable components would appear once for each.
    std::vector<std::string> Drawn() {
        std::vector<engine::WorldItem> items;
        engine::CollectWorldItems(scene().render(), items);
        std::vector<std::string> names;
        for (const auto& it : items) names.push_back(it.component->object().name());
        return names;
    }
};

// The components of "both" are added as sprite, particles, trail but expected as sprite, trail,
// particles, so the kind settles the tie and not the order of adding.
TEST_F(DrawListTest, OrderIsSortingOrderThenCreationThenKind) {
    AddSprite("top", 5);
    AddSprite("low", -3);
    Object& both = scene().CreateObject("both");
    both.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{1};
    auto& e = both.AddComponent<engine::ParticleEmitter>();
    e.sortingOrder = 0;
    // A high rate, so that three steps are enough to leave live particles. An emitter without any
    // would be missing from the list and the count below would be five.
    e.rate = 600;
    auto& t = both.AddComponent<engine::TrailRenderer>();
    t.sortingOrder = 0;
    AddSprite("later", 0);
    // The object moves to x = 0, 1 and 2 with a step after each move, which gives the trail more
    // than the single point that would keep it out of the list.
    for (int i = 0; i < 3; ++i) {
        both.SetPosition({static_cast<float>(i), 0, 0});
        Step();
    }
    std::vector<engine::WorldItem> items;
    engine::CollectWorldItems(scene().render(), items);
    // One item for each of "low", "later" and "top" and three for "both". This is an ASSERT
    // because the lines below index up to items[5].
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].component->object().name(), "low");
    // One object's sprite, trail and particles, in that order, before an equal later object.
    EXPECT_EQ(items[1].kind, DrawKind::Sprite);
    EXPECT_EQ(items[2].kind, DrawKind::Trail);
    EXPECT_EQ(items[3].kind, DrawKind::Particles);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(items[i].component->object().name(), "both");
    EXPECT_EQ(items[4].component->object().name(), "later");
    EXPECT_EQ(items[5].component->object().name(), "top");
}

// Each object fails to draw for one reason of its own, so a name that turns up in the result tells
// which condition was missed.
TEST_F(DrawListTest, WhatHasNothingToDrawIsLeftOut) {
    AddSprite("drawn", 0);
    AddSprite("disabled", 0).SetEnabled(false);
    AddSprite("no picture", 0).sprite = {};
    AddSprite("inactive", 0).object().SetActive(false);
    Object& parent = scene().CreateObject("parent");
    // The child stays active itself and only its parent is switched off, after the two are joined,
    // so this checks the state it takes from the parent.
    auto& child = AddSprite("under inactive", 0);
    child.object().SetParent(&parent);
    parent.SetActive(false);
    // A trail of one point and an emitter with no particles yet.
    scene().CreateObject("still").AddComponent<engine::TrailRenderer>();
    // Set before the Step below, so that the emitter has not begun to play when the list is
    // collected.
    scene().CreateObject("quiet").AddComponent<engine::ParticleEmitter>().playOnAwake = false;
    Step();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"drawn"});
}

// Depths 1, 0, 1 for b, a, c must give a, b, c: ascending depth, with equal depths kept in the
// order of creation. The disabled camera has the lowest depth and would come first if it were
// counted.
TEST_F(DrawListTest, CamerasByDepthEqualsAsListedAndClippedToTheScreen) {
    // The reference return type has to be spelled out. A deduced one would return a copy, and
    // SetEnabled(false) on the result would not reach the camera in the scene.
    auto add = [&](const char* name, float depth) -> engine::Camera& {
        auto& c = scene().CreateObject(name).AddComponent<engine::Camera>();
        c.depth = depth;
        return c;
    };
    add("b", 1);
    add("a", 0);
    add("c", 1);
    add("off", -1).SetEnabled(false);
    std::vector<const engine::Camera*> cams;
    engine::CollectCameras(scene().render(), cams);
    std::vector<std::string> names;
    for (const auto* c : cams) names.push_back(c->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    struct Case {
        engine::Rect viewport;
        bool drawn;
        engine::PixelRect clip;
    };
    // Viewports are fractions of the screen measured from the bottom left, clips are pixels from
    // the top left. In the second case x starts at 0.5 * 320 = 160 and would run to 480, so it is
    // cut at 320 and 160 pixels remain. In the third, y from 0.5 to 1 becomes rows 0 to 90.
    const Case cases[] = {
        {{0, 0, 1, 1}, true, {0, 0, 320, 180}},
        {{0.5f, 0, 1, 1}, true, {160, 0, 160, 180}},  // reaching off the right edge
        {{0, 0.5f, 1, 0.5f}, true, {0, 0, 320, 90}},  // the top half: y runs down on screen
        {{1, 0, 0.5f, 1}, false, {}},                 // wholly off screen
        {{0, 0, 0, 1}, false, {}},                    // empty
    };
    // The list holds pointers to const, but the camera was created as a non-const object, so
    // casting the const away to change its viewport is allowed.
    engine::Camera& cam = *const_cast<engine::Camera*>(cams[0]);
    for (const Case& c : cases) {
        cam.viewport = c.viewport;
        engine::PixelRect clip{};
        ASSERT_EQ(engine::CameraClip(cam, 320, 180, clip), c.drawn)
            << c.viewport.x << "," << c.viewport.y << " " << c.viewport.w << "x" << c.viewport.h;
        // The clip is compared only when there is something to draw; what it holds after a false
        // result is left open.
        if (c.drawn) {
            EXPECT_EQ(clip, c.clip) << c.viewport.x << "," << c.viewport.y;
        }
    }
    // The full viewport is put back first, so that the size of zero is the only reason left for
    // refusing the camera.
    cam.viewport = {0, 0, 1, 1};
    cam.orthographicSize = 0;
    engine::PixelRect clip{};
    EXPECT_FALSE(engine::CameraClip(cam, 320, 180, clip)) << "a camera that sees nothing draws nothing";
}

TEST_F(DrawListTest, TrailRibbonHasItsWidthAndFadesAndIsCulledOutsideTheClip) {
    auto& cam = scene().CreateObject("cam").AddComponent<engine::Camera>();
    // The orthographic size is half the visible height, so 10 units fill 180 pixels, which gives
    // the 18.
    cam.orthographicSize = 5;  // 18 pixels a unit on 320x180
    Object& mover = scene().CreateObject("mover");
    auto& trail = mover.AddComponent<engine::TrailRenderer>();
    trail.time = 1;
    trail.startWidth = 2;
    trail.endWidth = 0;
    // The two colours differ only in alpha, so fading along the ribbon shows in that channel
    // alone.
    trail.startColor = {1, 0, 0, 1};
    trail.endColor = {1, 0, 0, 0};
    // Thirty-one steps carry the object from x = -3 to x = 0 at y = 1. It ends at pixel (160, 72),
    // the centre of the screen moved up by one unit.
    for (int i = 0; i <= 30; ++i) {
        mover.SetPosition({-3 + 3.f * static_cast<float>(i) / 30.f, 1, 0});
        Step();
    }
    ASSERT_GE(trail.pointCount(), 2);
    const engine::CameraMap map = engine::MapOf(cam, 320, 180);
    // Taking the newest point's own time as the present makes its age zero, so it has the full
    // start width and colour. With a later time it would already have narrowed and faded.
    const double now = trail.point(trail.pointCount() - 1).time;
    engine::Mesh mesh;
    ASSERT_TRUE(engine::TrailMesh(trail, map, now, {0, 0, 320, 180}, mesh));
    const int n = trail.pointCount();
    // Every point gives two vertices, one on each side, and every gap between neighbouring points
    // gives a quad of two triangles.
    ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(2 * n));
    ASSERT_EQ(mesh.indices.size(), static_cast<size_t>(6 * (n - 1)));
    // Vertices 0 and 1 belong to the oldest point, 2 and 3 to the next. Both triangles of the quad
    // wind the same way.
    EXPECT_EQ((std::vector<int>(mesh.indices.begin(), mesh.indices.begin() + 6)),
              (std::vector<int>{0, 1, 2, 1, 3, 2}));
    // The newest point: at the object, the start width across (moving right, so straight up and down).
    const auto& left = mesh.vertices[static_cast<size_t>(2 * n - 2)];
    // The last pair of vertices. Its edges lie at rows 54 and 90, with the middle at 72; the
    // checks use the mean and the absolute distance, so either side may be the upper one.
    const auto& right = mesh.vertices[static_cast<size_t>(2 * n - 1)];
    EXPECT_NEAR(left.position.x, 160, 0.01f);
    EXPECT_NEAR((left.position.y + right.position.y) * 0.5f, 90 - 18, 0.01f) << "one unit up is 18 px up";
    EXPECT_NEAR(std::fabs(right.position.y - left.position.y), 2 * 18, 0.01f);
    EXPECT_EQ(left.color, (engine::Rgba8{255, 0, 0, 255}));
    EXPECT_LT(mesh.vertices[0].color.a, 255) << "the oldest point has faded";

    // The clip is x, y, width, height and starts at column 200, while the ribbon reaches no
    // further right than 160. The next clip starts at 150 and so shares its last ten columns.
    EXPECT_FALSE(engine::TrailMesh(trail, map, now, {200, 0, 120, 180}, mesh)) << "right of the ribbon";
    EXPECT_TRUE(engine::TrailMesh(trail, map, now, {150, 0, 120, 180}, mesh)) << "overlapping its end";
}

// Boxes are left, top, right, bottom with the right and bottom edges excluded, so a cover starting
// at x = 10 does not touch a box ending there. The comparison is exact, so the order counts too:
// from the top down, then left to right.
TEST(UncoveredTest, WhatCoversLeavesLeftAsBoxesWithEqualColumnsJoinedDownward) {
    using engine::PixelBox;
    struct Case {
        const char* what;
        std::vector<PixelBox> covers, left;
    };
    // The hole cuts the box into rows 0 to 3, 3 to 6 and 6 to 10, and the middle band splits in
    // two around it. The stacked halves also cut it at row 5, but both bands leave columns 5 to 10
    // and are joined into one box.
    const Case cases[] = {
        {"nothing over it", {}, {{0, 0, 10, 10}}},
        {"the left half", {{0, 0, 5, 10}}, {{5, 0, 10, 10}}},
        {"a hole in the middle",
         {{3, 3, 6, 6}},
         {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}},
        {"two halves stacked: one box to their right", {{0, 0, 5, 5}, {0, 5, 5, 10}}, {{5, 0, 10, 10}}},
        {"reaching outside", {{-5, -5, 20, 20}}, {}},
        {"beside it", {{10, 0, 20, 10}}, {{0, 0, 10, 10}}},
    };
    // These three are shared by all cases, so each call must replace what the previous one left
    // behind.
    std::vector<int> ys;
    std::vector<std::pair<int, int>> runs;
    std::vector<PixelBox> out;
    for (const Case& c : cases) {
        engine::Uncovered({0, 0, 10, 10}, c.covers, ys, runs, out);
        EXPECT_EQ(out, c.left) << c.what;
    }
}

// A camera of 18 pixels a unit over 320x180: the screen is 17.8 x 10 units about the origin.
TEST_F(DrawListTest, OpaqueUprightPicturesHideTheClearColourAndWhatIsUnderThem) {
    auto& cam = scene().CreateObject("cam").AddComponent<engine::Camera>();
    cam.orthographicSize = 5;
    // Registers a picture whose generate function paints nothing, so opacity here comes from the
    // flag in its info and not from pixels.
    auto picture = [&](const char* name, bool opaque) {
        engine::SpriteInfo info;
        info.name = name;
        info.opaque = opaque;
        info.generate = [](engine::Bitmap&) {};
        return engine.sprites().Register(std::move(info));
    };
    const engine::Sprite solid = picture("solid", true), seeThrough = picture("see-through", false);
    // The defaults describe a plain opaque tile, so a case spells out only the values up to the
    // one that matters to it.
    struct Tile {
        float x, w;  // centre and width; each is 12 units tall about y = 0
        bool opaque = true;
        float alpha = 1, angle = 0;
        int layer = 0;
    };
    // The index of the item from which drawing can start when the screen is covered, and 0 when it
    // is not.
    struct Case {
        const char* what;
        std::vector<Tile> tiles;
        bool covered;
        size_t first;
    };
    // The halves span -10 to 0 and 0 to 10 units, so together they cover the screen and both must
    // be drawn, hence first is 0. Moving the right one by 0.1 unit opens a gap of 1.8 pixels,
    // enough to let the clear colour through.
    const Case cases[] = {
        {"one over the screen", {{0, 20}}, true, 0},
        {"the last of two over it", {{0, 20}, {0, 20}}, true, 1},
        {"a small one after it", {{0, 20}, {0, 2}}, true, 0},
        {"not opaque", {{0, 20, false}}, false, 0},
        {"see-through tint", {{0, 20, true, 0.99f}}, false, 0},
        {"turned", {{0, 30, true, 1, 30}}, false, 0},
        {"on a layer the camera leaves out", {{0, 20, true, 1, 0, 3}}, false, 0},
        {"two halves", {{-5, 10}, {5, 10}}, true, 0},
        {"two halves two pixels apart", {{-5, 10}, {5.1f, 10}}, false, 0},
    };
    // Clears bit 3. Collecting items takes no camera, so a tile on layer 3 is still in the list
    // and has to be skipped when the background is looked for.
    cam.layerMask = ~(1u << 3);
    const engine::CameraMap map = engine::MapOf(cam, 320, 180);
    engine::Background bg;
    for (const Case& c : cases) {
        std::vector<Object*> made;
        for (const Tile& t : c.tiles) {
            Object& o = scene().CreateObject("tile");
            o.SetPosition({t.x, 0, 0});
            o.SetRotation(t.angle);
            o.SetLayer(t.layer);
            auto& s = o.AddComponent<engine::SpriteRenderer>();
            s.sprite = t.opaque ? solid : seeThrough;
            // Twelve units is more than the 10 visible, so for an upright tile the width and
            // position alone decide whether the screen is covered.
            s.size = {t.w, 12};
            s.color.a = t.alpha;
            made.push_back(&o);
        }
        std::vector<engine::WorldItem> items;
        engine::CollectWorldItems(scene().render(), items);
        engine::FindBackground(items, cam, map, engine.sprites(), {0, 0, 320, 180}, bg);
        EXPECT_EQ(bg.covered, c.covered) << c.what;
        EXPECT_EQ(bg.first, c.first) << c.what;
        // Inactive objects are not collected, so the next case sees its own tiles only and its
        // expected index counts from them.
        for (Object* o : made) o->SetActive(false);
    }
}

// Covers come only from pictures copied as made: upright, unmirrored, untinted, already made.
TEST_F(DrawListTest, CoversAreTheOpaqueBandsOfPicturesCopiedAsMadeClippedToTheirCamera) {
    auto& cam = scene().CreateObject("cam").AddComponent<engine::Camera>();
    cam.orthographicSize = 5;  // 18 pixels a unit on 320x180: a 2x2 sprite at the origin is 142..178, 72..108
    // A span is top row, height, left column, right column: all 36 rows, with only columns 4 to 32
    // opaque.
    const std::vector<engine::SavedPictures::Span> bands{{0, 36, 4, 32}};
    struct Case {
        const char* what;
        float x, angle, scaleX, alpha;
        bool made;
        std::vector<engine::PixelBox> boxes;
    };
    // The made picture's left edge is at 142, so its band covers 142 + 4 = 146 to 142 + 32 = 174.
    // At x = 8.5 the centre moves to 160 + 153 = 313 and the left edge to 295, so the band runs
    // from 299 to 327 and is cut at 320. A half turn or a mirrored scale keeps the outline but
    // changes where the pixels land, so neither gives a cover.
    const Case cases[] = {
        {"as made", 0, 0, 1, 1, true, {{146, 72, 174, 108}}},
        {"half off the screen", 8.5f, 0, 1, 1, true, {{299, 72, 320, 108}}},
        {"not made yet", 0, 0, 1, 1, false, {}},
        {"tinted see-through", 0, 0, 1, 0.5f, true, {}},
        {"turned", 0, 30, 1, 1, true, {}},
        {"upside down", 0, 180, 1, 1, true, {}},
        {"mirrored", 0, 0, -1, 1, true, {}},
    };
    Object& o = scene().CreateObject("picture");
    auto& s = o.AddComponent<engine::SpriteRenderer>();
    s.sprite = engine::Sprite{7};
    s.size = {2, 2};
    // One object serves all cases, so position, rotation, scale and alpha are all set again each
    // time.
    for (const Case& c : cases) {
        o.SetPosition({c.x, 0, 0});
        o.SetRotation(c.angle);
        o.SetLocalScale({c.scaleX, 1, 1});
        s.color.a = c.alpha;
        std::vector<engine::WorldItem> items;
        engine::CollectWorldItems(scene().render(), items);
        std::vector<const engine::Camera*> cams;
        engine::CollectCameras(scene().render(), cams);
        std::vector<engine::Cover> covers;
        engine::CollectCovers(
            items, cams, 320, 180, 640,
            [&](engine::Sprite sprite, int w, int h) {
                EXPECT_EQ(sprite, s.sprite) << c.what;
                // Answers for the size in pixels, 2 units * 18 = 36 each way. A null pointer means
                // that the picture has not been made at that size.
                return c.made && w == 36 && h == 36 ? &bands : nullptr;
            },
            covers);
        std::vector<engine::PixelBox> boxes;
        for (const auto& cover : covers) {
            boxes.push_back(cover.box);
            EXPECT_EQ(cover.order, engine::DrawOrder(0, 0)) << c.what;
        }
        EXPECT_EQ(boxes, c.boxes) << c.what;
    }
}

}  // namespace
