#include "scenes/gallery_scene.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/names.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/ui_builder.h"

namespace game {
namespace {

namespace names = assets::names;
using engine::Vec2;

// Neutral and mid-dark, so that white discs and ink outlines both stand out.
constexpr engine::Color kBackground{0.23f, 0.24f, 0.26f, 1};
// A shade lighter behind each picture: shows where its rectangle ends and how much it fills.
constexpr engine::Color kBackdrop{0.29f, 0.30f, 0.32f, 1};
constexpr engine::Color kLabelColor{0.78f, 0.80f, 0.83f, 1};
constexpr engine::Color kHeadingColor{0.96f, 0.96f, 0.97f, 1};

// Reference sizes in canvas units; the whole sheet is then scaled to fit the canvas.
constexpr float kMargin = 14;
constexpr float kCellGap = 14;
constexpr float kGroupGap = 34;
constexpr float kRowGap = 8;
constexpr float kLabelFont = 15;
constexpr float kLabelGap = 2;
constexpr float kLineHeight = 18;
constexpr float kHeadingFont = 16;
constexpr float kHeadingHeight = 21;
// Width of one character in ems, rounded up: a name must never run into the next cell.
constexpr float kCharWidth = 0.62f;

struct Item {
    std::string_view name;
    std::string_view overlay;  // drawn over it, as in play
};

struct Group {
    std::string_view title;  // empty: continues the group above
    std::vector<Item> items;
};

struct Row {
    float pictureHeight;
    std::vector<Group> groups;
    float minCellWidth = 0;  // rows of one kind line up in columns
};

// Sheet coordinates: canvas units from the sheet's top-left corner, y down.
struct Cell {
    Item item;
    engine::Rect box;  // picture and label
    engine::Rect picture;
    std::string label;
    int lines = 1;
};

struct Heading {
    std::string_view text;
    engine::Rect box;
};

struct Sheet {
    Vec2 size;
    std::vector<Cell> cells;
    std::vector<Heading> headings;
};

template <class Names>
std::vector<Item> Items(const Names& list) {
    std::vector<Item> out;
    for (std::string_view n : list) out.push_back({n, {}});
    return out;
}

float TextWidth(std::string_view line, float fontSize) {
    return static_cast<float>(line.size()) * fontSize * kCharWidth;
}

std::vector<Row> Rows(const engine::SpriteLibrary& sprites) {
    using namespace names;
    float previewWidth = 0;
    for (const auto* frames : {&kModePush, &kModeTrail, &kModeFlag})
        for (std::string_view n : *frames) previewWidth = std::max(previewWidth, TextWidth(n, kLabelFont));
    std::vector<Row> rows = {
        {86, {{"Skins", Items(kSkins)}}},
        {76,
         {{"Arena", Items(std::array{kArenaFloor, kWater, kObstacle, kFlag, kCircle, kWhite})},
          {"Controls", Items(std::array{kJoystickRing, kJoystickKnob, kDashReady, kDashCooling})}}},
        {60,
         {{"Buttons and icons",
           {{kBtnPause, {}},
            {kBtnResume, {}},
            {kBtnRestart, {}},
            {kBtnMenu, {}},
            {kBtnMusic, kBarOff},
            {kBtnSound, kBarOff},
            {kBtnPlay, {}},
            {kBtnOptions, {}},
            {kBtnQuit, {}},
            {kBtnClose, {}},
            {kBtnBack, {}},
            {kBtnStart, {}},
            {kBtnSeat, {}},
            {kBtnOk, {}},
            {kBtnAd, {}},
            {kBtnHelp, {}}}}}},
        {96,
         {{"Panels and front-end art", Items(std::array{kPanel, kBanner, kWinnerMark, kPlayerCircle,
                                                        kTitleArt, kFrameHighlight, kModeCard})}}},
        {60,
         {{"How to play", Items(std::array{kRuleSpin, kRuleDash, kRuleWater, kRuleSteer, kRuleTrail,
                                           kRuleCarry, kRuleSteal})}}},
        {60, {{"Mode previews, 8 frames each", Items(kModePush)}}, previewWidth},
        {60, {{"", Items(kModeTrail)}}, previewWidth},
        {60, {{"", Items(kModeFlag)}}, previewWidth},
    };

    // A name the library lacks has nothing to show; a picture no group names still gets a cell.
    std::set<std::string_view> placed;
    for (Row& row : rows)
        for (Group& group : row.groups) {
            std::erase_if(group.items, [&](const Item& it) { return !sprites.Find(it.name).valid(); });
            for (Item& it : group.items) {
                if (!sprites.Find(it.overlay).valid()) it.overlay = {};
                placed.insert(it.name);
                if (!it.overlay.empty()) placed.insert(it.overlay);
            }
        }
    Group others{"Others", {}};
    for (size_t id = 1; id <= sprites.size(); ++id) {
        const std::string& name = sprites.Get(engine::Sprite{static_cast<uint16_t>(id)})->name;
        if (!placed.contains(name)) others.items.push_back({name, {}});
    }
    if (!others.items.empty()) rows.push_back({60, {std::move(others)}});

    for (Row& row : rows) std::erase_if(row.groups, [](const Group& g) { return g.items.empty(); });
    std::erase_if(rows, [](const Row& r) { return r.groups.empty(); });
    return rows;
}

// Lays the rows out at reference size.
Sheet LayOut(const engine::SpriteLibrary& sprites, const std::vector<Row>& rows) {
    Sheet sheet;
    float y = kMargin, width = 0;
    for (const Row& row : rows) {
        const bool titled = std::any_of(row.groups.begin(), row.groups.end(),
                                        [](const Group& g) { return !g.title.empty(); });
        const float top = y + (titled ? kHeadingHeight : 0);
        const float h = row.pictureHeight;
        float x = kMargin, bottom = top;
        for (size_t g = 0; g < row.groups.size(); ++g) {
            const Group& group = row.groups[g];
            if (g > 0) x += kGroupGap;
            const float groupLeft = x;
            for (size_t i = 0; i < group.items.size(); ++i) {
                const Item& item = group.items[i];
                if (i > 0) x += kCellGap;
                const engine::SpriteInfo& info = *sprites.Get(sprites.Find(item.name));
                const float pw = h * info.aspect.x / info.aspect.y;
                Cell cell{item, {}, {}, std::string(item.name), 1};
                float labelWidth = TextWidth(item.name, kLabelFont);
                if (!item.overlay.empty()) {
                    const std::string second = "+ " + std::string(item.overlay);
                    cell.label += "\n" + second;
                    cell.lines = 2;
                    labelWidth = std::max(labelWidth, TextWidth(second, kLabelFont));
                }
                const float cw = std::max({pw, labelWidth, row.minCellWidth});
                const float ch = h + kLabelGap + kLineHeight * static_cast<float>(cell.lines);
                cell.box = {x, top, cw, ch};
                cell.picture = {x + (cw - pw) * 0.5f, top, pw, h};
                sheet.cells.push_back(std::move(cell));
                x += cw;
                bottom = std::max(bottom, top + ch);
            }
            if (!group.title.empty()) {
                const float tw = TextWidth(group.title, kHeadingFont);
                sheet.headings.push_back({group.title, {groupLeft, y, tw, kHeadingHeight}});
                x = std::max(x, groupLeft + tw);
            }
        }
        width = std::max(width, x + kMargin);
        y = bottom + kRowGap;
    }
    sheet.size = {width, y - kRowGap + kMargin};
    return sheet;
}

engine::Rect Scaled(engine::Rect r, float s) {
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

// A rectangle of the sheet, as a child anchored at the sheet's top-left corner.
engine::Object& Place(engine::Object& sheet, const std::string& name, engine::Rect r) {
    return ui::Rect(sheet, name, ui::Anchor::At(0, 1), {r.x, -r.y}, {r.w, r.h}, {0, 1});
}

}  // namespace

void BuildGalleryScene(engine::Scene& scene) {
    const engine::SpriteLibrary& sprites = scene.engine().sprites();

    engine::Object& canvas = ui::Canvas(scene, "Gallery", 0);
    ui::Image(canvas, "Background", ui::Anchor::Stretch(), {}, {}, {}, kBackground).raycastTarget = false;

    Sheet sheet = LayOut(sprites, Rows(sprites));
    const Vec2 area = canvas.GetComponent<engine::RectTransform>()->size();
    const float s = std::min(area.x / sheet.size.x, area.y / sheet.size.y);
    engine::Object& root = ui::Rect(canvas, "Sheet", ui::Anchor::Centre(), {}, sheet.size * s);

    for (const Heading& heading : sheet.headings) {
        const engine::Rect r = Scaled(heading.box, s);
        auto& label =
            ui::Label(Place(root, "Heading " + std::string(heading.text), r), "Text", ui::Anchor::Stretch(),
                      {}, {}, std::string(heading.text), kHeadingFont * s, kHeadingColor, true);
        label.align = engine::Label::Align::Left;
        label.richText = false;
    }

    for (const Cell& cell : sheet.cells) {
        const engine::Rect box = Scaled(cell.box, s), pic = Scaled(cell.picture, s);
        engine::Object& o = Place(root, std::string(cell.item.name), box);
        // Picture and label relative to the cell's top-left corner.
        const engine::Rect local{pic.x - box.x, pic.y - box.y, pic.w, pic.h};
        ui::Image(o, "Backdrop", ui::Anchor::At(0, 1), {local.x + local.w * 0.5f, -local.y - local.h * 0.5f},
                  {local.w, local.h}, {}, kBackdrop)
            .raycastTarget = false;
        engine::Image& picture = ui::Image(o, "Picture", ui::Anchor::At(0, 1),
                                           {local.x + local.w * 0.5f, -local.y - local.h * 0.5f},
                                           {local.w, local.h}, sprites.Find(cell.item.name));
        if (!cell.item.overlay.empty())
            ui::Image(picture.object(), std::string(cell.item.overlay), ui::Anchor::Stretch(), {}, {},
                      sprites.Find(cell.item.overlay));

        const float labelHeight = kLineHeight * static_cast<float>(cell.lines) * s;
        auto& label = ui::Label(o, "Label", ui::Anchor::At(0.5f, 0), {0, labelHeight * 0.5f},
                                {box.w, labelHeight}, cell.label, kLabelFont * s, kLabelColor, false);
        label.richText = false;
    }
}

}  // namespace game
