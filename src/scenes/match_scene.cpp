#include "scenes/match_scene.h"

#include <array>
#include <string>

#include "assets/assets.h"
#include "assets/names.h"
#include "engine/ads/ad_service.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/rule_card.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_builder.h"
#include "scripts/avatars/carried_flag.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/frontend/camtest.h"
#include "scripts/frontend/scrollingwater.h"
#include "scripts/frontend/skin_player.h"
#include "scripts/hud/gesture_tip.h"
#include "scripts/hud/match_results.h"
#include "scripts/hud/move_text.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/hud/pub.h"
#include "scripts/hud/rule_card.h"
#include "scripts/hud/timer.h"
#include "scripts/joystick/variable_joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/bot.h"
#include "scripts/trail/particle_systemcolor.h"
#include "scripts/trail/particlesystem.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
namespace names = assets::names;
using ui::Anchor;

// ---- Tuning (world units, seconds, kilograms) ----
constexpr float kCameraSize = 5.0f;       // half the arena view's height
constexpr float kArenaRadius = 4.1f;      // the "Map" trigger: fall off past it
constexpr float kArenaArtRadius = 4.35f;  // floor picture with its rim
constexpr float kSpawnRadius = 2.8f;      // spawn points, on the diagonals
constexpr float kAvatarRadius = 0.62f;    // collider radius at scale 1 (0.34 at the usual 0.55)
constexpr float kAvatarMass = 3.0f;
constexpr float kAvatarRestitution = 0.85f;  // bumps should bounce
constexpr float kPushDamping = 1.2f;         // edge from the centre in ~1.5 s of thrust
constexpr float kSteerDamping = 2.7f;        // cruising speed F / (m * d): about 2.5 units/s
constexpr float kPushThrust = 18.0f;         // vitessemax
constexpr float kDashDuration = 0.1f;        // TimerDashCd: ~6 impulse frames
constexpr float kDashCooldown = 1.5f;        // DashTimerCd
constexpr float kOutGrace = 0.35f;           // deathTimerCd: a moment over the water before falling
constexpr float kSpinDelay = 0.25f;          // rotationVitesseTimerCD
constexpr float kIdleBeforeSpin = 0.3f;      // TimerotationCD
constexpr float kObstacleRadius = 0.45f;     // push mode's spinning bumper
constexpr float kSegmentRadius = 0.11f;      // trail segments
constexpr float kTailOffset = 0.75f;         // emitter behind the avatar, in avatar units
constexpr float kFlagRadius = 0.35f;
constexpr float kCarriedFlagSize = 1.0f;   // in avatar units: 0.8 across on the grown carrier
constexpr Vec2 kWaterDrift{0.15f, 0.35f};  // Scrollingwater speed

// UI (canvas units on the 1280x720 reference).
constexpr float kStickZone = 340;  // touch area in each corner
constexpr float kStickRing = 210;
constexpr float kStickKnob = 96;
constexpr float kStickDeadZone = 0.15f;
constexpr float kStickMoveThreshold = 1.0f;
constexpr Color kResultText{0.93f, 0.93f, 0.96f, 1};
constexpr Color kWinnerGold{1.0f, 0.86f, 0.35f, 1};  // the rule cards' titles: bright on the panel
// The match-end panel and the winners' crowns. On a 4:3 screen (960 canvas units wide) a crown in
// its corner clears the panel's side.
constexpr Vec2 kEndPanel{600, 440};
constexpr float kEndPanelY = 10;
constexpr float kCrown = 150;
constexpr float kCrownInset = 88;    // from the corner to the crown's middle, on both axes
constexpr Vec2 kRuleCard{660, 200};  // above and below the round banner, inside a 4:3 screen
// On a phone's small screen (720 units in 350 to 390 CSS px) a finger needs 44 CSS px and an eye
// 11: what is smaller elsewhere is made this big there. A phone is wide: the cards may be too.
constexpr float kPhoneControl = 86, kPhoneText = 22;
constexpr Vec2 kPhoneRuleCard{900, 200};
constexpr float kRuleCardY = 255;

// Collision categories: trail segments only meet the avatars' trail sensors.
constexpr uint16_t kCatAvatar = 0x0001, kCatTronSensor = 0x0002, kCatSegment = 0x0004, kCatMap = 0x0008,
                   kCatFlag = 0x0010, kCatObstacle = 0x0020;

// Slot corners on screen: 1 bottom-left, 2 bottom-right, 3 top-right, 4 top-left.
constexpr std::array<Vec2, 4> kCorner = {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};

// What a system gesture did and how to keep it from happening again, in a few short lines.
Object& GestureCard(Object& parent) {
    engine::Scene& scene = parent.scene();
    constexpr Vec2 kSize{940, 210};
    Object& card = ui::Rect(parent, "GestureTip", Anchor::Centre(), {0, -235}, kSize);
    ui::Image(card, "Panel", Anchor::Stretch(), {}, {}, ui::Art(scene, names::kPanel)).raycastTarget = false;
    const char* lines[] = {
        "Un geste du système à quatre ou cinq doigts a mis la partie en pause.",
        "Pour couper ces gestes : Réglages > Écran d’accueil et multitâche > Gestes.",
        "Ou jouez avec « Accès guidé » (Réglages > Accessibilité) : rien ne quitte le jeu.",
    };
    for (size_t i = 0; i < std::size(lines); ++i) {
        ui::Label(card, "Line" + std::to_string(i + 1), Anchor::Centre(),
                  {0, 60 - 60 * static_cast<float>(i)}, {kSize.x - 40, 56}, lines[i], 22,
                  i == 0 ? Color{1.0f, 0.86f, 0.35f, 1} : kResultText, i == 0);
    }
    card.SetActive(false);
    return card;
}

Vec2 SpawnPoint(int slot) {
    // Facing angle a points along (-sin a, cos a); spawn behind that, towards the corner.
    Vec2 facing = engine::UpFromAngle(kSlots[static_cast<size_t>(slot)].spawnAngle);
    return facing * -kSpawnRadius;
}

struct Built {
    std::array<Avatar*, 4> avatars{};
    std::array<VariableJoystick*, 4> sticks{};
    std::array<Object*, 4> stickObjects{};
    std::array<Object*, 4> stickRests{};  // each stick's ring at rest
    std::array<Object*, 4> dashObjects{};
    std::array<engine::Image*, 4> dashImages{};
    std::array<engine::Label*, 4> scores{};
    std::array<Object*, 4> winnerMarks{};
    std::array<engine::ParticleEmitter*, 4> particles{};
    std::array<Color, 4> slotColours{};
};

// One object is both the floor picture and the arena trigger. Its mask names only the avatar
// category, so segments, trail sensors and the flag are not what it watches for. Push mode also
// gets the bumper, which is a separate object.
Object& BuildArena(engine::Scene& scene, MatchKind kind) {
    Object& floor = scene.CreateObject("Arena");
    floor.SetTag(tags::kMap);
    auto& sr = floor.AddComponent<engine::SpriteRenderer>();
    sr.sprite = ui::Art(scene, names::kArenaFloor);
    sr.size = {kArenaArtRadius * 2, kArenaArtRadius * 2};
    // Drawing order within a match, low to high: floor -50, avatar trail 1, segments 2, bumper 5,
    // flag 8, avatars 10. New pictures need a number that fits between these.
    sr.sortingOrder = -50;
    auto& map = floor.AddComponent<engine::Collider>();
    map.radius = kArenaRadius;
    map.SetTrigger(true);
    map.categoryBits = kCatMap;
    map.maskBits = kCatAvatar;

    if (kind == MatchKind::Push) {
        Object& bumper = scene.CreateObject("Obstacle");
        auto& body = bumper.AddComponent<engine::Body>();
        // A kinematic body follows the velocity it is given and is not knocked away by the avatars
        // that hit it. The Bot script receives this body below.
        body.type = engine::Body::Type::Kinematic;
        auto& c = bumper.AddComponent<engine::Collider>();
        c.radius = kObstacleRadius;
        c.restitution = 1.0f;
        c.categoryBits = kCatObstacle;
        auto& bsr = bumper.AddComponent<engine::SpriteRenderer>();
        bsr.sprite = ui::Art(scene, names::kObstacle);
        // The picture is 1.08 units wide against a collider diameter of 0.9, so an avatar overlaps
        // its edge by 0.09 before it bounces.
        bsr.size = {kObstacleRadius * 2.4f, kObstacleRadius * 2.4f};
        bsr.sortingOrder = 5;
        bumper.AddScript<Bot>().rb2d = &body;
    }
    return floor;
}

Object& BuildAvatar(engine::Scene& scene, int slot, MatchKind kind, Built& b,
                    engine::Object* segmentTemplate) {
    const auto i = static_cast<size_t>(slot);
    Object& o = scene.CreateObject("Avatar" + std::to_string(slot + 1));
    o.SetTag(tags::kPlayer[i]);
    Vec2 p = SpawnPoint(slot);
    o.SetPosition({p.x, p.y, 0});
    o.SetRotation(kSlots[i].spawnAngle);
    o.SetLocalScale({kAvatarScale, kAvatarScale, 1});

    auto& body = o.AddComponent<engine::Body>();
    body.mass = kAvatarMass;
    body.linearDamping = kind == MatchKind::Push ? kPushDamping : kSteerDamping;
    body.angularDamping = 4.0f;
    auto& col = o.AddComponent<engine::Collider>();
    col.radius = kAvatarRadius;
    col.restitution = kAvatarRestitution;
    col.friction = 0.0f;
    col.categoryBits = kCatAvatar;
    col.maskBits = static_cast<uint16_t>(0xFFFF & ~kCatSegment);
    auto& sr = o.AddComponent<engine::SpriteRenderer>();
    sr.sprite = ui::Art(scene, names::Skin(slot + 1));
    sr.size = {kAvatarRadius * 2, kAvatarRadius * 2};
    sr.sortingOrder = 10;
    auto& trail = o.AddComponent<engine::TrailRenderer>();
    trail.SetEnabled(false);
    trail.time = kind == MatchKind::Trail ? 0.35f : 0.45f;
    trail.startWidth = 0.45f;
    trail.endWidth = 0.05f;
    trail.sortingOrder = 1;

    // The trail sensor that segments look for, riding with the body.
    Object& tron = scene.CreateObject("TronSensor", &o);
    tron.SetTag(tags::kPlayerTron[i]);
    auto& tc = tron.AddComponent<engine::Collider>();
    tc.radius = kAvatarRadius * 0.9f;
    tc.SetTrigger(true);
    tc.categoryBits = kCatTronSensor;
    tc.maskBits = kCatSegment;

    // Sparks behind the avatar.
    Object& fx = scene.CreateObject("Effect", &o);
    fx.SetLocalPosition({0, -kTailOffset, 0});
    auto& pe = fx.AddComponent<engine::ParticleEmitter>();
    pe.rate = 28;
    pe.lifetime = 0.5f;
    pe.startSpeed = 0.6f;
    pe.startSize = 0.16f;
    pe.sprite = ui::Art(scene, names::kCircle);
    b.particles[i] = &pe;

    // The bump sound: replayed by switching it off and on.
    Object& bump = scene.CreateObject("BumpSound", &o);
    auto& as = bump.AddComponent<engine::AudioSource>();
    as.clip = scene.engine().sounds().Find("bump");
    bump.SetActive(false);

    Avatar& a = *AddSlotAvatar(o, slot);
    a.rb2dj2 = &body;
    a.TimerDashCd = kDashDuration;
    a.DashTimerCd = kDashCooldown;
    a.deathTimerCd = kOutGrace;
    a.vitessemax = kPushThrust;
    a.rotationVitesseTimerCD = kSpinDelay;
    a.TimerotationCD = kIdleBeforeSpin;
    a.okDash = ui::Art(scene, names::kDashReady);
    a.noDash = ui::Art(scene, names::kDashCooling);
    a.particle = &pe;
    a.SonGame = &bump;
    b.avatars[i] = &a;

    if (kind == MatchKind::Flag) {
        Object& carried = scene.CreateObject("CarriedFlag", &o);
        auto& fsr = carried.AddComponent<engine::SpriteRenderer>();
        fsr.sprite = ui::Art(scene, names::kFlag);
        fsr.size = {kCarriedFlagSize, kCarriedFlagSize};
        fsr.sortingOrder = 12;  // over every avatar
        fsr.SetEnabled(false);
        auto& cf = carried.AddScript<CarriedFlag>();
        cf.carrier = &a;
        cf.flag = &fsr;
        cf.upright = slot >= 2 ? 180.0f : 0.0f;  // slots 3 and 4 sit across the table
    }

    if (kind == MatchKind::Trail && segmentTemplate) {
        Object& emitter = scene.CreateObject("TrailEmitter", &o);
        emitter.SetLocalPosition({0, -kTailOffset, 0});
        auto& ps = emitter.AddScript<Particlesystem>();
        ps.gO = segmentTemplate;
        ps.player = slot + 1;
    }
    return o;
}

engine::Object& SegmentTemplate(engine::Scene& scene, int slot) {
    Object& t = scene.CreateTemplate("TrailSegment" + std::to_string(slot + 1));
    auto& c = t.AddComponent<engine::Collider>();
    c.radius = kSegmentRadius;
    c.SetTrigger(true);
    c.categoryBits = kCatSegment;
    c.maskBits = kCatTronSensor;
    auto& sr = t.AddComponent<engine::SpriteRenderer>();
    sr.sprite = ui::Art(scene, names::kCircle);
    sr.size = {kSegmentRadius * 2.4f, kSegmentRadius * 2.4f};
    const int skin = SkinNumberOf(scene.engine().prefs().GetFloat(keys::kNumSkin[slot]));
    sr.color = assets::SkinTrailColor(skin != 0 ? skin : slot + 1);
    sr.sortingOrder = 2;
    return t;
}

// The joystick, its dash indicator and its score label in the slot's corner.
void BuildCorner(engine::Scene& scene, Object& canvas, int slot, MatchKind kind, Built& b) {
    const auto i = static_cast<size_t>(slot);
    Vec2 corner = kCorner[i];
    bool across = slot >= 2;  // slots 3 and 4 sit across the table
    Anchor at = Anchor::At(corner.x, corner.y);
    Vec2 inward{corner.x < 0.5f ? 1.0f : -1.0f, corner.y < 0.5f ? 1.0f : -1.0f};

    Object& zone = ui::Rect(canvas, "Joystick" + std::to_string(slot + 1), at, inward * (kStickZone * 0.5f),
                            {kStickZone, kStickZone});
    auto& zoneImg = zone.AddComponent<engine::Image>();
    zoneImg.sprite = {};
    zoneImg.color = {1, 1, 1, 0};  // invisible, but it takes the presses
    // A faint ring at rest shows where to touch.
    engine::Image& rest = ui::Image(zone, "Hint", Anchor::Centre(), {}, {kStickRing, kStickRing},
                                    ui::Art(scene, names::kJoystickRing), {1, 1, 1, 0.35f});
    rest.raycastTarget = false;
    b.stickRests[i] = &rest.object();
    engine::Image& ring = ui::Image(zone, "Ring", Anchor::Centre(), {}, {kStickRing, kStickRing},
                                    ui::Art(scene, names::kJoystickRing));
    ring.raycastTarget = false;
    engine::Image& knob = ui::Image(ring.object(), "Knob", Anchor::Centre(), {}, {kStickKnob, kStickKnob},
                                    ui::Art(scene, names::kJoystickKnob));
    knob.raycastTarget = false;
    auto& stick = zone.AddScript<VariableJoystick>();
    stick.Configure(ring.object().GetComponent<engine::RectTransform>(),
                    knob.object().GetComponent<engine::RectTransform>(), 1.0f, kStickDeadZone);
    // Dynamic: the ring appears under the thumb wherever it lands in the corner, a tap never dashes,
    // and the ring follows a long drag so turning back is quick.
    stick.Configure(JoystickType::Dynamic, kStickMoveThreshold);
    b.sticks[i] = &stick;
    b.stickObjects[i] = &zone;

    // Dash indicator (push mode has dashes) and score, on the arena side of the stick zone.
    engine::Image* dash = nullptr;
    if (kind == MatchKind::Push) {
        Vec2 side{inward.x * (kStickZone + 60), inward.y * 70};
        dash = &ui::Image(canvas, "Dash" + std::to_string(slot + 1), at, side, {84, 84},
                          ui::Art(scene, names::kDashCooling));
        dash->raycastTarget = false;
        b.dashImages[i] = dash;
        b.dashObjects[i] = &dash->object();
    }
    engine::Label& score = ui::Label(canvas, "Score" + std::to_string(slot + 1), at,
                                     {inward.x * (kStickZone + 60), inward.y * 165}, {160, 90}, "0", 64);
    score.outline = 3;
    const int skin = SkinNumberOf(scene.engine().prefs().GetFloat(keys::kNumSkin[i]));
    score.color = assets::SkinTrailColor(skin != 0 ? skin : slot + 1);
    b.slotColours[i] = score.color;
    b.scores[i] = &score;
    if (across) {
        if (dash) dash->object().SetLocalRotation(180);
        score.object().SetLocalRotation(180);
    }
}

}  // namespace

void BuildMatchScene(engine::Scene& scene, MatchKind kind, const MatchSetup& setup) {
    Built b;
    // Cameras: the water fills the whole screen; the arena keeps a 16:9 picture on top of it.
    parts::Cameras cams = parts::MainAndSurround(scene, {0, 0}, kCameraSize);
    engine::Camera& cam = *cams.main;
    engine::Camera& cam2 = *cams.surround;
    parts::Water(scene, kWaterDrift);
    Object& arena = BuildArena(scene, kind);
    (void)arena;

    std::array<Object*, 4> segTemplates{};
    if (kind == MatchKind::Trail)
        for (int s = 0; s < 4; ++s) segTemplates[static_cast<size_t>(s)] = &SegmentTemplate(scene, s);

    std::array<Object*, 4> avatarObjects{};
    for (int s = 0; s < 4; ++s)
        avatarObjects[static_cast<size_t>(s)] =
            &BuildAvatar(scene, s, kind, b, segTemplates[static_cast<size_t>(s)]);

    Object* flag = nullptr;
    if (kind == MatchKind::Flag) {
        flag = &scene.CreateObject("Flag");
        flag->SetTag(tags::kDrapeau);
        flag->SetPosition(kFlagHome);
        auto& fc = flag->AddComponent<engine::Collider>();
        fc.radius = kFlagRadius;
        fc.SetTrigger(true);
        fc.categoryBits = kCatFlag;
        fc.maskBits = kCatAvatar;
        auto& fsr = flag->AddComponent<engine::SpriteRenderer>();
        fsr.sprite = ui::Art(scene, names::kFlag);
        fsr.size = {0.9f, 0.9f};
        fsr.sortingOrder = 8;
    }

    // ---- Presentation ----
    Object& hud = ui::Canvas(scene, "Hud", 0);
    for (int s = 0; s < 4; ++s) BuildCorner(scene, hud, s, kind, b);

    // Round banner, with the countdown under it.
    Object& manche = ui::Rect(hud, "Manche", Anchor::Centre(), {0, 40}, {720, 170});
    ui::Image(manche, "Ribbon", Anchor::Stretch(), {}, {}, ui::Art(scene, names::kBanner)).raycastTarget =
        false;
    engine::Label& roundLabel = ui::Label(manche, "RoundText", Anchor::Stretch(), {}, {}, "Manche 1", 88);
    roundLabel.outline = 4;
    manche.SetLocalScale({0, 0, 1});
    engine::Label& countdown = ui::Label(hud, "Countdown", Anchor::Centre(), {0, -110}, {300, 110}, "", 72);
    countdown.outline = 4;

    // Scores group: shown again at every new round.
    Object& scoresGroup = ui::Rect(hud, "RoundInfo", Anchor::Stretch(), {}, {});

    Object& sounds = scene.CreateObject("Sounds");
    (void)sounds;
    Object& music = parts::Sound(scene, "MatchMusic", "music_match", true);
    Object& clickPause = parts::Sound(scene, "PauseClick", "click", false);
    Object& clickEnd = parts::Sound(scene, "EndClick", "click", false);

    // Referee, skins and banner.
    Object& rules = scene.CreateObject("Rules");
    auto& skin = rules.AddScript<SkinPlayer>();
    for (int k = 0; k < 10; ++k) skin.Skin[static_cast<size_t>(k)] = ui::Art(scene, names::Skin(k + 1));
    skin.Player = avatarObjects;
    skin.cam = &cam;
    skin.cam2 = &cam2;

    auto& banner = rules.AddScript<MoveText>();
    banner.Manche = &manche;
    banner.text = &roundLabel;

    auto& timer = rules.AddScript<Timer>();
    timer.TimerG = &countdown;

    auto& ref = rules.AddScript<WinnerPlayer>();
    ref.skin = &skin;
    ref.text = &roundLabel;
    ref.move = &banner;
    ref.winnerplay = &scoresGroup;
    ref.j1score = b.scores[0];
    ref.j2score = b.scores[1];
    ref.j3score = b.scores[2];
    ref.j4score = b.scores[3];
    ref.dashlist = b.dashObjects;
    ref.Joysticklist = b.stickObjects;
    ref.Drap = flag;
    ref.BoutonSon = &clickEnd;

    // Match-end menu, winner marks inside it so that play-again hides them too. The panel names the
    // winner and shows each player's score and wins, and which corners a computer played.
    Object& endMenu = ui::Rect(hud, "MatchEnd", Anchor::Stretch(), {}, {});
    ui::Image(endMenu, "Shade", Anchor::Stretch(), {}, ui::kShadeBleed, {}, {0, 0, 0, 0.35f});
    ui::Image(endMenu, "Panel", Anchor::Centre(), {0, kEndPanelY}, kEndPanel, ui::Art(scene, names::kPanel));
    ui::Caption(ui::Button(endMenu, "PlayAgain", Anchor::Centre(), {-100, -82}, {130, 130},
                           ui::Art(scene, names::kBtnRestart), [&ref] { ref.restartmenu(2); }),
                "Rejouer");
    ui::Caption(ui::Button(endMenu, "ToMenu", Anchor::Centre(), {100, -82}, {130, 130},
                           ui::Art(scene, names::kBtnMenu), [&ref] { ref.restartmenu(1); }),
                "Menu");
    engine::Label& winText = ui::Label(endMenu, "WinnerText", Anchor::Centre(), {0, 180}, {580, 80}, "", 56);
    winText.outline = 4;
    ref.textwinner = &winText;
    auto& results = rules.AddScript<MatchResults>();
    results.referee = &ref;
    results.skin = &skin;
    results.winnerText = &winText;
    results.winnerColour = kWinnerGold;
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<size_t>(s);
        Object& col =
            ui::Rect(endMenu, "Result" + std::to_string(s + 1), Anchor::Centre(), {0, 72}, {140, 150});
        engine::Label& name = ui::Label(col, "Name", Anchor::Centre(), {0, 44}, {140, 44}, "", 34);
        name.outline = 3;
        engine::Label& score = ui::Label(col, "Score", Anchor::Centre(), {0, 2}, {140, 56}, "", 52);
        score.outline = 3;
        engine::Label& wins =
            ui::Label(col, "Wins", Anchor::Centre(), {0, -38}, {150, 34}, "", 26, kResultText, false);
        wins.outline = 2;
        engine::Label& who =
            ui::Label(col, "Who", Anchor::Centre(), {0, -66}, {150, 30}, "", 22, kResultText, false);
        who.outline = 2;
        results.columns[i] = &col;
        results.names[i] = &name;
        results.scores[i] = &score;
        results.wins[i] = &wins;
        results.who[i] = &who;
        // A lighter tint of the slot's colour: dark blues and greys stay readable on the panel.
        const Color c = b.slotColours[i];
        results.colours[i] = {c.r + (1 - c.r) * 0.35f, c.g + (1 - c.g) * 0.35f, c.b + (1 - c.b) * 0.35f, 1};
    }
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<size_t>(s);
        Vec2 corner = kCorner[i];
        Vec2 inward{corner.x < 0.5f ? 1.0f : -1.0f, corner.y < 0.5f ? 1.0f : -1.0f};
        engine::Image& mark =
            ui::Image(endMenu, "Winner" + std::to_string(s + 1), Anchor::At(corner.x, corner.y),
                      inward * kCrownInset, {kCrown, kCrown}, ui::Art(scene, names::kWinnerMark));
        mark.raycastTarget = false;
        if (s >= 2) mark.object().SetLocalRotation(180);
        mark.object().SetActive(false);
        b.winnerMarks[i] = &mark.object();
    }
    ref.winnerj1 = b.winnerMarks[0];
    ref.winnerj2 = b.winnerMarks[1];
    ref.winnerj3 = b.winnerMarks[2];
    ref.winnerj4 = b.winnerMarks[3];
    ref.menurestart = &endMenu;
    endMenu.SetActive(false);

    // Pause panel, and an on-screen pause button for screens without a Back key.
    auto& pause = rules.AddScript<PauseMenu>();
    Object& pausePanel = ui::Rect(hud, "PausePanel", Anchor::Stretch(), {}, {});
    ui::Image(pausePanel, "Shade", Anchor::Stretch(), {}, ui::kShadeBleed, {}, {0, 0, 0, 0.5f});
    ui::Image(pausePanel, "Panel", Anchor::Centre(), {0, 0}, {760, 250}, ui::Art(scene, names::kPanel));
    struct PauseButton {
        const char* name;
        std::string_view art;
        int num;
        float x;
        const char* caption;
    };
    const PauseButton buttons[] = {{"Music", names::kBtnMusic, 1, -280, "Musique"},
                                   {"Sound", names::kBtnSound, 2, -140, "Sons"},
                                   {"Resume", names::kBtnResume, 3, 0, "Reprendre"},
                                   {"Restart", names::kBtnRestart, 4, 140, "Rejouer"},
                                   {"Leave", names::kBtnMenu, 5, 280, "Menu"}};
    Object* musicBar = nullptr;
    Object* soundBar = nullptr;
    for (const auto& pb : buttons) {
        int num = pb.num;
        engine::Button& btn = ui::Button(pausePanel, pb.name, Anchor::Centre(), {pb.x, 16}, {120, 120},
                                         ui::Art(scene, pb.art), [&pause, num] { pause.PausMenu(num); });
        ui::Caption(btn, pb.caption);
        if (num == 1 || num == 2) {
            engine::Image& bar =
                ui::Image(btn.object(), "Off", Anchor::Stretch(), {}, {}, ui::Art(scene, names::kBarOff));
            bar.raycastTarget = false;
            (num == 1 ? musicBar : soundBar) = &bar.object();
        }
    }
    // Says which corner's pad was lost when that paused the match; empty otherwise.
    ui::Label(pausePanel, "PadNotice", Anchor::Centre(), {0, 182}, {900, 100}, "", 30).outline = 3;
    pause.PausedMenu = &pausePanel;
    // Under the panel, the first time a system gesture paused a match on this device. Takes no
    // presses: the panel's buttons and the game work through it.
    auto& gestureTip = rules.AddScript<GestureTip>();
    gestureTip.pause = &pause;
    gestureTip.card = &GestureCard(pausePanel);
    // Hidden from the first frame: its shade would swallow presses before the menu starts.
    pausePanel.SetActive(false);
    pause.SonGame = &clickPause;
    pause.musicGame = &music;
    pause.musicBar = musicBar;
    pause.sonBar = soundBar;
    const Vec2 smallButton = setup.phone ? Vec2{kPhoneControl, kPhoneControl} : Vec2{76, 76};
    ui::Button(hud, "PauseButton", Anchor::At(0.5f, 1), {0, -46}, smallButton,
               ui::Art(scene, names::kBtnPause), [&pause] { pause.PressPauseButton(); });

    // The first match of a mode opens with its rules, one card per side of the table, each turned
    // to face its side, between the banner and the edges. Over the pause button for those few
    // seconds, so that no line is hidden; presses still reach the button through it.
    auto& ruleCard = rules.AddScript<RuleCard>();
    ruleCard.banner = &banner;
    ruleCard.pausePanel = &pausePanel;
    ruleCard.sticks = b.stickRests;
    const int modeNumber = kind == MatchKind::Push ? 1 : kind == MatchKind::Trail ? 2 : 3;
    for (int side = 0; side < 2; ++side) {
        Object& card =
            rules::BuildCard(hud, side == 0 ? "RuleCardNear" : "RuleCardFar", modeNumber, Anchor::Centre(),
                             {0, side == 0 ? -kRuleCardY : kRuleCardY},
                             setup.phone ? kPhoneRuleCard : kRuleCard, setup.phone ? kPhoneText : 20);
        if (side == 1) card.SetLocalRotation(180);
        card.SetActive(false);
        ruleCard.cards[static_cast<size_t>(side)] = &card;
    }

    // The advert trigger's button, on the right edge between the corners.
    engine::Button& adButton = ui::Button(hud, "AdButton", Anchor::At(1, 0.5f), {-50, 0}, smallButton,
                                          ui::Art(scene, names::kBtnAd), nullptr);
    adButton.object().AddScript<Pub>(setup.adGameId);
    // Without an advert service there is nothing to offer: the trigger still runs, unseen.
    const engine::AdService* ads = scene.engine().ads();
    if (!ads || !ads->IsSupported()) {
        auto* img = adButton.object().GetComponent<engine::Image>();
        img->color = {1, 1, 1, 0};
        img->raycastTarget = false;
    }
    (void)ref;

    // Per-player effects follow the trail colours.
    Object& fx = scene.CreateObject("Effects");
    auto& colours = fx.AddScript<ParticleSystemcolor>();
    colours.particleplayer = {b.particles[0], b.particles[1], b.particles[2], b.particles[3]};

    // Wire the avatars to the shared scripts.
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<size_t>(s);
        Avatar& a = *b.avatars[i];
        a.JoystickP1 = b.sticks[i];
        a.winner = &ref;
        a.move = &banner;
        a.dashokoupas = b.dashImages[i];
        a.Gdrapeau = flag;
    }
}

}  // namespace game

namespace game {

void RegisterMatchScenes(engine::Catalog& catalog, const MatchSetup& setup) {
    catalog.RegisterScene(scenes::kRumble,
                          [setup](engine::Scene& s) { BuildMatchScene(s, MatchKind::Push, setup); });
    catalog.RegisterScene(scenes::kModeTron,
                          [setup](engine::Scene& s) { BuildMatchScene(s, MatchKind::Trail, setup); });
    catalog.RegisterScene(scenes::kBomb,
                          [setup](engine::Scene& s) { BuildMatchScene(s, MatchKind::Flag, setup); });
}

}  // namespace game
