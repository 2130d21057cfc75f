#include "scripts/hud/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "support/scene_fixture.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class CountdownTest : public testing_support::SceneFixture {
protected:
    CountdownTest() {
        engine::Object& o = scene().CreateObject("Countdown");
        label = &o.AddComponent<engine::Label>();
        label->SetText("scene text");
        timer = &o.AddScript<game::Timer>();
        timer->TimerG = label;
    }

    struct Shown {
        std::string text;
        float seconds;
    };
    // Each text the label showed, with how long it stayed.
    std::vector<Shown> Record(int frames) {
        std::vector<Shown> out;
        for (int f = 0; f < frames; ++f) {
            Step();
            if (out.empty() || out.back().text != label->text()) out.push_back({label->text(), 0});
            out.back().seconds += kDt;
        }
        return out;
    }

    engine::Label* label = nullptr;
    game::Timer* timer = nullptr;
};

TEST_F(CountdownTest, CountsThreeTwoOneGoThenClears) {
    const auto shown = Record(300);
    ASSERT_EQ(shown.size(), 5u);
    const struct {
        const char* text;
        float seconds;
    } expected[] = {{"3", 0.5f}, {"2", 1.0f}, {"1", 1.0f}, {"Go", 1.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].text, expected[i].text);
        EXPECT_NEAR(shown[i].seconds, expected[i].seconds, 1.5f * kDt);
    }
    EXPECT_EQ(shown[4].text, "");
    EXPECT_FALSE(timer->TimerOk);

    // Running again: "Go" at once, since the count stopped at 0.5, and cleared a second later.
    timer->TimerOk = true;
    const auto again = Record(120);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].text, "Go");
    EXPECT_NEAR(again[0].seconds, 1.0f, 1.5f * kDt);
    EXPECT_EQ(again[1].text, "");
}

TEST_F(CountdownTest, StoppedInTheSceneKeepsItsText) {
    timer->TimerOk = false;
    Step(300);
    EXPECT_EQ(label->text(), "scene text");
}

TEST_F(CountdownTest, AFrameLongerThanASecondPastTheEndClearsInThatStep) {
    for (float dt : {2.6f, 4.0f}) {
        SCOPED_TRACE(dt);
        engine.LoadEmptyScene("Test");
        engine::Object& o = scene().CreateObject("Countdown");
        label = &o.AddComponent<engine::Label>();
        timer = &o.AddScript<game::Timer>();
        timer->TimerG = label;
        Step(1, dt);
        EXPECT_EQ(label->text(), "");
        EXPECT_FALSE(timer->TimerOk);
    }
}

}  // namespace
