/*
 * Lays out the rules card of one game mode from a constant table: a title, three lines of picture
 * and text, and an optional line about pads and keys. Of picks the table entry and BuildCard turns
 * it into UI objects. Every measure comes from the card's size and the text size, so one layout
 * serves large and small cards.
 */
#include "scenes/rule_card.h"

#include "assets/names.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game::rules {
namespace {

namespace names = assets::names;

// Short enough for two lines at the sizes the cards use, on a 4:3 screen too.
constexpr Mode kModes[3] = {
    {"Bousculade : 5 points pour gagner",
     {{{names::kRuleSpin,
        "Votre pion tourne sur lui-même. Maintenez le joystick : il fonce là où il regarde."},
       {names::kRuleDash,
        "Le joystick ne dirige pas. Lâchez-le loin du centre : ruée de ce côté (éclair doré : prête)."},
       {names::kRuleWater, "Poussez les autres à l'eau : le dernier sur l'arène marque 1 point."}}},
     "Manette : maintenez A pour foncer, visez au stick, lâchez A pour la ruée. Clavier : de même avec "
     "la touche d'action et les directions."},
    {"Traces : 5 points pour gagner",
     {{{names::kRuleSteer, "Votre pion avance tout seul : le joystick choisit sa direction."},
       {names::kRuleTrail, "Il laisse une trace : qui la touche, vous compris, est éliminé."},
       {names::kWinnerMark, "Le dernier encore en jeu marque 1 point."}}},
     "Manette : le stick dirige à lui seul. Clavier : les touches de direction."},
    {"Drapeau : 5 points pour gagner",
     {{{names::kRuleSteer, "Votre pion avance tout seul : le joystick choisit sa direction."},
       {names::kRuleCarry, "Portez le drapeau : 0,6 point par seconde, mais plus gros et plus lent."},
       {names::kRuleSteal, "Percutez le porteur pour le lui voler. Tombé à l'eau : retour en 2 s."}}},
     "Manette : le stick dirige à lui seul. Clavier : les touches de direction."},
};

constexpr engine::Color kTitle{1.0f, 0.86f, 0.35f, 1};
constexpr engine::Color kText{0.96f, 0.96f, 0.98f, 1};

}  // namespace

const Mode* Of(int mode) {
    // The range is checked before indexing: mode 1 gives kModes[0], mode 3 gives kModes[2], 0 or 4
    // gives null. The result points into the constant table, so callers must not free it.
    return mode >= 1 && mode <= 3 ? &kModes[mode - 1] : nullptr;
}

engine::Object& BuildCard(engine::Object& parent, const std::string& name, int mode, ui::Anchor at,
                          engine::Vec2 position, engine::Vec2 size, float textSize, bool devices) {
    engine::Scene& scene = parent.scene();
    engine::Object& card = ui::Rect(parent, name, at, position, size);
    ui::Image(card, "Panel", ui::Anchor::Stretch(), {}, {}, ui::Art(scene, names::kPanel)).raycastTarget =
        false;
    const Mode* m = Of(mode);
    // An unknown mode still returns a usable card, with the panel alone.
    if (!m) return card;

    const float pad = size.y * 0.05f;
    const float titleH = textSize * 1.5f;
    // Anchored to the top edge, so y goes down from there: the title's upper edge lies one pad
    // below the card's.
    engine::Label& title = ui::Label(card, "Title", ui::Anchor::At(0.5f, 1), {0, -pad - titleH * 0.5f},
                                     {size.x - 2 * pad, titleH}, m->title, textSize * 1.05f, kTitle);
    title.outline = 2;
    const float devicesH = devices ? textSize * 2.0f : 0.0f;
    // The three lines share what is left. A 600x300 card with text size 20 has pad 15 and title
    // 30, so each line gets (300 - 30 - 30) / 3 = 80, or about 66.7 when 40 go to the devices
    // line.
    const float lineH = (size.y - 2 * pad - titleH - devicesH) / 3.0f;
    const float pic = lineH * 0.92f;
    for (int i = 0; i < 3; ++i) {
        const Line& line = m->lines[static_cast<size_t>(i)];
        // Measured from the card's centre, upwards. In that example without devices the rows sit
        // at 65, -15 and -95, and the last one ends one pad above the bottom.
        const float y = size.y * 0.5f - pad - titleH - lineH * (static_cast<float>(i) + 0.5f);
        engine::Object& row = ui::Rect(card, "Line" + std::to_string(i + 1), ui::Anchor::Centre(), {0, y},
                                       {size.x - 2 * pad, lineH});
        engine::Image& img = ui::Image(row, "Picture", ui::Anchor::At(0, 0.5f), {pic * 0.5f, 0}, {pic, pic},
                                       ui::Art(scene, line.picture));
        img.raycastTarget = false;
        img.preserveAspect = true;
        // The text takes the row's width less the picture and one pad between them, so its right
        // end meets the row's.
        const float textW = size.x - 2 * pad - pic - pad;
        engine::Label& words = ui::Label(row, "Text", ui::Anchor::At(0, 0.5f), {pic + pad + textW * 0.5f, 0},
                                         {textW, lineH}, line.text, textSize, kText, false);
        words.align = engine::Label::Align::Left;
        // ui::Label turns rich text on; here the wording is shown as written.
        words.richText = false;
    }
    if (devices) {
        engine::Label& how =
            ui::Label(card, "Devices", ui::Anchor::At(0.5f, 0), {0, pad + devicesH * 0.5f},
                      {size.x - 2 * pad, devicesH}, m->devices, textSize * 0.8f, kTitle, false);
        how.richText = false;
    }
    return card;
}

}  // namespace game::rules
