// The gallery sheet: every picture once in its own labelled cell, cells apart and on screen at any
// screen shape, pictures at their own proportions, groups kept in their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/names.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/gallery_scene.h"
#include "support/scene_fixture.h"

namespace {

using engine::Object;
using engine::Rect;
namespace names = game::assets::names;

// Screen pixels, y up, of an object's rectangle (an overlay canvas draws world units as pixels).
Rect ScreenRect(const Object& o) {
    const Rect r = o.GetComponent<engine::RectTransform>()->rect();
    const engine::Vec2 a = o.TransformPoint({r.x, r.y}), b = o.TransformPoint({r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

constexpr float kTol = 0.01f;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x + kTol < b.x + b.w && b.x + kTol < a.x + a.w && a.y + kTol < b.y + b.h &&
           b.y + kTol < a.y + a.h;
}
bool Inside(const Rect& in, const Rect& out) {
    return in.x >= out.x - kTol && in.y >= out.y - kTol && in.x + in.w <= out.x + out.w + kTol &&
           in.y + in.h <= out.y + out.h + kTol;
}
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + ")";
}

// What the built sheet shows: each picture with its cell, and whatever is drawn over it.
struct Picture {
    std::string name;
    const Object* image;
    const Object* cell;  // the picture's parent: its box holds the picture and its label
};
struct Overlay {
    std::string name;
    std::string over;
    Rect rect, base;
};
struct Shown {
    std::vector<Picture> pictures;
    std::vector<Overlay> overlays;
    std::vector<const Object*> headings;  // labels outside every cell
};

class GallerySheet : public testing_support::SceneFixture {
public:
    void Build(int w, int h) {
        engine.SetScreenSize(w, h);
        engine.LoadEmptyScene("Gallery");
        game::BuildGalleryScene(scene());
        Step();
        shown = {};
        for (const Object* root : scene().roots()) Walk(*root, false);
    }

    std::string NameOf(engine::Sprite s) { return engine.sprites().Get(s)->name; }

    void Walk(const Object& o, bool inCell) {
        const auto* img = o.GetComponent<engine::Image>();
        if (img && img->sprite.valid()) {
            const auto* under = o.parent() ? o.parent()->GetComponent<engine::Image>() : nullptr;
            if (under && under->sprite.valid())
                shown.overlays.push_back(
                    {NameOf(img->sprite), NameOf(under->sprite), ScreenRect(o), ScreenRect(*o.parent())});
            else
                shown.pictures.push_back({NameOf(img->sprite), &o, o.parent()});
        }
        const bool cell =
            inCell || std::any_of(o.children().begin(), o.children().end(), [](const Object* c) {
                const auto* i = c->GetComponent<engine::Image>();
                return i && i->sprite.valid();
            });
        if (!cell && o.GetComponent<engine::Label>()) shown.headings.push_back(&o);
        for (const Object* c : o.children()) Walk(*c, cell);
    }

    const Picture* Find(std::string_view name) const {
        for (const Picture& p : shown.pictures)
            if (p.name == name) return &p;
        return nullptr;
    }

    Shown shown;
};

struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}, {720, 1280}};

std::string Trace(Screen s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

TEST_F(GallerySheet, ShowsEveryRegisteredPictureOnceWithTheOffBarOverMusicAndSound) {
    game::assets::RegisterAll(engine.sprites(), engine.sounds());
    // One the sheet has never heard of, wide enough to strain a row.
    engine.sprites().Register({"unlisted_strip", [](engine::Bitmap&) {}, {5, 1}, false});
    Build(1280, 720);

    std::map<std::string, int> count;
    for (const Picture& p : shown.pictures) ++count[p.name];
    for (size_t id = 1; id <= engine.sprites().size(); ++id) {
        const std::string name = NameOf(engine::Sprite{static_cast<uint16_t>(id)});
        EXPECT_EQ(count[name], name == names::kBarOff ? 0 : 1) << name;
    }
    EXPECT_EQ(shown.pictures.size(), engine.sprites().size() - 1);

    ASSERT_EQ(shown.overlays.size(), 2u);
    std::vector<std::string> bases;
    for (const Overlay& o : shown.overlays) {
        EXPECT_EQ(o.name, names::kBarOff);
        // As in play: the bar covers the button exactly.
        EXPECT_TRUE(Inside(o.rect, o.base) && Inside(o.base, o.rect))
            << Str(o.rect) << " over " << Str(o.base);
        bases.push_back(o.over);
    }
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases,
              (std::vector<std::string>{std::string(names::kBtnMusic), std::string(names::kBtnSound)}));
}

TEST_F(GallerySheet, CellsAndHeadingsStayApartOnScreenAtEveryShape) {
    game::assets::RegisterAll(engine.sprites(), engine.sounds());
    for (const Screen s : kScreens) {
        SCOPED_TRACE(Trace(s));
        Build(s.w, s.h);
        const Rect screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};

        std::vector<std::pair<std::string, Rect>> boxes;
        for (const Picture& p : shown.pictures) boxes.push_back({p.name, ScreenRect(*p.cell)});
        for (const Object* h : shown.headings)
            boxes.push_back({"heading " + h->GetComponent<engine::Label>()->text(), ScreenRect(*h)});
        ASSERT_FALSE(shown.headings.empty());

        Rect span = boxes.front().second;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const auto& [name, r] = boxes[i];
            EXPECT_TRUE(Inside(r, screen)) << name << " " << Str(r);
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(r, boxes[j].second))
                    << name << " " << Str(r) << " and " << boxes[j].first << " " << Str(boxes[j].second);
            const float x1 = std::max(span.x + span.w, r.x + r.w), y1 = std::max(span.y + span.h, r.y + r.h);
            span.x = std::min(span.x, r.x);
            span.y = std::min(span.y, r.y);
            span.w = x1 - span.x;
            span.h = y1 - span.y;
        }
        // Scaled to the screen, not left at some fixed size: the sheet reaches across one way or the other.
        EXPECT_GT(std::max(span.w / screen.w, span.h / screen.h), 0.9f) << Str(span);
    }
}

TEST_F(GallerySheet, EachCellHoldsItsPictureAtItsOwnProportionsAndItsNameBelow) {
    game::assets::RegisterAll(engine.sprites(), engine.sounds());
    for (const Screen s : {kScreens[0], kScreens[2]}) {
        SCOPED_TRACE(Trace(s));
        Build(s.w, s.h);
        for (const Picture& p : shown.pictures) {
            SCOPED_TRACE(p.name);
            const Rect cell = ScreenRect(*p.cell), pic = ScreenRect(*p.image);
            EXPECT_TRUE(Inside(pic, cell)) << Str(pic) << " in " << Str(cell);
            const engine::Vec2 aspect = engine.sprites().Get(engine.sprites().Find(p.name))->aspect;
            EXPECT_NEAR(pic.w / pic.h, aspect.x / aspect.y, 0.01f * aspect.x / aspect.y);

            const engine::Label* label = nullptr;
            for (const Object* c : p.cell->children())
                if (const auto* l = c->GetComponent<engine::Label>()) label = l;
            ASSERT_NE(label, nullptr);
            const Rect lr = ScreenRect(label->object());
            EXPECT_TRUE(Inside(lr, cell)) << Str(lr) << " in " << Str(cell);
            EXPECT_LE(lr.y + lr.h, pic.y + kTol) << "the name sits under the picture";
            const std::string first = label->text().substr(0, label->text().find('\n'));
            EXPECT_EQ(first, p.name);
        }
        for (auto base : {names::kBtnMusic, names::kBtnSound}) {
            const Object* cell = Find(base)->cell;
            for (const Object* c : cell->children()) {
                if (const auto* l = c->GetComponent<engine::Label>()) {
                    EXPECT_NE(l->text().find(names::kBarOff), std::string::npos) << l->text();
                }
            }
        }
    }
}

TEST_F(GallerySheet, SkinsAndEachPreviewRunLeftToRightInOneRowEach) {
    game::assets::RegisterAll(engine.sprites(), engine.sounds());
    Build(1280, 720);
    struct Run {
        const char* what;
        std::vector<std::string_view> names;
    };
    const Run runs[] = {
        {"skins", {names::kSkins.begin(), names::kSkins.end()}},
        {"push", {names::kModePush.begin(), names::kModePush.end()}},
        {"trail", {names::kModeTrail.begin(), names::kModeTrail.end()}},
        {"flag", {names::kModeFlag.begin(), names::kModeFlag.end()}},
    };
    std::vector<float> rowTops;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        std::vector<Rect> rects;
        for (auto n : run.names) {
            const Picture* p = Find(n);
            ASSERT_NE(p, nullptr) << n;
            rects.push_back(ScreenRect(*p->image));
        }
        for (size_t i = 1; i < rects.size(); ++i) {
            EXPECT_NEAR(rects[i].y, rects[0].y, kTol) << run.names[i];
            EXPECT_GT(rects[i].x, rects[i - 1].x + rects[i - 1].w) << run.names[i];
        }
        rowTops.push_back(rects[0].y + rects[0].h);
    }
    // Top to bottom in that order (y is up).
    EXPECT_TRUE(std::is_sorted(rowTops.rbegin(), rowTops.rend()));
    // The preview frames stand in columns, so that a frame can be compared with the ones above it.
    for (size_t i = 0; i < names::kModeFrames; ++i) {
        const Rect push = ScreenRect(*Find(names::kModePush[i])->image);
        for (auto* frames : {&names::kModeTrail, &names::kModeFlag})
            EXPECT_NEAR(ScreenRect(*Find((*frames)[i])->image).x, push.x, kTol) << (*frames)[i];
    }
}

}  // namespace
