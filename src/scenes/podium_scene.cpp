/*
 * Builds the podium screen: cameras over drifting water, two sounds, a canvas with four columns, a
 * panel of three text lines and a button back. The Podium script is created before the widgets, so
 * each one can be stored in it by pointer as it is made. Columns start switched off and their
 * texts empty, so they show nothing until they are filled and switched on. The scene keeps no
 * state of its own: what changes later goes through the script's pointers.
 */
#include "scenes/podium_scene.h"

#include <string>

#include "assets/assets.h"
#include "assets/names.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_builder.h"
#include "scripts/frontend/podium.h"
#include "scripts/match/match_facts.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
namespace names = assets::names;
using ui::Anchor;

// Canvas units of the 1280x720 layout; the four columns and the figures fit a 4:3 screen (960 wide).
constexpr Vec2 kWaterDrift{0.1f, 0.3f};
constexpr float kColumnWidth = 196;
constexpr float kGroundY = -30;  // where the blocks stand
constexpr float kSkinSize = 96;
constexpr Vec2 kPanel{940, 124};
constexpr float kPanelY = -197;
constexpr float kFigureStep = 37;
constexpr Color kText{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.86f, 0.35f, 1};

}  // namespace

void BuildPodiumScene(engine::Scene& scene) {
    parts::MainAndSurround(scene, {0, 0}, 5.0f);
    parts::Water(scene, kWaterDrift);
    Object& music = parts::Sound(scene, "PodiumMusic", "music_menu", true);
    // A music object loops while it is on, so it is switched off here to stay silent until
    // something activates it.
    music.SetActive(false);
    Object& click = parts::Sound(scene, "Click", "click", false);

    Object& canvas = ui::Canvas(scene, "Podium", 0);
    Object& controller = scene.CreateObject("PodiumController");
    auto& podium = controller.AddScript<Podium>();
    podium.music = &music;
    podium.click = &click;
    // The pitch is 196 + 16 = 212; four columns at that pitch span 3 * 212 + 196 = 832 units,
    // within the 960 of a 4:3 screen.
    podium.columnSpacing = kColumnWidth + 16;
    // Skins are numbered from 1 and the arrays from 0: entry 0 holds skin 1, entry 9 holds skin
    // 10.
    for (int k = 0; k < 10; ++k) {
        podium.skinSprites[static_cast<size_t>(k)] = ui::Art(scene, names::Skin(k + 1));
        podium.skinColours[static_cast<size_t>(k)] = assets::SkinTrailColor(k + 1);
    }

    engine::Label& title =
        ui::Label(canvas, "Title", Anchor::Centre(), {0, 292}, {900, 80}, "La Coupe : le podium", 58, kGold);
    title.outline = 4;

    for (int c = 0; c < 4; ++c) {
        Podium::Column& col = podium.columns[static_cast<size_t>(c)];
        // A column's origin is its foot on the ground; the script stands its block and skin up.
        Object& root = ui::Rect(canvas, "Column" + std::to_string(c + 1), Anchor::Centre(), {0, kGroundY},
                                {kColumnWidth, 0}, {0.5f, 0});
        col.root = &root;
        // Children are measured up from the column's foot: a block 190 high centred at 95 stands
        // exactly on the ground.
        col.block = &ui::Image(root, "Block", Anchor::At(0.5f, 0), {0, 95}, {kColumnWidth, 190},
                               ui::Art(scene, names::kWhite));
        col.block->raycastTarget = false;
        // Centred at 250 and 96 high, the skin starts at 202, 12 above a full 190 block. It has no
        // sprite yet.
        col.skin = &ui::Image(root, "Skin", Anchor::At(0.5f, 0), {0, 250}, {kSkinSize, kSkinSize}, {});
        col.skin->raycastTarget = false;
        col.skin->preserveAspect = true;
        col.place =
            &ui::Label(root, "Place", Anchor::At(0.5f, 0), {0, 95}, {kColumnWidth, 50}, "", 40, kText);
        col.place->outline = 3;
        // Under the ground line, on the water: dark outlines keep them readable.
        col.name = &ui::Label(root, "Name", Anchor::At(0.5f, 0), {0, -22}, {kColumnWidth, 40}, "", 30, kText);
        col.name->outline = 3;
        col.wins =
            &ui::Label(root, "Wins", Anchor::At(0.5f, 0), {0, -48}, {kColumnWidth + 10, 28}, "", 22, kText);
        col.wins->outline = 3;
        // The lowest text ends 85 below the foot, at -115 on the canvas, which leaves 20 units
        // above the panel's top edge at -135.
        col.points = &ui::Label(root, "Points", Anchor::At(0.5f, 0), {0, -72}, {kColumnWidth + 10, 26}, "",
                                20, kText, false);
        col.points->outline = 3;
        root.SetActive(false);
    }

    ui::Image(canvas, "FiguresPanel", Anchor::Centre(), {0, kPanelY}, kPanel, ui::Art(scene, names::kPanel))
        .raycastTarget = false;
    for (int f = 0; f < 3; ++f) {
        // The three lines sit at -160, -197 and -234, so the middle one is centred on the panel.
        engine::Label& line = ui::Label(canvas, "Figure" + std::to_string(f + 1), Anchor::Centre(),
                                        {0, kPanelY + kFigureStep - kFigureStep * static_cast<float>(f)},
                                        {kPanel.x - 50, 34}, "", 24, kText, false);
        line.outline = 2;
        podium.figures[static_cast<size_t>(f)] = &line;
    }

    // The click handler holds a reference to the script, so the controller must live as long as
    // this button.
    engine::Button& back = ui::Button(canvas, "BackToModes", Anchor::At(0.5f, 0), {0, 48}, {340, 76},
                                      ui::Art(scene, names::kBtnStart), [&podium] { podium.Back(); });
    ui::Label(back.object(), "Label", Anchor::Stretch(), {}, {}, "Retour aux modes", 26, kText).outline = 3;
}

void RegisterPodiumScene(engine::Catalog& catalog) {
    catalog.RegisterScene(scenes::kPodium, BuildPodiumScene);
}

}  // namespace game
