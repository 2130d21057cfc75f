// Canvases drawn by the headless platform: images, buttons and labels where their rectangles are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/platform/headless.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/saved_pictures.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "support/temp_dir.h"

namespace {

using engine::Object;
using engine::Vec2;
using testing_support::Near;
using testing_support::Rgba;
using testing_support::Shot;
using testing_support::Solid;
using testing_support::Str;

const Rgba kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Pixels in a screen rectangle (y up) brighter than `level` in every channel, and their mean x.
struct Ink {
    int count = 0;
    float meanX = 0;
};
// The rectangle is half-open: x1 and y1 themselves are not sampled. A channel equal to `level`
// does not count, and one dark channel is enough to reject a pixel, so pure red or blue is never
// ink.
Ink InkIn(const Shot& s, int x0, int y0, int x1, int y1, int level = 128) {
    Ink ink;
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba c = s.At(x, y);
            if (c.r > level && c.g > level && c.b > level) {
                ++ink.count;
                sum += x;
            }
        }
    // Without ink the mean is 0 instead of a division by zero, so a caller must check count before
    // it trusts meanX.
    ink.meanX = ink.count ? static_cast<float>(sum / ink.count) : 0.f;
    return ink;
}

// An overlay canvas over a 320x180 screen: a quarter of the 1280x720 layout units, so a canvas
// unit is a quarter pixel and the canvas centre is the screen centre (160, 90).
class UiRenderTest : public testing_support::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        canvas = &MakeCanvas("overlay");
    }
    Object& MakeCanvas(const char* name) {
        Object& o = scene().CreateObject(name);
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::Canvas>();
        return o;
    }
    // A rectangle centred at `at` (canvas units from the canvas centre).
    Object& AddRect(Object& parent, Vec2 at, Vec2 size) {
        Object& o = scene().CreateObject("rect", &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return o;
    }
    engine::Image& AddImage(Vec2 at, Vec2 size, engine::Color c, engine::Sprite s = {}) {
        auto& img = AddRect(*canvas, at, size).AddComponent<engine::Image>();
        img.color = c;
        img.sprite = s;
        return img;
    }
    engine::Label& AddLabel(Vec2 at, Vec2 size, std::string text, float fontSize = 120) {
        auto& l = AddRect(*canvas, at, size).AddComponent<engine::Label>();
        l.SetText(std::move(text));
        l.fontSize = fontSize;
        return l;
    }
    engine::SdlRenderer& sdl() { return dynamic_cast<engine::SdlRenderer&>(platform->renderer()); }

    // Set anew in SetUp for each test; AddImage and AddLabel parent their rectangles to it.
    Object* canvas = nullptr;
};

TEST_F(UiRenderTest, ImagesFillTheirRectanglesTurnedWithThemAndDisabledButtonsAreDimmed) {
    // Green is the upper half and blue the lower, which lets a probe tell which way the image has
    // been turned.
    auto twoTone = engine.sprites().Register(Solid("two-tone", kGreen, kBlue));
    AddImage({-400, 200}, {160, 160}, {1, 0, 0, 1});  // plain rectangle
    // A positive angle turns counter-clockwise, so after 90 degrees the green top faces left and
    // the blue bottom right.
    AddImage({0, 200}, {160, 160}, engine::Color::White(), twoTone).object().SetLocalRotation(90);
    auto& off = AddImage({400, 200}, {160, 160}, engine::Color::White());
    off.object().AddComponent<engine::Button>().interactable = false;
    auto& on = AddImage({400, -200}, {160, 160}, engine::Color::White());
    on.object().AddComponent<engine::Button>();
    // A child turned with its parent and scaled by it.
    Object& parent = AddRect(*canvas, {-400, -200}, {100, 100});
    // The child sets no rotation or scale of its own. Its 80 units are 20 pixels, doubled to 40 by
    // the parent, so it reaches 20 pixels from its centre: a probe at 18 is inside only if the
    // scale was inherited, and one at 22 is outside.
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2, 1});
    auto& child = AddRect(parent, {0, 0}, {80, 80}).AddComponent<engine::Image>();
    child.sprite = twoTone;

    auto shot = Snap();
    // A canvas point (x, y) lands on the pixel (160 + x/4, 90 + y/4), so the image at (-400, 200)
    // is probed around (60, 140). The 160-unit images reach 20 pixels each way, which puts the
    // probe at +24 just outside.
    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
    } probes[] = {
        {"plain rectangle", 60, 140, kRed},
        {"beside it", 60 + 24, 140, kBlack},
        {"turned image: its top is on the left", 160 - 10, 140, kGreen},
        {"turned image: its bottom on the right", 160 + 10, 140, kBlue},
        {"disabled button", 260, 140, {128, 128, 128}},
        {"enabled button", 260, 40, kWhite},
        {"child turned by its parent", 60 - 10, 40, kGreen},
        {"and scaled by it", 60 + 18, 40, kBlue},
        {"but no further", 60 + 22, 40, kBlack},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(Near(shot.At(p.x, p.y), p.want)) << p.what << ": " << Str(shot.At(p.x, p.y));
}

TEST_F(UiRenderTest, CameraCanvasIsDrawnThroughItsCameraAndOverlaysOnTop) {
    Object& camObj = scene().CreateObject("cam");
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.viewport = {0.5f, 0, 0.5f, 1};
    Object& world = MakeCanvas("world");
    auto& wc = *world.GetComponent<engine::Canvas>();
    wc.renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
    wc.camera = &cam;
    // Stretched over the whole canvas: exactly the camera's viewport.
    Object& fill = scene().CreateObject("fill", &world);
    auto& rt = fill.AddComponent<engine::RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    fill.AddComponent<engine::Image>().color = {0, 0, 1, 1};
    // The overlay, created first, still draws over it.
    AddImage({400, 0}, {80, 80}, {1, 0, 0, 1});

    auto shot = Snap();
    EXPECT_TRUE(Near(shot.At(200, 90), kBlue)) << Str(shot.At(200, 90));
    EXPECT_TRUE(Near(shot.At(318, 170), kBlue)) << "up to the viewport's corner";
    EXPECT_TRUE(Near(shot.At(150, 90), kBlack)) << "nothing left of the viewport";
    EXPECT_TRUE(Near(shot.At(260, 90), kRed)) << "overlay on top: " << Str(shot.At(260, 90));
}

TEST_F(UiRenderTest, LabelsAreWrittenInsideTheirRectanglesAsAligned) {
    struct Case {
        engine::Label::Align align;
        float minMean, maxMean;  // where the ink's centre falls, in the rectangle's width (0..1)
    } cases[] = {
        {engine::Label::Align::Left, 0.0f, 0.3f},
        {engine::Label::Align::Center, 0.4f, 0.6f},
        {engine::Label::Align::Right, 0.7f, 1.0f},
    };
    // The rows sit at 240, 0 and -240 units, which are the screen heights 150, 90 and 30. Their
    // 40-pixel bands do not overlap, so each can be measured alone.
    float y = 240;
    for (const auto& c : cases) {
        AddLabel({0, y}, {1000, 160}, "Hi", 120).align = c.align;
        y -= 240;
    }
    auto shot = Snap();
    // Each rectangle is 250 pixels wide (35..285) and 40 high.
    int row = 0;
    for (const auto& c : cases) {
        // Repeats the layout's y in pixels: row 0 gives 90 + 240/4 = 150, row 2 gives 90 - 240/4 =
        // 30. The increment happens here, so the messages below count rows from 1.
        int cy = 90 + (240 - 240 * row++) / 4;
        Ink ink = InkIn(shot, 35, cy - 20, 285, cy + 20);
        EXPECT_GT(ink.count, 40) << "row " << row;
        // Turns the mean column into a fraction of the rectangle's width: a mean of 160 gives (160
        // - 35) / 250 = 0.5, dead centre.
        float at = (ink.meanX - 35) / 250.f;
        EXPECT_GE(at, c.minMean) << "row " << row;
        EXPECT_LE(at, c.maxMean) << "row " << row;
    }
    EXPECT_EQ(InkIn(shot, 0, 0, 30, 180).count, 0) << "nothing outside the rectangles";
}

TEST_F(UiRenderTest, RichTextTagsAndBoldChangeTheInk) {
    AddLabel({0, 240}, {1200, 160}, "Mmmm");
    auto& bold = AddLabel({0, 0}, {1200, 160}, "Mmmm");
    bold.bold = true;
    auto& tags = AddLabel({0, -240}, {1200, 160}, "<b>Mm</b><color=#ff0000>mm</color>");
    tags.richText = true;
    auto shot = Snap();
    auto band = [&](int cy) { return InkIn(shot, 0, cy - 20, 320, cy + 20); };
    Ink p = band(150), b = band(90);
    // Asks for over a tenth more ink than the plain row: with 200 plain pixels, bold needs more
    // than 220.
    EXPECT_GT(b.count, p.count * 11 / 10) << "bold is heavier: " << b.count << " vs " << p.count;

    // The tagged row: white bold on the left, red on the right.
    int redRight = 0, redLeft = 0;
    for (int yy = 10; yy < 50; ++yy)
        for (int x = 0; x < 320; ++x) {
            Rgba c = shot.At(x, yy);
            // Grey pixels on the edges of white glyphs have equal channels, so they cannot pass
            // both limits and be taken for red.
            if (c.r > 150 && c.g < 80) (x > 160 ? redRight : redLeft)++;
        }
    EXPECT_GT(redRight, 20);
    EXPECT_EQ(redLeft, 0);
    // InkIn wants all three channels bright, so red glyphs cannot make up this count.
    EXPECT_GT(InkIn(shot, 0, 10, 160, 50).count, 20) << "the bold part is white";
}

TEST_F(UiRenderTest, OutlineDarkensTheEdgesOfWhiteTextOnWhite) {
    // White text on a white backdrop leaves nothing dark except an outline, so every dark pixel
    // counted below comes from one.
    AddImage({0, 0}, {1280, 720}, engine::Color::White());
    AddLabel({0, 160}, {1200, 200}, "Outlined").outline = 4;
    AddLabel({0, -160}, {1200, 200}, "Plain");
    auto shot = Snap();
    auto dark = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kW; ++x) n += shot.At(x, y).r < 100 ? 1 : 0;
        return n;
    };
    // The outlined label is centred on 90 + 160/4 = 130 and the plain one on 50; each band takes
    // 20 rows either side.
    EXPECT_GT(dark(110, 150), 60);
    EXPECT_EQ(dark(30, 70), 0);
}

TEST_F(UiRenderTest, LabelTextureIsMadeOnceAndKeptThroughFadesUntilTheTextChanges) {
    auto& l = AddLabel({0, 0}, {800, 200}, "Manche 1");
    Step(1);
    // Taken after the first frame has made the texture, so the comparisons below count only what
    // later frames add.
    const auto made = sdl().textsMade();
    for (int i = 0; i < 10; ++i) {
        l.color.a = 1.f - 0.05f * static_cast<float>(i);
        Step(1);
    }
    EXPECT_EQ(sdl().textsMade(), made) << "a fade or a redraw reuses the texture";
    l.SetText("GO!");
    Step(1);
    EXPECT_EQ(sdl().textsMade(), made + 1);
    auto shot = Save();
    // The last pass of the loop left alpha at 0.55, so white over black peaks near 140. The lower
    // level of 80 keeps softened glyph edges in the count.
    EXPECT_GT(InkIn(shot, 60, 65, 260, 115, 80).count, 40) << "the new text is on screen";
}

}  // namespace

// A frame drawn on an empty cache makes its pictures and texts ahead, on other threads: what it
// draws must be what the same frame draws when everything is made where it is drawn.
TEST_F(UiRenderTest, AFrameMadeAheadIsTheFrameMadeWhereDrawn) {
    std::vector<std::pair<int, int>> painted;
    auto twoTone = engine.sprites().Register(Solid("two-tone", kGreen, kBlue, 255, false, &painted));
    auto soft = engine.sprites().Register(Solid("soft", kRed, kWhite, 160, false, &painted));
    auto opaque = engine.sprites().Register(Solid("opaque", kBlue, kRed, 255, true, &painted));
    AddImage({-400, 200}, {400, 300}, engine::Color::White(), twoTone);
    AddImage({-400, 200}, {400, 300}, {1, 1, 1, 0.5f}, twoTone);  // the same picture, drawn again faded
    AddImage({0, 200}, {240, 240}, {1, 0.5f, 0.5f, 1}, soft).object().SetLocalRotation(30);
    AddImage({400, 200}, {300, 200}, engine::Color::White(), opaque);
    AddImage({400, -200}, {120, 120}, {0, 1, 0, 1});
    AddLabel({0, -100}, {1200, 160}, "Outlined").outline = 4;
    auto& rich = AddLabel({0, -260}, {1200, 160}, "<b>Mm</b><color=#ff0000>mm</color> wrapped words", 60);
    rich.richText = true;
    // A picture alone first, drawn while everything else is hidden: the cache is no longer empty,
    // and the frame after it makes its own pictures and texts as it draws them.
    Object& others = *canvas;
    Object& primerCanvas = MakeCanvas("primer");
    auto& primer = AddRect(primerCanvas, {0, 0}, {50, 50}).AddComponent<engine::Image>();
    primer.sprite = opaque;
    others.SetActive(false);
    Snap();
    primerCanvas.SetActive(false);
    others.SetActive(true);
    const Shot inPlace = Snap();
    const auto pictures = sdl().picturesMade(), texts = sdl().textsMade();

    sdl().DropTextures();
    painted.clear();
    const Shot ahead = Snap();
    EXPECT_EQ(sdl().picturesMade(), pictures * 2 - 1) << "the same pictures made again, less the primer";
    EXPECT_EQ(sdl().textsMade(), texts * 2);
    ASSERT_EQ(ahead.rgba.size(), inPlace.rgba.size());
    EXPECT_TRUE(ahead.rgba == inPlace.rgba) << "the frame made ahead differs from the one made in place";
    std::sort(painted.begin(), painted.end());
    EXPECT_TRUE(std::adjacent_find(painted.begin(), painted.end()) == painted.end())
        << "a picture made ahead was painted again where drawn";
    EXPECT_EQ(painted.size(), 3u);
}

// A first frame kept on disk: the next start reads its pictures and texts instead of making them
// and draws the same; a picture whose file went bad is painted again.
TEST_F(UiRenderTest, AFirstFrameReadsThePicturesTheLastOneKept) {
#ifdef _WIN32
    GTEST_SKIP() << "nothing is kept between runs on Windows: it has no cache folder of the game's yet";
#else
    testing_support::TempDir dir;
    std::vector<std::pair<int, int>> painted;
    auto soft = engine.sprites().Register(Solid("soft", kRed, kWhite, 160, false, &painted));
    auto opaque = engine.sprites().Register(Solid("opaque", kBlue, kRed, 255, true, &painted));
    AddImage({-300, 100}, {400, 300}, engine::Color::White(), soft);
    AddImage({300, 100}, {300, 200}, engine::Color::White(), opaque);
    AddLabel({0, -250}, {1200, 160}, "Kept").outline = 4;
    Restart(dir.path());
    const Shot painting = Snap();
    ASSERT_EQ(painted.size(), 2u);
    auto kept = [&](std::string_view prefix) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with(prefix)) return e.path();
        return std::filesystem::path();
    };
    const std::filesystem::path text = kept("text"), picture = kept("opaque"), damaged = kept("soft");
    ASSERT_FALSE(text.empty() || picture.empty() || damaged.empty()) << "not all of the first frame was kept";

    Restart(dir.path());
    painted.clear();
    EXPECT_TRUE(Snap().rgba == painting.rgba) << "read back, the frame differs";
    EXPECT_TRUE(painted.empty()) << "a kept picture was painted again";

    // Only a start's first frame is kept: not the frames after a resize, one set per size.
    const std::filesystem::path aside = dir.path().string() + ".aside";
    std::filesystem::rename(dir.path(), aside);
    sdl().DropTextures();
    Snap();
    EXPECT_FALSE(std::filesystem::exists(dir.path())) << "a later frame kept its pictures";
    std::filesystem::rename(aside, dir.path());

    // The text is read back too: swapped for another kept file, that file is what shows.
    const std::filesystem::path textAside = text.string() + ".aside";
    std::filesystem::rename(text, textAside);
    std::filesystem::copy_file(picture, text);
    Restart(dir.path());
    EXPECT_FALSE(Snap().rgba == painting.rgba) << "the text was not read from its file";
    std::filesystem::remove(text);
    std::filesystem::rename(textAside, text);

    std::filesystem::resize_file(damaged, 20);
    Restart(dir.path());
    painted.clear();
    EXPECT_TRUE(Snap().rgba == painting.rgba);
    EXPECT_EQ(painted.size(), 1u) << "only the damaged picture is painted again";
#endif
}

// With a painting budget, a frame that has spent it leaves the pictures still to make to the
// frames after it, at least one a frame, and the screen ends up as it would have been at once.
TEST_F(UiRenderTest, PicturesOverAFramesBudgetComeOnTheFramesAfter) {
    std::vector<std::pair<int, int>> painted;
    auto a = engine.sprites().Register(Solid("a", kRed, kWhite, 255, true, &painted));
    auto b = engine.sprites().Register(Solid("b", kBlue, kRed, 255, true, &painted));
    auto c = engine.sprites().Register(Solid("c", kGreen, kBlue, 160, false, &painted));
    AddImage({-400, 0}, {300, 300}, engine::Color::White(), a);
    AddImage({0, 0}, {300, 300}, engine::Color::White(), b);
    AddImage({400, 0}, {300, 300}, engine::Color::White(), c);
    AddImage({400, -200}, {100, 100}, engine::Color::White(), a);  // another size of one made
    const Shot atOnce = Snap();
    ASSERT_EQ(painted.size(), 4u);

    // Drawn again on a cache that is not empty, so that the frame is not one made ahead.
    sdl().DropTextures();
    Object& others = *canvas;
    Object& primerCanvas = MakeCanvas("primer");
    AddRect(primerCanvas, {0, 0}, {50, 50}).AddComponent<engine::Image>().sprite = b;
    others.SetActive(false);
    Snap();
    primerCanvas.SetActive(false);
    others.SetActive(true);
    painted.clear();
    sdl().SetPaintBudget(1e-9);  // spent by any picture at all
    std::vector<size_t> perFrame;
    Shot last;
    for (int frame = 0; frame < 6; ++frame) {
        const size_t before = painted.size();
        last = Snap(0);
        perFrame.push_back(painted.size() - before);
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{1, 1, 1, 1, 0, 0}));
    EXPECT_TRUE(last.rgba == atOnce.rgba) << "once all are made, the screen is the same";
}
