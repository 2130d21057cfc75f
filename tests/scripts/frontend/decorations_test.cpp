#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "scripts/frontend/animated_image_ui.h"
#include "scripts/frontend/scrollingwater.h"
#include "support/scene_fixture.h"

namespace {

class DecorationsTest : public testing_support::SceneFixture {};

TEST_F(DecorationsTest, UiImageShowsTheRenderersSpriteInTheSameFrame) {
    engine::Object& o = scene().CreateObject("anim");
    auto& renderer = o.AddComponent<engine::SpriteRenderer>();
    auto& image = o.AddComponent<engine::Image>();
    o.AddScript<game::AnimatedImageUi>();
    image.sprite = engine::Sprite{9};
    Step();
    EXPECT_FALSE(image.sprite.valid()) << "a renderer with no sprite leaves the image with none";
    for (uint16_t id : {3, 4, 5}) {
        renderer.sprite = engine::Sprite{id};
        Step();
        EXPECT_EQ(image.sprite, renderer.sprite);
    }
}

// With a y speed of 4 the object starts from the origin, goes down to about -10 in 2.5 s, up to
// about 10 in the next 5 s, and so on. At this speed a step lands on -10 itself, so float rounding
// of the summed steps may carry the object one step further before it turns.
TEST_F(DecorationsTest, WaterSwingsBetweenMinusTenAndTenFromTheOrigin) {
    engine::Object& water = scene().CreateObject("water");
    water.SetPosition({5, 3, 0});
    auto& s = scene().CreateObject("scroll").AddScript<game::Scrollingwater>();
    s.transform = &water;
    s.Avancevalue = {0, 4};
    const float dt = 1.0f / 60.0f, step = 4 * dt;

    Step();
    EXPECT_FLOAT_EQ(water.position().x, 0) << "the scene position is not kept";
    EXPECT_NEAR(water.position().y, -step, 1e-5) << "it starts downwards from the origin";

    std::vector<float> turns;  // times at which the direction changed
    float prev = water.position().y, dir = -1, low = 0, high = 0;
    for (int f = 2; f <= 60 * 16; ++f) {
        Step();
        float y = water.position().y;
        float d = y > prev ? 1.0f : -1.0f;
        if (d != dir) turns.push_back(static_cast<float>(f - 1) * dt);
        dir = d;
        prev = y;
        low = std::min(low, y);
        high = std::max(high, y);
        ASSERT_FLOAT_EQ(water.position().x, 0);
    }
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_NEAR(turns[0], 2.5f, 3 * dt);
    EXPECT_NEAR(turns[1] - turns[0], 5.0f, 4 * dt);
    EXPECT_NEAR(turns[2] - turns[1], 5.0f, 4 * dt);
    EXPECT_LE(low, -10);
    EXPECT_GE(low, -10 - 2 * step - 1e-3f);
    EXPECT_GE(high, 10);
    EXPECT_LE(high, 10 + step + 1e-3f);
}

}  // namespace
