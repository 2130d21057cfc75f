// Texts drawn by the headless platform where their rectangles are, at 16:9, 4:3 and 20:9: the ink
// a label adds to the screen (the frame drawn with its text and again without, nothing moving in
// between) stays inside the room the screen gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/players.h"
#include "assets/assets.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/platform/headless.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/scenes.h"
#include "scripts/frontend/menu.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"

namespace {

using engine::Rect;
using testing_support::Shot;

struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{1280, 720}, {1024, 768}, {1200, 540}};

std::string Name(Screen s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + ")";
}

class TextFit : public testing_support::HeadlessFixture {
public:
    void SetUp() override {}
    // Made by hand, once per screen: the scene goes before the platform that draws it.
    ~TextFit() override { TearDown(); }
    void Open(Screen s) {
        StartPlatform([s](engine::PlatformOptions& o) {
            o.width = s.w;
            o.height = s.h;
        });
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterScenes(engine.catalog());
        unit = static_cast<float>(s.h) / 720.0f;
    }
    // Frames without drawing, for the camera glides.
    void Run(int frames) {
        engine.SetRenderer(nullptr);
        for (int i = 0; i < frames; ++i) {
            players.BeforeFrame(engine);
            engine.Frame(1.0f / 60.0f);
        }
        platform->Attach(engine);
    }
    engine::Object& Get(const std::string& name) {
        engine::Object* o = scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    engine::Label& LabelOf(engine::Object& o) { return *o.GetComponent<engine::Label>(); }
    Rect At(const engine::Object& o) { return o.GetComponent<engine::RectTransform>()->WorldBounds(); }
    // The screen rectangle around every pixel the label's text changes; empty when it draws nothing.
    Rect InkOf(engine::Label& label) {
        const std::string text = label.text();
        const Shot with = Snap(0);
        label.SetText("");
        const Shot without = Snap(0);
        label.SetText(text);
        int x0 = with.w, y0 = with.h, x1 = -1, y1 = -1;
        for (int y = 0; y < with.h; ++y)
            for (int x = 0; x < with.w; ++x) {
                const auto a = with.At(x, y), b = without.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        if (x1 < 0) return {};
        return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1)};
    }
    static bool Inside(const Rect& in, const Rect& out, float margin) {
        return Inside(in, out, margin, margin);
    }
    static bool Inside(const Rect& in, const Rect& out, float side, float below) {
        return in.x >= out.x + side && in.y >= out.y + below && in.x + in.w <= out.x + out.w - side &&
               in.y + in.h <= out.y + out.h - below;
    }

    void TestBody() override {}

    game::app::Players players;
    float unit = 1;  // screen pixels per canvas unit
};

// The join hint at its fullest, a pad and every key set waiting, with the plate and its tokens
// taken away so that a line that slipped under them would show: two lines, inside the room between
// the title and the plate. And the seat controls' longest word inside its button.
TEST(TextFitTest, TheJoinHintAndTheSeatWordsFitTheirRoom) {
    for (Screen s : kScreens) {
        SCOPED_TRACE(Name(s));
        TextFit t;
        t.Open(s);
        t.prefs.Set(game::seats::kSeatKey[0], 1);  // "Ordi facile"
        ASSERT_TRUE(t.engine.LoadSceneNow("Menu"));
        t.Run(2);
        t.scene().FindActive<game::Menu>()->changescene(2);
        t.engine.input().ConnectPad(1, "pad");
        t.Run(150);
        ASSERT_TRUE(t.Get("Scene2").activeInTree());
        engine::Label& hint = t.LabelOf(t.Get("JoinHint"));
        ASSERT_NE(hint.text().find("Manette"), std::string::npos);
        ASSERT_NE(hint.text().find("Clavier"), std::string::npos);
        t.Get("listPerso").SetActive(false);
        for (int n = 1; n <= 10; ++n) t.Get("Token" + std::to_string(n)).SetActive(false);

        const Rect ink = t.InkOf(hint);
        ASSERT_GT(ink.w, 0.0f);
        EXPECT_TRUE(TextFit::Inside(ink, t.At(t.Get("JoinHint")), -1))
            << Str(ink) << " in " << Str(t.At(t.Get("JoinHint")));
        EXPECT_LT(ink.h, 3.0f * hint.fontSize * t.unit) << "two lines, no more";

        engine::Object& seat = t.Get("Seat1");
        engine::Label& word = t.LabelOf(t.Get("SeatText1"));
        ASSERT_EQ(word.text(), "Ordi facile");
        const Rect seatInk = t.InkOf(word);
        EXPECT_TRUE(TextFit::Inside(seatInk, t.At(seat), 4 * t.unit))
            << Str(seatInk) << " in " << Str(t.At(seat));
    }
}

// Each mode's name sits inside its card with room to spare on both sides.
TEST(TextFitTest, TheModeNamesKeepClearOfTheirCardsEdges) {
    for (Screen s : kScreens) {
        SCOPED_TRACE(Name(s));
        TextFit t;
        t.Open(s);
        t.prefs.Set(game::keys::kMenu, 1);
        ASSERT_TRUE(t.engine.LoadSceneNow("Menu"));
        t.Run(3);
        ASSERT_TRUE(t.Get("Scene3").activeInTree());
        for (const char* mode : {"Push", "Trail", "Flag"}) {
            engine::Object& card = t.Get(mode);
            engine::Object* name = nullptr;
            for (engine::Object* c : card.children())
                if (c->name() == "Name") name = c;
            ASSERT_NE(name, nullptr);
            const Rect ink = t.InkOf(t.LabelOf(*name));
            ASSERT_GT(ink.w, 0.0f) << mode;
            EXPECT_TRUE(TextFit::Inside(ink, t.At(card), 20 * t.unit, 8 * t.unit))
                << mode << " " << Str(ink) << " in " << Str(t.At(card));
        }
    }
}

}  // namespace
