#include "scenes/menu_scene.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/names.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/rule_card.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_builder.h"
#include "scripts/frontend/animated_image_ui.h"
#include "scripts/frontend/buttonplayerselected.h"
#include "scripts/frontend/camtest.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/resting_avatars.h"
#include "scripts/frontend/rules_panel.h"
#include "scripts/frontend/scrollingwater.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/frontend/sound_hint.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
namespace names = assets::names;
using ui::Anchor;

// ---- Tuning ----
// The camera starts at the title view, so the title shows on the first frame; the arena and the
// selection board sit where the camera glides to.
constexpr float kCamStartY = -3.63f;
// Half the height of the view, so at the start it covers y from -13.63 to 6.37. The arena, from
// -3.7 to 4.7, is entirely visible but sits above the middle.
constexpr float kCamStartSize = 10.0f;
constexpr float kBoardY = 0.5f;
constexpr float kArenaArtRadius = 4.2f;
constexpr Vec2 kWaterDrift{0.1f, 0.3f};

// Selection board, in canvas units of the 1280x720 layout (the overlay canvas maps them to pixels).
constexpr float kTokenSize = 92;
constexpr float kTokenRadius = 40;  // trigger radius
constexpr float kCircleSize = 170;
constexpr float kCircleRadius = 62;  // a token's centre must come this close to fill the slot
// Each circle sits in its player's corner (1 bottom-left, 2 bottom-right, 3 top-right, 4 top-left), so
// narrower screens (4:3 tablets) keep all four on screen.
constexpr std::array<Vec2, 4> kCircleCorner = {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
constexpr Vec2 kCircleInset{190, 160};
constexpr Color kText{1, 1, 1, 1};
constexpr Vec2 kRulesPanel{900, 440};  // fits a 4:3 screen (960 canvas units wide)
// Each circle's person-or-computer control, beside its name label towards the screen's side edge,
// in the circle's own frame (circles 3 and 4 are turned round). On a 4:3 screen it still clears the
// side edge.
constexpr float kSeatControlAside = 108;
constexpr float kSeatControlDown = -22;
constexpr Vec2 kSeatControlSize{144, 46};
constexpr float kSeatTextSize = 21;
// The top of the selection screen, between the two top circles (410 canvas units apart on a 4:3
// screen): the title on two lines, and under it the pads' and key sets' hint, one line per kind of
// device, just clear of the token plate.
constexpr Vec2 kBoardTitleAt{0, 247};
constexpr Vec2 kBoardTitleSize{380, 96};
constexpr Vec2 kJoinHintAt{0, 166};
constexpr Vec2 kJoinHintSize{400, 56};
constexpr float kJoinHintText = 17;
constexpr Vec2 kPlateSize{640, 270};
// Mode cards, and their names kept clear of the cards' edges.
constexpr Vec2 kModeCardSize{290, 330};
constexpr float kModeNameSize = 34;
// On a phone's small screen (720 units in 350 to 390 CSS px) a finger needs 44 CSS px and an eye
// 11: what is smaller elsewhere is made this big there.
constexpr float kPhoneControl = 86, kPhoneText = 22;
constexpr Vec2 kPhoneSeatControlSize{150, kPhoneControl};
constexpr float kPhoneSeatControlAside = 100;

void BuildWorld(engine::Scene& scene, std::array<Object*, 4>& resting) {
    parts::Water(scene, kWaterDrift);

    Object& floor = scene.CreateObject("Arena");
    floor.SetPosition({0, kBoardY, 0});
    auto& sr = floor.AddComponent<engine::SpriteRenderer>();
    sr.sprite = ui::Art(scene, names::kArenaFloor);
    sr.size = {kArenaArtRadius * 2, kArenaArtRadius * 2};
    sr.sortingOrder = -50;
    // Idle avatars resting on the arena, seen from afar on the title screen.
    for (int k = 0; k < 4; ++k) {
        Object& a = scene.CreateObject("Resting" + std::to_string(k + 1));
        Vec2 p = engine::UpFromAngle(45.0f + 90.0f * static_cast<float>(k)) * 2.2f;
        a.SetPosition({p.x, p.y + kBoardY, 0});
        a.SetRotation(225.0f + 90.0f * static_cast<float>(k));
        a.SetLocalScale({0.6f, 0.6f, 1});
        auto& asr = a.AddComponent<engine::SpriteRenderer>();
        asr.sprite = ui::Art(scene, names::Skin(k * 2 + 1));
        resting[static_cast<size_t>(k)] = &a;
    }
}

Object& Panel(Object& parent, const std::string& name, Vec2 size) {
    Object& root = ui::Rect(parent, name, Anchor::Stretch(), {}, {});
    ui::Image(root, "Shade", Anchor::Stretch(), {}, ui::kShadeBleed, {}, {0, 0, 0, 0.55f});
    ui::Image(root, "Panel", Anchor::Centre(), {}, size, ui::Art(parent.scene(), names::kPanel));
    return root;
}

engine::Label& Title(Object& parent, const std::string& text, Vec2 at, float size) {
    engine::Label& l =
        ui::Label(parent, "Title", Anchor::Centre(), at, {900, size * 1.4f}, text, size, kText);
    l.outline = 4;
    return l;
}

}  // namespace

void BuildMenuScene(engine::Scene& scene, const FrontEndSetup& setup) {
    parts::Cameras cams = parts::MainAndSurround(scene, {0, kCamStartY}, kCamStartSize);
    engine::Camera& cam = *cams.main;
    engine::Camera& cam2 = *cams.surround;
    std::array<Object*, 4> resting{};
    BuildWorld(scene, resting);

    Object& music = parts::Sound(scene, "MenuMusic", "music_menu", true);
    Object& click = parts::Sound(scene, "Click", "click", false);

    Object& canvas = ui::Canvas(scene, "FrontEnd", 0);
    Object& controller = scene.CreateObject("MenuController");
    auto& menu = controller.AddScript<Menu>();

    // ---- Title screen ----
    Object& s1 = ui::Rect(canvas, "Scene1", Anchor::Stretch(), {}, {});
    engine::Button& tapAnywhere =
        ui::Button(s1, "TapAnywhere", Anchor::Stretch(), {}, {}, {}, [&menu] { menu.changescene(2); });
    tapAnywhere.object().GetComponent<engine::Image>()->color = {0, 0, 0, 0};
    ui::Image(s1, "TitleArt", Anchor::Centre(), {0, 90}, {760, 340}, ui::Art(scene, names::kTitleArt))
        .raycastTarget = false;
    Title(s1, "Corner Clash", {0, 250}, 96).raycastTarget = false;
    ui::Image(s1, "TapBand", Anchor::Centre(), {0, -190}, {520, 84}, {}, {1, 1, 1, 0.85f}).raycastTarget =
        false;
    engine::Label& tap =
        ui::Label(s1, "Tap", Anchor::Centre(), {0, -190}, {520, 84}, "Touchez pour jouer", 46, {0, 0, 0, 0});
    ui::Button(s1, "Options", Anchor::At(1, 1), {-70, -70}, {100, 100}, ui::Art(scene, names::kBtnOptions),
               [&menu] { menu.OptionMen(1); });

    // Along the top edge, one line each: what the page around the game knows and the players should.
    std::vector<std::string> notes;
    if (!setup.settingsKept) notes.emplace_back("Réglages non conservés par ce navigateur");
    if (setup.homeScreenHint) notes.emplace_back("Plein écran : Partager, puis « Sur l’écran d’accueil »");
    for (size_t i = 0; i < notes.size(); ++i) {
        Object& note =
            ui::Rect(s1, "Note", Anchor::At(0.5f, 1), {0, -20 - 34 * static_cast<float>(i)}, {760, 32});
        ui::Image(note, "Band", Anchor::Stretch(), {}, {}, {}, {0, 0, 0, 0.55f}).raycastTarget = false;
        ui::Label(note, "Text", Anchor::Stretch(), {}, {}, notes[i], 22, kText).raycastTarget = false;
    }

    // First launch: sound and music are off until someone switches them on, so say so and point at
    // the options button.
    Object& soundHint = ui::Rect(s1, "SoundHint", Anchor::At(0.5f, 0), {0, 55}, {700, 64});
    ui::Image(soundHint, "Band", Anchor::Stretch(), {}, {}, {}, {0, 0, 0, 0.55f}).raycastTarget = false;
    engine::Image& muted = ui::Image(soundHint, "Muted", Anchor::At(0, 0.5f), {34, 0}, {50, 50},
                                     ui::Art(scene, names::kBtnSound));
    muted.raycastTarget = false;
    ui::Image(muted.object(), "Off", Anchor::Stretch(), {}, {}, ui::Art(scene, names::kBarOff))
        .raycastTarget = false;
    ui::Label(soundHint, "Text", Anchor::Centre(), {0, 0}, {620, 56},
              "Son et musique coupés : activez-les avec", 24, kText);
    ui::Image(soundHint, "Where", Anchor::At(1, 0.5f), {-34, 0}, {50, 50}, ui::Art(scene, names::kBtnOptions))
        .raycastTarget = false;
    soundHint.SetActive(false);
    auto& hintScript = controller.AddScript<SoundHint>();
    hintScript.hint = &soundHint;
    const auto& stored = scene.engine().prefs().values();
    hintScript.neverChosen = !stored.contains(keys::kSon.name) && !stored.contains(keys::kMusic.name);

    Object& options = Panel(s1, "OptionMenu", {560, 300});
    Title(options, "Options", {0, 90}, 54);
    engine::Button& musicBtn = ui::Button(options, "Music", Anchor::Centre(), {-120, -30}, {130, 130},
                                          ui::Art(scene, names::kBtnMusic), [&menu] { menu.OptionMen(2); });
    engine::Image& musicBar =
        ui::Image(musicBtn.object(), "Off", Anchor::Stretch(), {}, {}, ui::Art(scene, names::kBarOff));
    musicBar.raycastTarget = false;
    engine::Button& soundBtn = ui::Button(options, "Sound", Anchor::Centre(), {40, -30}, {130, 130},
                                          ui::Art(scene, names::kBtnSound), [&menu] { menu.OptionMen(3); });
    engine::Image& soundBar =
        ui::Image(soundBtn.object(), "Off", Anchor::Stretch(), {}, {}, ui::Art(scene, names::kBarOff));
    soundBar.raycastTarget = false;
    ui::Caption(musicBtn, "Musique");
    ui::Caption(soundBtn, "Sons");
    ui::Caption(ui::Button(options, "Close", Anchor::Centre(), {200, -30}, {100, 100},
                           ui::Art(scene, names::kBtnClose), [&menu] { menu.OptionMen(4); }),
                "Fermer");
    options.SetActive(false);
    s1.SetActive(false);  // shown once the camera stands at the title view

    Object& quit = Panel(s1, "QuitGameMenu", {560, 300});
    Title(quit, "Quitter le jeu ?", {0, 90}, 50);
    ui::Caption(ui::Button(quit, "Stay", Anchor::Centre(), {-100, -30}, {130, 130},
                           ui::Art(scene, names::kBtnBack), [&menu] { menu.QuitMenu(1); }),
                "Rester");
    ui::Caption(ui::Button(quit, "Quit", Anchor::Centre(), {100, -30}, {130, 130},
                           ui::Art(scene, names::kBtnQuit), [&menu] { menu.QuitMenu(2); }),
                "Quitter");
    quit.SetActive(false);

    // ---- Character selection ----
    Object& s2 = ui::Rect(canvas, "Scene2", Anchor::Stretch(), {}, {});
    Object& boardObj = scene.CreateObject("SelectionBoard");
    auto& board = boardObj.AddScript<SelectionPlayer>();
    engine::Label& hint = Title(s2, "Glissez un pion sur votre cercle", kBoardTitleAt, 34);
    hint.object().GetComponent<engine::RectTransform>()->SetSizeDelta(kBoardTitleSize);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        // Circles sit at the canvas's bottom-left origin plus their layout position, so their world
        // position is their screen position on a 1280x720 screen.
        engine::Image& circle = ui::Image(s2, "Circle" + std::to_string(i + 1),
                                          Anchor::At(kCircleCorner[k].x, kCircleCorner[k].y),
                                          Vec2{kCircleCorner[k].x < 0.5f ? kCircleInset.x : -kCircleInset.x,
                                               kCircleCorner[k].y < 0.5f ? kCircleInset.y : -kCircleInset.y},
                                          {kCircleSize, kCircleSize}, ui::Art(scene, names::kPlayerCircle),
                                          assets::SkinTrailColor(seats::kCircleSkin[k]));
        circle.raycastTarget = false;
        circle.object().SetTag(tags::kPlayer[k]);
        auto& cc = circle.object().AddComponent<engine::Collider>();
        cc.radius = kCircleRadius;
        cc.SetTrigger(true);
        engine::Label& pl = ui::Label(circle.object(), "Label", Anchor::At(0.5f, 0), {0, -22}, {200, 44},
                                      "J" + std::to_string(i + 1), 34, kText);
        pl.outline = 3;
        // Beside its circle's name, read the same way round: who plays there, a person or a computer.
        const float seatAside = setup.phone ? kPhoneSeatControlAside : kSeatControlAside;
        const engine::IntKey seatKey = seats::kSeatKey[k];
        const int level = seats::LevelOf(scene.engine().prefs().Get(seatKey));
        engine::Button& seat = ui::Button(
            circle.object(), "Seat" + std::to_string(i + 1), Anchor::At(0.5f, 0),
            {(i == 0 || i == 2) ? -seatAside : seatAside, kSeatControlDown},
            setup.phone ? kPhoneSeatControlSize : kSeatControlSize, ui::Art(scene, names::kBtnSeat), nullptr);
        engine::Label* seatText =
            &ui::Label(seat.object(), "SeatText" + std::to_string(i + 1), Anchor::Stretch(), {0, 2}, {},
                       seats::kSeatText[level], setup.phone ? kPhoneText : kSeatTextSize, kText);
        seat.AddListener([&scene, &click, seatKey, seatText] {
            auto& prefs = scene.engine().prefs();
            const int next = (seats::LevelOf(prefs.Get(seatKey)) + 1) % (seats::kLevels + 1);
            prefs.Set(seatKey, next);
            seatText->SetText(seats::kSeatText[next]);
            if (prefs.Get(keys::kSon) == 1) {
                click.SetActive(false);
                click.SetActive(true);
            }
        });
        seatText->outline = 2;
        if (i >= 2) circle.object().SetLocalRotation(180);
        engine::Button& slot =
            ui::Button(circle.object(), "Slot", Anchor::Centre(), {}, {10, 10}, {}, nullptr);
        slot.object().GetComponent<engine::Image>()->color = {0, 0, 0, 0};
        slot.object().GetComponent<engine::Image>()->raycastTarget = false;
        board.buttons[k] = &slot;
    }
    // How pads and the free key sets join, filled in while any of them waits.
    engine::Label& join =
        ui::Label(s2, "JoinHint", Anchor::Centre(), kJoinHintAt, setup.phone ? Vec2{820, 60} : kJoinHintSize,
                  "", setup.phone ? kPhoneText : kJoinHintText, kText);
    join.outline = 2;
    join.bold = false;
    // While "Jouer" cannot show: what it takes. Between the plate and the bottom buttons, narrow
    // enough to clear the bottom circles on a 4:3 screen.
    engine::Label& ready =
        ui::Label(s2, "ReadyHint", Anchor::Centre(), {0, -172}, setup.phone ? Vec2{820, 60} : Vec2{420, 60},
                  "", setup.phone ? kPhoneText : 17, kText);
    ready.outline = 2;
    ready.bold = false;
    ready.raycastTarget = false;
    // The plate under the tokens pulses once; the tokens are its siblings so that they keep still.
    engine::Image& plate =
        ui::Image(s2, "listPerso", Anchor::Centre(), {0, 0}, kPlateSize, ui::Art(scene, names::kPanel));
    plate.raycastTarget = false;
    Object& list = plate.object();
    for (int n = 1; n <= 10; ++n) {
        float x = -240.0f + 120.0f * static_cast<float>((n - 1) % 5);
        float y = n <= 5 ? 60.0f : -60.0f;
        engine::Image& token = ui::Image(s2, "Token" + std::to_string(n), Anchor::Centre(), {x, y},
                                         {kTokenSize, kTokenSize}, ui::Art(scene, names::Skin(n)));
        auto& tc = token.object().AddComponent<engine::Collider>();
        tc.radius = kTokenRadius;
        tc.SetTrigger(true);
        auto& t = token.object().AddScript<Buttonplayerselected>();
        t.select = &board;
        t.numero = static_cast<float>(n);
    }
    engine::Button& start = ui::Button(s2, "Start", Anchor::At(0.5f, 0), {80, 100}, {220, 110},
                                       ui::Art(scene, names::kBtnStart), [&menu] { menu.changescene(3); });
    ui::Label(start.object(), "Label", Anchor::Stretch(), {}, {}, "Jouer", 46, kText).outline = 3;
    board.StartButton = &start;
    engine::Button& back2 = ui::Button(s2, "Return", Anchor::At(0.5f, 0), {-80, 100}, {110, 110},
                                       ui::Art(scene, names::kBtnBack), [&menu] { menu.changescene(1); });
    board.buttonreturn2 = &back2.object();
    s2.SetActive(false);

    // ---- Mode selection ----
    Object& s3 = ui::Rect(canvas, "Scene3", Anchor::Stretch(), {}, {});
    auto& rulesPanel = controller.AddScript<RulesPanel>();
    Title(s3, "Choisissez un mode", {0, 290}, 48).raycastTarget = false;
    struct Mode {
        const char* name;
        const char* label;
        const std::array<std::string_view, names::kModeFrames>& frames;
    };
    const Mode modes[3] = {{"Push", "Bousculade", names::kModePush},
                           {"Trail", "Traces", names::kModeTrail},
                           {"Flag", "Drapeau", names::kModeFlag}};
    std::array<Object*, 3> gifs{};
    for (int m = 0; m < 3; ++m) {
        // Three cards fit a 4:3 screen (960 canvas units wide) as well as 16:9.
        float x = -315.0f + 315.0f * static_cast<float>(m);
        int mode = m + 1;
        engine::Button& card =
            ui::Button(s3, modes[m].name, Anchor::Centre(), {x, 20}, kModeCardSize,
                       ui::Art(scene, names::kModeCard), [&menu, mode] { menu.chargegame(mode); });
        engine::Image& frame = ui::Image(card.object(), "Cadre", Anchor::Stretch(), {}, {24, 24},
                                         ui::Art(scene, names::kFrameHighlight));
        frame.raycastTarget = false;
        frame.object().SetActive(false);
        menu.Cadre[static_cast<size_t>(m)] = &frame.object();
        // A still of each mode, so every card shows something before one is picked.
        ui::Image(card.object(), "Still", Anchor::Centre(), {0, 30}, {260, 200},
                  ui::Art(scene, modes[m].frames[0]))
            .raycastTarget = false;
        engine::Image& gif = ui::Image(card.object(), "Preview", Anchor::Centre(), {0, 30}, {260, 200},
                                       ui::Art(scene, modes[m].frames[0]));
        gif.raycastTarget = false;
        auto& sr = gif.object().AddComponent<engine::SpriteRenderer>();
        sr.SetEnabled(false);  // only feeds the UI image
        sr.sprite = gif.sprite;
        auto& anim = gif.object().AddComponent<engine::SpriteAnimator>();
        for (auto f : modes[m].frames) anim.frames.push_back(ui::Art(scene, f));
        anim.framesPerSecond = 8;
        gif.object().AddScript<AnimatedImageUi>();
        gif.object().SetActive(false);
        gifs[static_cast<size_t>(m)] = &gif.object();
        ui::Label(card.object(), "Name", Anchor::At(0.5f, 0), {0, 40}, {kModeCardSize.x - 40, 56},
                  modes[m].label, kModeNameSize, kText)
            .outline = 3;
        // How to play this mode: its "?" opens a panel over the whole screen.
        ui::Button(card.object(), "Help", Anchor::At(1, 1), {-34, -34},
                   setup.phone ? Vec2{kPhoneControl, kPhoneControl} : Vec2{72, 72},
                   ui::Art(scene, names::kBtnHelp), [&rulesPanel, mode] { rulesPanel.Show(mode); });
    }
    engine::Button& play = ui::Button(s3, "Play", Anchor::At(0.5f, 0), {80, 90}, {220, 110},
                                      ui::Art(scene, names::kBtnPlay), [&menu] { menu.StartGame(true); });
    play.object().SetActive(false);
    ui::Button(s3, "Back", Anchor::At(0.5f, 0), {-120, 90}, {110, 110}, ui::Art(scene, names::kBtnBack),
               [&menu] { menu.changescene(2); });
    // Made last so that they cover everything else on the screen.
    for (int m = 0; m < 3; ++m) {
        engine::Button& shade = ui::Button(s3, std::string("Rules") + modes[m].name, Anchor::Stretch(), {},
                                           ui::kShadeBleed, {}, [&rulesPanel] { rulesPanel.Show(0); });
        shade.object().GetComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
        rules::BuildCard(shade.object(), "Card", m + 1, Anchor::Centre(), {0, 0}, kRulesPanel, 28, true);
        ui::Button(shade.object(), "Close", Anchor::Centre(),
                   {kRulesPanel.x * 0.5f - 16, kRulesPanel.y * 0.5f - 16},
                   setup.phone ? Vec2{kPhoneControl, kPhoneControl} : Vec2{76, 76},
                   ui::Art(scene, names::kBtnClose), [&rulesPanel] { rulesPanel.Show(0); });
        shade.object().SetActive(false);
        rulesPanel.panels[static_cast<size_t>(m)] = &shade.object();
    }
    s3.SetActive(false);

    // ---- Wiring ----
    auto& restingScript = controller.AddScript<RestingAvatars>();
    restingScript.menu = &menu;
    restingScript.avatars = resting;
    menu.listPerso = &list;
    menu.BoutonPlayscene3 = &play.object();
    menu.cam = &cam;
    menu.cam2 = &cam2;
    menu.Scene1 = &s1;
    menu.Scene2 = &s2;
    menu.Scene3 = &s3;
    menu.QuitGameMenu = &quit;
    menu.OptionMenu = &options;
    menu.Tap = &tap;
    menu.Bouton = &click;
    menu.musicMenu = &music;
    menu.musicBar = &musicBar.object();
    menu.sonBar = &soundBar.object();
    menu.gif1 = gifs[0];
    menu.gif2 = gifs[1];
    menu.gif3 = gifs[2];
}

}  // namespace game

namespace game {

void RegisterMenuScene(engine::Catalog& catalog, const FrontEndSetup& setup) {
    catalog.RegisterScene(scenes::kMenu, [setup](engine::Scene& scene) { BuildMenuScene(scene, setup); });
}

}  // namespace game
