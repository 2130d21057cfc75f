#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

using frontend_test::MenuFixture;

class MenuScreens : public MenuFixture {};

TEST_F(MenuScreens, GlideReachesEachStopAndShowsTheScreenOnlyOnceBothAxesArrived) {
    struct Case {
        const char* name;
        int screen;
        float startY, startSize;
        float stopY, stopSize;
        int shownAtFrame;  // first frame on which the screen's objects are active
    };
    // At 1/64 s a frame moves 5/64 in height and 6/64 in size: the steps and the values are exact.
    const Case cases[] = {
        // Height lands on frame 54 (after overshooting on 53), size on frame 60 after overshooting.
        {"to the title", 1, 0.5f, 4.5f, -3.63f, 10.0f, 60},
        // The size is there from the start; the title waits for the height (frame 54).
        {"title, height arrives last", 1, 0.5f, 10.0f, -3.63f, 10.0f, 54},
        // Height lands on 54; the size passes 4.5 on frame 59 and is set on 60.
        {"to character selection", 2, -3.63f, 10.0f, 0.5f, 4.5f, 60},
        // The size steps exactly onto 4.5 on frame 20: the screen shows in that frame.
        {"size lands exactly", 2, 0.5f, 4.5f + 20 * 6.0f / 64.0f, 0.5f, 4.5f, 20},
        // The size is there from the start; height overshoots on frame 7, lands on 8.
        {"height arrives last", 2, 0.0f, 4.5f, 0.5f, 4.5f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.LoadEmptyScene("Menu");
        Build(c.startY, c.startSize, c.screen);
        engine::Object* target = c.screen == 1 ? scene1 : scene2;
        int shown = 0;
        float lastY = c.startY, lastSize = c.startSize;
        for (int frame = 1; frame <= 90; ++frame) {
            Frame();
            const float y = camY(), size = cam->orthographicSize;
            // Never faster than 5 and 6 units per second.
            EXPECT_LE(std::abs(y - lastY), 5.0f * kDt * 1.0001f);
            EXPECT_LE(std::abs(size - lastSize), 6.0f * kDt * 1.0001f);
            lastY = y;
            lastSize = size;
            if (frame == 1 && c.startY != c.stopY) {
                EXPECT_FLOAT_EQ(std::abs(y - c.startY), 5.0f * kDt);
            }
            if (!shown && target->activeSelf()) shown = frame;
            // Both cameras sit together, keep the main camera's x and z, and the second one's size
            // follows (a 16:9 screen: the same size).
            EXPECT_EQ(cam2->object().position(), cam->object().position());
            EXPECT_EQ(cam->object().position().x, 2.0f);
            EXPECT_EQ(cam->object().position().z, -10.0f);
            EXPECT_EQ(cam2->orthographicSize, size);
        }
        EXPECT_EQ(shown, c.shownAtFrame);
        EXPECT_EQ(camY(), c.stopY);
        EXPECT_EQ(cam->orthographicSize, c.stopSize);
        // The other screens are hidden while one is shown.
        EXPECT_FALSE(scene3->activeSelf());
        EXPECT_FALSE((c.screen == 1 ? scene2 : scene1)->activeSelf());
    }
}

TEST_F(MenuScreens, ModeSelectionKeepsTheCameraAndShowsAtOnce) {
    Build(0.5f, 4.5f, 3);
    Frame();
    EXPECT_TRUE(scene3->activeSelf());
    EXPECT_FALSE(scene1->activeSelf());
    EXPECT_FALSE(scene2->activeSelf());
    EXPECT_EQ(camY(), 0.5f);
    EXPECT_EQ(cam->orthographicSize, 4.5f);
}

TEST_F(MenuScreens, EscapeStepsBackExactlyOneScreen) {
    struct Case {
        int from, to;
        bool quitOpens;
    };
    for (const Case c : {Case{3, 2, false}, Case{2, 1, false}, Case{1, 1, true}}) {
        SCOPED_TRACE("from " + std::to_string(c.from));
        engine.LoadEmptyScene("Menu");
        Build(0.5f, 4.5f, c.from);
        Frame(3);
        Escape();
        EXPECT_EQ(menu->scenenumero, c.to);
        EXPECT_EQ(quitPanel->activeSelf(), c.quitOpens);
        if (c.from == 3) {
            // The character-selection block ran in the same frame: at the camera stop it shows.
            EXPECT_FALSE(scene3->activeSelf());
            EXPECT_TRUE(scene2->activeSelf());
        }
        Frame(5);
        EXPECT_EQ(menu->scenenumero, c.to);
    }
}

TEST_F(MenuScreens, ReturningFromAMatchOpensOnModeSelection) {
    prefs.SetInt(game::keys::kMenu, 1);
    engine.SetScreenSize(1024, 768);
    Build(0.0f, 5.0f, 1);
    Frame();
    // The title glide ran once, then the jump put both cameras on the selection stop.
    EXPECT_EQ(menu->scenenumero, 3);
    EXPECT_EQ(camY(), 0.5f);
    EXPECT_EQ(cam->orthographicSize, 4.5f);
    EXPECT_FLOAT_EQ(cam2->orthographicSize, 6.0f);
    EXPECT_EQ(cam2->object().position().y, 0.5f);
    EXPECT_EQ(prefs.GetInt(game::keys::kMenu), 0);
    EXPECT_FALSE(scene3->activeSelf());  // shown from the next frame step on
    Frame();
    EXPECT_TRUE(scene3->activeSelf());
    EXPECT_FALSE(scene1->activeSelf());
    EXPECT_EQ(camY(), 0.5f);
}

TEST_F(MenuScreens, CharacterListPulsesOncePerLoad) {
    Build(0.5f, 4.5f, 2);
    float peak = 0;
    int peakFrame = 0;
    for (int frame = 1; frame <= 96; ++frame) {
        Frame();
        const engine::Vec3 s = listPerso->localScale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.z, 2.0f);
        if (s.x > peak) {
            peak = s.x;
            peakFrame = frame;
        }
    }
    // Grows by half a unit a second to 1.25, back to 1, then stays there exactly.
    EXPECT_NEAR(peak, 1.25f, 0.5f * kDt);
    EXPECT_NEAR(peakFrame, 32, 1);
    EXPECT_EQ(listPerso->localScale().x, 1.0f);

    // Back to the title and forward again: no second pulse, not even while the camera glides.
    menu->changescene(1);
    Frame(80);
    ASSERT_TRUE(scene1->activeSelf());
    menu->changescene(2);
    for (int frame = 0; frame < 150; ++frame) {
        Frame();
        ASSERT_EQ(listPerso->localScale(), (engine::Vec3{1, 1, 2})) << "frame " << frame;
    }
    EXPECT_TRUE(scene2->activeSelf());
}

TEST_F(MenuScreens, ListDoesNotPulseWhileTheCameraIsStillGliding) {
    Build(-3.63f, 10.0f, 2);
    for (int frame = 1; frame < 60; ++frame) {
        Frame();
        ASSERT_EQ(listPerso->localScale().x, 1.0f) << "frame " << frame;
    }
    Frame();  // frame 60: arrived
    EXPECT_GT(listPerso->localScale().x, 1.0f);
}

TEST_F(MenuScreens, TitleLabelFadesInAndOutOverTwoSeconds) {
    Build();
    std::vector<float> alpha;
    for (int frame = 0; frame < 260; ++frame) {
        Frame();
        EXPECT_EQ(tap->color.r, 0.0f);
        EXPECT_EQ(tap->color.g, 0.0f);
        EXPECT_EQ(tap->color.b, 0.0f);
        ASSERT_GE(tap->color.a, 0.0f);
        ASSERT_LE(tap->color.a, 1.0f);
        alpha.push_back(tap->color.a);
    }
    EXPECT_EQ(alpha[0], 0.0f);               // starts transparent
    EXPECT_EQ(alpha[64], 1.0f);              // opaque after one second
    EXPECT_FLOAT_EQ(alpha[96], 0.5f);        // fading out
    EXPECT_LE(alpha[128], kDt);              // transparent again after two seconds
    EXPECT_NEAR(alpha[192], 1.0f, 2 * kDt);  // the cycle repeats
}

TEST_F(MenuScreens, ChosenModeShowsItsPreviewAndFrame) {
    Build(0.5f, 4.5f, 3);
    // With no mode chosen the scene's states stay, whatever they were.
    gif[1]->SetActive(true);
    Frame(3);
    EXPECT_TRUE(gif[1]->activeSelf());
    EXPECT_FALSE(play->activeSelf());
    for (int m : {1, 3, 2}) {
        SCOPED_TRACE("mode " + std::to_string(m));
        menu->chargegame(m);
        Frame();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(gif[static_cast<size_t>(i)]->activeSelf(), i + 1 == m);
            EXPECT_EQ(cadre[static_cast<size_t>(i)]->activeSelf(), i + 1 == m);
        }
        EXPECT_TRUE(play->activeSelf());
    }
}

TEST_F(MenuScreens, StartGameLaunchesTheChosenModeAtTheFramesEnd) {
    struct Case {
        int mode;
        const char* scene;
    };
    for (const Case c : {Case{1, "Rumble"}, Case{2, "ModeTron"}, Case{3, "Bomb"}}) {
        SCOPED_TRACE(c.scene);
        engine.LoadEmptyScene("Menu");
        RegisterMatchScenes();
        Build(0.5f, 4.5f, 3);
        Frame();
        menu->chargegame(c.mode);
        menu->StartGame(true);
        ASSERT_EQ(engine.scene()->name(), "Menu");  // the handlers only record
        Frame();
        EXPECT_EQ(engine.scene()->name(), c.scene);
        EXPECT_EQ(prefs.GetFloat(game::keys::kPlayerScriptMode), static_cast<float>(c.mode));
    }
}

TEST_F(MenuScreens, StartGameBeforeAModeLaunchesNothingUntilOneIsChosen) {
    RegisterMatchScenes();
    Build(0.5f, 4.5f, 3);
    bool previewShown = false;
    gif[2]->AddComponent<frontend_test::ActivationProbe>(&previewShown);
    menu->StartGame(true);
    Frame(10);
    EXPECT_EQ(engine.scene()->name(), "Test");
    EXPECT_FALSE(stored(game::keys::kPlayerScriptMode));
    // The launch is already requested: the mode launches in the frame it is seen, with no preview.
    menu->chargegame(3);
    Frame();
    EXPECT_EQ(engine.scene()->name(), "Bomb");
    EXPECT_EQ(prefs.GetFloat(game::keys::kPlayerScriptMode), 3.0f);
    EXPECT_FALSE(previewShown);
}

TEST_F(MenuScreens, StartGameFalseWithdrawsTheRequest) {
    RegisterMatchScenes();
    Build(0.5f, 4.5f, 3);
    menu->StartGame(true);
    menu->StartGame(false);
    menu->chargegame(1);
    Frame(3);
    EXPECT_EQ(engine.scene()->name(), "Test");
    EXPECT_TRUE(gif[0]->activeSelf());
}

TEST_F(MenuScreens, ScreenNumberOutsideOneToThreeLeavesScreensAndCamerasAlone) {
    Build(-1.0f, 7.0f, 4);
    scene2->SetActive(true);
    Frame(10);
    EXPECT_TRUE(scene2->activeSelf());
    EXPECT_FALSE(scene1->activeSelf());
    EXPECT_EQ(camY(), -1.0f);
    EXPECT_EQ(cam->orthographicSize, 7.0f);
}

// The window can be resized while the front end runs: the second camera must follow the new shape.
TEST_F(MenuScreens, SecondCameraFollowsAResize) {
    struct Case {
        int screen;
        float camY, camSize;
    };
    for (const Case c : {Case{1, -3.63f, 10.0f}, Case{2, 0.5f, 4.5f}, Case{3, 0.5f, 4.5f}}) {
        SCOPED_TRACE("screen " + std::to_string(c.screen));
        engine.SetScreenSize(1280, 720);
        engine.LoadEmptyScene("Menu");
        Build(c.camY, c.camSize, c.screen);
        Frame();
        EXPECT_FLOAT_EQ(cam2->orthographicSize, c.camSize);
        engine.SetScreenSize(1024, 768);
        Frame();
        EXPECT_FLOAT_EQ(menu->screencoef, 4.0f / 3.0f);
        EXPECT_FLOAT_EQ(cam2->orthographicSize, c.camSize * 4.0f / 3.0f);
        engine.SetScreenSize(1440, 720);
        Frame();
        EXPECT_FLOAT_EQ(menu->screencoef, 2.0f);
        EXPECT_FLOAT_EQ(cam2->orthographicSize, c.camSize * 8.0f / 9.0f);
    }
}

}  // namespace
