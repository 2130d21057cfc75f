#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "scripts/frontend/camtest.h"
#include "support/scene_fixture.h"

namespace {

class CamtestTest : public testing_support::SceneFixture {
protected:
    engine::Camera& AddFittedCamera() {
        engine::Object& o = scene().CreateObject("camera");
        auto& cam = o.AddComponent<engine::Camera>();
        o.AddScript<game::Camtest>();
        return cam;
    }
};

struct Screen {
    int w, h;
    float y, height;
};
constexpr Screen kScreens[] = {
    {1024, 768, 0.125f, 0.75f},     // 4:3
    {1280, 800, 0.05f, 0.9f},       // 16:10
    {1280, 720, 0.0f, 1.0f},        // 16:9
    {1440, 720, -0.0625f, 1.125f},  // 2:1: reaches past the screen, given as computed
};

void ExpectViewport(const engine::Camera& cam, const Screen& s) {
    EXPECT_FLOAT_EQ(cam.viewport.x, 0);
    EXPECT_FLOAT_EQ(cam.viewport.w, 1);
    EXPECT_NEAR(cam.viewport.y, s.y, 1e-6);
    EXPECT_NEAR(cam.viewport.h, s.height, 1e-6);
    // Full width, 9/16 of it high, centred.
    EXPECT_NEAR(cam.viewport.h * static_cast<float>(s.h), static_cast<float>(s.w) * 9 / 16, 0.01);
}

TEST_F(CamtestTest, ViewportIsFullWidthSixteenByNineAtStartUp) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        engine.SetScreenSize(s.w, s.h);
        engine.LoadEmptyScene("Fit");
        engine::Camera& cam = AddFittedCamera();
        Step();
        ExpectViewport(cam, s);
    }
}

TEST_F(CamtestTest, ViewportFollowsEveryResize) {
    engine::Camera& cam = AddFittedCamera();
    Step();
    ExpectViewport(cam, kScreens[2]);
    for (const Screen& s : {kScreens[0], kScreens[3], kScreens[1]}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        engine.SetScreenSize(s.w, s.h);
        Step();
        ExpectViewport(cam, s);
    }
}

TEST_F(CamtestTest, NoCameraOnTheObjectIsHarmless) {
    scene().CreateObject("bare").AddScript<game::Camtest>();
    Step();
    engine.SetScreenSize(1024, 768);
    Step();
}

}  // namespace
