// Touch controls, buttons and their symbols, panels and marks.
#include <array>
#include <functional>
#include <string>

#include "assets/names.h"
#include "assets/painters.h"

namespace game::assets {
namespace {

using Dist = std::function<float(Vec2)>;

// ---- Symbols: white shapes in a frame of unit radius, centred. --------------------------------

float PauseSymbol(Vec2 q) {
    return std::min(sdf::Box(q, {-0.33f, 0}, {0.17f, 0.6f}, 0.07f),
                    sdf::Box(q, {0.33f, 0}, {0.17f, 0.6f}, 0.07f));
}

float PlaySymbol(Vec2 q) {
    // Shifted right so the triangle's weight sits in the middle.
    static constexpr std::array<Vec2, 3> tri = {Vec2{-0.33f, 0.55f}, Vec2{-0.33f, -0.55f}, Vec2{0.67f, 0.f}};
    return sdf::Polygon(q, tri) - 0.08f;
}

float RestartSymbol(Vec2 q) {
    // An open ring, gap at the top right, with an arrowhead at its clockwise end.
    float ring = sdf::Arc(Rotate(q, kPi * 0.25f), 0.52f, kPi * 0.78f, 0.14f);
    static constexpr std::array<Vec2, 3> head = {Vec2{0.12f, 0.88f}, Vec2{0.12f, 0.16f}, Vec2{0.58f, 0.52f}};
    Vec2 h = Rotate(q, kPi * 0.06f);
    return std::min(ring, sdf::Polygon(h, head) - 0.04f);
}

float ListSymbol(Vec2 q) {
    float d = 1e9f;
    for (float y : {0.45f, 0.f, -0.45f}) d = std::min(d, sdf::Capsule(q, {-0.5f, y}, {0.5f, y}, 0.13f));
    return d;
}

float NoteSymbol(Vec2 q) {
    // Two beamed quavers.
    float heads = std::min(sdf::Ellipse(q, {-0.4f, -0.5f}, {0.24f, 0.18f}),
                           sdf::Ellipse(q, {0.4f, -0.38f}, {0.24f, 0.18f}));
    float stems =
        std::min(sdf::Box(q, {-0.22f, 0.07f}, {0.06f, 0.57f}), sdf::Box(q, {0.58f, 0.19f}, {0.06f, 0.57f}));
    static constexpr std::array<Vec2, 4> beam = {Vec2{-0.28f, 0.46f}, Vec2{0.64f, 0.6f}, Vec2{0.64f, 0.78f},
                                                 Vec2{-0.28f, 0.66f}};
    return std::min(std::min(heads, stems), sdf::Polygon(q, beam));
}

float SpeakerSymbol(Vec2 q) {
    static constexpr std::array<Vec2, 6> body = {Vec2{-0.62f, -0.2f}, Vec2{-0.36f, -0.2f},
                                                 Vec2{0.0f, -0.52f},  Vec2{0.0f, 0.52f},
                                                 Vec2{-0.36f, 0.2f},  Vec2{-0.62f, 0.2f}};
    float d = sdf::Polygon(q, body) - 0.05f;
    Vec2 r = Rotate(q - Vec2{-0.05f, 0}, kPi * 0.5f);  // arcs open to the right
    d = std::min(d, sdf::Arc(r, 0.36f, 0.7f, 0.07f));
    d = std::min(d, sdf::Arc(r, 0.64f, 0.72f, 0.07f));
    return d;
}

float GearSymbol(Vec2 q) {
    float d = q.Length() - 0.48f;
    for (int k = 0; k < 4; ++k) {
        Vec2 r = Rotate(q, kPi * static_cast<float>(k) / 4.f);
        d = std::min(d, sdf::Box(r, {}, {0.15f, 0.7f}, 0.05f));
    }
    return sdf::Subtract(d, q.Length() - 0.2f);
}

float CrossSymbol(Vec2 q) {
    return std::min(sdf::Capsule(q, {-0.48f, -0.48f}, {0.48f, 0.48f}, 0.15f),
                    sdf::Capsule(q, {-0.48f, 0.48f}, {0.48f, -0.48f}, 0.15f));
}

float ExitSymbol(Vec2 q) {
    // A door frame open on the right, an arrow walking out of it.
    float frame = sdf::Subtract(sdf::Box(q, {-0.2f, 0}, {0.45f, 0.65f}, 0.08f),
                                sdf::Box(q, {-0.2f, 0}, {0.29f, 0.49f}));
    frame = sdf::Subtract(frame, sdf::Box(q, {0.3f, 0}, {0.2f, 0.3f}));
    static constexpr std::array<Vec2, 3> head = {Vec2{0.78f, 0.f}, Vec2{0.42f, 0.32f}, Vec2{0.42f, -0.32f}};
    float arrow = std::min(sdf::Capsule(q, {-0.15f, 0}, {0.5f, 0}, 0.1f), sdf::Polygon(q, head) - 0.03f);
    return std::min(frame, arrow);
}

float BackSymbol(Vec2 q) {
    static constexpr std::array<Vec2, 3> head = {Vec2{-0.66f, 0.f}, Vec2{-0.12f, 0.5f}, Vec2{-0.12f, -0.5f}};
    return std::min(sdf::Capsule(q, {-0.3f, 0}, {0.58f, 0}, 0.14f), sdf::Polygon(q, head) - 0.05f);
}

float TickSymbol(Vec2 q) {
    return std::min(sdf::Capsule(q, {-0.52f, 0.02f}, {-0.15f, -0.38f}, 0.15f),
                    sdf::Capsule(q, {-0.15f, -0.38f}, {0.56f, 0.44f}, 0.15f));
}

float TvSymbol(Vec2 q) {
    // A screen with a play sign cut out of it, on little feet, with antennae.
    static constexpr std::array<Vec2, 3> play = {Vec2{-0.14f, 0.22f}, Vec2{-0.14f, -0.3f},
                                                 Vec2{0.28f, -0.04f}};
    float body = sdf::Box(q, {0, -0.04f}, {0.68f, 0.48f}, 0.12f);
    float screen = sdf::Box(q, {0, -0.04f}, {0.52f, 0.33f}, 0.06f);
    float d = std::min(sdf::Subtract(body, screen), sdf::Polygon(q, play) - 0.03f);
    d = std::min(d, sdf::Capsule(q, {0, 0.44f}, {-0.3f, 0.8f}, 0.06f));
    d = std::min(d, sdf::Capsule(q, {0, 0.44f}, {0.3f, 0.8f}, 0.06f));
    d = std::min(d, sdf::Capsule(q, {-0.4f, -0.6f}, {-0.45f, -0.7f}, 0.07f));
    d = std::min(d, sdf::Capsule(q, {0.4f, -0.6f}, {0.45f, -0.7f}, 0.07f));
    return d;
}

float BoltSymbol(Vec2 q) {
    static constexpr std::array<Vec2, 6> bolt = {Vec2{0.2f, 0.8f},     Vec2{-0.45f, -0.05f},
                                                 Vec2{-0.05f, -0.05f}, Vec2{-0.25f, -0.8f},
                                                 Vec2{0.45f, 0.1f},    Vec2{0.05f, 0.1f}};
    return sdf::Polygon(q, bolt) - 0.03f;
}

float HelpSymbol(Vec2 q) {
    // A question mark: a hook over a short stem, and the dot.
    const float hook = sdf::Arc(Rotate(q - Vec2{0, 0.3f}, kPi * 0.28f), 0.34f, kPi * 0.62f, 0.13f);
    const float stem = sdf::Capsule(q, {0.04f, 0.02f}, {0.0f, -0.24f}, 0.13f);
    return std::min(std::min(hook, stem), sdf::Circle(q, {0, -0.62f}, 0.15f));
}

// ---- Buttons: a round, raised face with a soft dark outline and the symbol in white. ----------

void DrawRoundButton(Canvas& c, Color base, float symbolSize, const Dist& symbol) {
    const float r = 1.f - c.Pixel();
    const Frame f({}, r);
    const Vec2 up{0, 0.04f}, down{0, -0.05f};
    FillLocal(
        c, f, [&](Vec2 q) { return std::min(sdf::Circle(q, up, 0.95f), sdf::Circle(q, down, 0.95f)); },
        palette::kInk, 0.f, 1.1f);
    FillLocal(
        c, f, [&](Vec2 q) { return sdf::Circle(q, down, 0.86f); }, Darker(base, 0.38f), 0.f, 1.1f);
    FillLocal(
        c, f, [&](Vec2 q) { return sdf::Circle(q, up, 0.86f); },
        Paint::Linear({0, 0.8f * r}, Lighter(base, 0.28f), {0, -0.8f * r}, base), 0.f, 1.1f);
    // Gloss across the top of the face.
    FillLocal(
        c, f,
        [&](Vec2 q) {
            return sdf::Intersect(sdf::Circle(q, up, 0.78f), sdf::Circle(q, {0, 0.95f}, 0.62f));
        },
        Color{1, 1, 1, 0.22f});
    const Frame s(Vec2{0, 0.04f} * r, symbolSize * r);
    FillLocal(
        c, s,
        [&](Vec2 q) {
            return symbol(q + Vec2{0, 0.08f});
        },
        Color{0.05f, 0.03f, 0.12f, 0.35f}, 0.06f, 1.3f);
    FillLocal(c, s, symbol, palette::kWhite, 0.f, 1.3f);
}

void RegisterButton(engine::SpriteLibrary& lib, std::string_view name, Color base, float size, Dist symbol) {
    lib.Register({std::string(name),
                  [base, size, symbol](engine::Bitmap& out) {
                      Canvas c(out);
                      DrawRoundButton(c, base, size, symbol);
                  },
                  {1, 1},
                  false});
}

// ---- Others. -----------------------------------------------------------------------------------

void DrawJoystickRing(Canvas& c) {
    const Frame f({}, 1.f - c.Pixel());
    // Light and neutral so the scene can tint it with the player's colour.
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.97f; },
        Paint::Radial({}, 0.97f, Color{0, 0, 0, 0.12f}, Color{0, 0, 0, 0.32f}));
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.9f, 0.07f); }, WithAlpha(palette::kInk, 0.55f));
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.9f, 0.045f); }, Color{1, 1, 1, 0.9f});
    static constexpr std::array<Vec2, 3> tip = {Vec2{0, 0.78f}, Vec2{-0.11f, 0.64f}, Vec2{0.11f, 0.64f}};
    for (int k = 0; k < 4; ++k) {
        float a = kPi * 0.5f * static_cast<float>(k);
        FillLocal(
            c, f, [a](Vec2 q) { return sdf::Polygon(Rotate(q, -a), tip) - 0.02f; }, Color{1, 1, 1, 0.6f});
    }
}

void DrawJoystickKnob(Canvas& c) {
    const Frame f({}, 1.f - c.Pixel());
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Circle(q, {0, -0.04f}, 0.95f);
        },
        WithAlpha(palette::kInk, 0.9f));
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Circle(q, {0, 0.02f}, 0.86f);
        },
        Paint::Radial(f.ToCanvas({-0.3f, 0.35f}), 1.2f * f.scale, Hex(0xffffff), Hex(0xc8cad6)));
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Ring(q, {0, 0.02f}, 0.55f, 0.035f);
        },
        Color{0, 0, 0, 0.1f});
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Circle(q, {-0.32f, 0.38f}, 0.14f);
        },
        Color{1, 1, 1, 0.8f}, 0.12f);
}

void DrawDash(Canvas& c, bool ready) {
    const Frame f({}, 1.f - c.Pixel());
    const Color face = ready ? palette::kGold : Hex(0x6e7084);
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 1.f; }, palette::kInk);
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.88f; },
        Paint::Radial(f.ToCanvas({-0.2f, 0.3f}), 1.1f * f.scale, Lighter(face, 0.35f), Darker(face, 0.15f)));
    if (ready)
        FillLocal(
            c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.8f, 0.035f); }, Color{1, 1, 1, 0.7f});
    const Frame s({}, 0.62f * f.scale);
    FillLocal(
        c, s, [](Vec2 q) { return BoltSymbol(q) - 0.1f; }, WithAlpha(palette::kInk, ready ? 1.f : 0.5f), 0.f,
        1.2f);
    FillLocal(c, s, BoltSymbol, ready ? palette::kWhite : Color{0.75f, 0.76f, 0.82f, 1.f}, 0.f, 1.2f);
}

void DrawBarOff(Canvas& c) {
    const float r = 1.f - c.Pixel();
    const Vec2 a = Vec2{-0.68f, 0.68f} * r, b = Vec2{0.68f, -0.68f} * r;
    c.Capsule(a, b, 0.2f * r, palette::kInk);
    c.Capsule(a, b, 0.15f * r, palette::kWhite);
    c.Capsule(a, b, 0.1f * r, Hex(0xe8202a));
}

void DrawWideButton(Canvas& c, Color base) {
    // Fills whatever shape it is given: corners follow the short side.
    const float px = c.Pixel();
    const float hw = c.HalfW() - px, hh = c.HalfH() - px;
    const float round = 0.55f * std::min(hw, hh);
    c.RoundRect({0, 0}, {hw, hh}, round, palette::kInk);
    c.RoundRect({0, -0.05f * hh}, {hw - 0.08f * hh, 0.87f * hh}, round * 0.88f, Darker(base, 0.38f));
    c.RoundRect({0, 0.07f * hh}, {hw - 0.08f * hh, 0.8f * hh}, round * 0.85f,
                Paint::Linear({0, 0.85f * hh}, Lighter(base, 0.28f), {0, -0.7f * hh}, base));
    c.RoundRect({0, 0.46f * hh}, {hw - 0.3f * hh, 0.26f * hh}, 0.26f * hh, Color{1, 1, 1, 0.2f});
}

void DrawPanel(Canvas& c) {
    const float px = c.Pixel();
    const float hw = c.HalfW() - px, hh = c.HalfH() - px;
    const float round = 0.16f * std::min(hw, hh);
    c.RoundRect({}, {hw, hh}, round,
                Paint::Linear({0, hh}, Color{0.16f, 0.13f, 0.27f, 0.88f}, {0, -hh},
                              Color{0.07f, 0.06f, 0.13f, 0.9f}));
    const float inset = 0.03f * std::min(hw, hh) + 2.f * px;
    const float stroke = 0.012f * std::min(hw, hh) + px;
    c.Fill(
        [=](Vec2 q) {
            return std::fabs(sdf::Box(q, {}, {hw - inset, hh - inset}, round - inset)) - stroke;
        },
        Bounds::Of({}, {hw, hh}), Color{1, 1, 1, 0.18f});
}

void DrawBanner(Canvas& c) {
    // A ribbon across the full width, its tails folded behind with a notch.
    const float px = c.Pixel();
    const float hw = c.HalfW() - px, hh = c.HalfH() - px;
    const float tail = std::min(0.9f * hh, 0.3f * hw);
    const float bandHalfW = hw - tail * 0.75f, bandHalfH = 0.62f * hh;
    const Color red = Hex(0xe23a4a);
    for (float side : {-1.f, 1.f}) {
        const float outer = side * (hw - 0.07f * hh), inner = side * (bandHalfW - tail * 0.6f);
        const float top = bandHalfH - 0.3f * hh, bottom = -bandHalfH - 0.3f * hh;
        std::array<Vec2, 5> t = {Vec2{inner, top}, Vec2{outer, top},
                                 Vec2{outer - side * tail * 0.55f, (top + bottom) * 0.5f},
                                 Vec2{outer, bottom}, Vec2{inner, bottom}};
        c.Polygon(t, palette::kInk, 0.07f * hh);
        c.Polygon(t, Darker(red, 0.3f), 0.f);
        std::array<Vec2, 3> fold = {Vec2{side * bandHalfW, -bandHalfH},
                                    Vec2{side * (bandHalfW - tail * 0.6f), bottom},
                                    Vec2{side * (bandHalfW - tail * 0.6f), -bandHalfH}};
        c.Polygon(fold, Darker(red, 0.55f));
    }
    const Vec2 half{bandHalfW, bandHalfH};
    c.RoundRect({}, half + Vec2{0.07f * hh, 0.07f * hh}, 0.1f * hh, palette::kInk);
    c.RoundRect({}, half, 0.05f * hh,
                Paint::Linear({0, bandHalfH}, Lighter(red, 0.2f), {0, -bandHalfH}, Darker(red, 0.1f)));
    // Gold trim just inside the band's edges.
    for (float y : {0.78f, -0.78f})
        c.RoundRect({0, y * bandHalfH}, {bandHalfW - 0.1f * hh, 0.035f * hh + 0.5f * px}, 0.02f * hh,
                    palette::kGold);
}

void DrawCrown(Canvas& c) {
    const Frame f({0, -0.05f}, 1.f - c.Pixel());
    static constexpr std::array<Vec2, 7> crown = {
        Vec2{-0.72f, -0.42f}, Vec2{0.72f, -0.42f}, Vec2{0.84f, 0.36f}, Vec2{0.42f, 0.02f},
        Vec2{0.f, 0.58f},     Vec2{-0.42f, 0.02f}, Vec2{-0.84f, 0.36f}};
    auto body = [](Vec2 q) {
        float d = sdf::Polygon(q, crown) - 0.03f;
        d = std::min(d, sdf::Box(q, {0, -0.5f}, {0.76f, 0.14f}, 0.05f));
        for (Vec2 tip : {Vec2{-0.84f, 0.36f}, Vec2{0.f, 0.58f}, Vec2{0.84f, 0.36f}})
            d = std::min(d, sdf::Circle(q, tip, 0.12f));
        return d;
    };
    FillLocal(
        c, f, [&](Vec2 q) { return body(q) - 0.08f; }, palette::kInk, 0.f, 1.05f);
    FillLocal(c, f, body,
              Paint::Linear(f.ToCanvas({0, 0.6f}), Hex(0xffe27a), f.ToCanvas({0, -0.6f}), Hex(0xf0a020)));
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Box(q, {0, -0.5f}, {0.76f, 0.03f});
        },
        Color{1, 1, 1, 0.35f});
    FillLocal(
        c, f,
        [](Vec2 q) {
            return sdf::Circle(q, {0, -0.5f}, 0.09f);
        },
        Hex(0xe8203a));
    FillLocal(
        c, f,
        [](Vec2 q) {
            return std::min(sdf::Circle(q, {-0.45f, -0.5f}, 0.07f), sdf::Circle(q, {0.45f, -0.5f}, 0.07f));
        },
        Hex(0x2a8cf0));
}

void DrawPlayerCircle(Canvas& c) {
    const Frame f({}, 1.f - c.Pixel());
    FillLocal(
        c, f, [](Vec2 q) { return q.Length() - 0.86f; },
        Paint::Radial({}, 0.86f * f.scale, Color{1, 1, 1, 0.06f}, Color{1, 1, 1, 0.34f}));
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.9f, 0.095f); }, WithAlpha(palette::kInk, 0.6f));
    FillLocal(
        c, f, [](Vec2 q) { return sdf::Ring(q, {}, 0.9f, 0.06f); }, palette::kWhite);
}

}  // namespace

void RegisterUi(engine::SpriteLibrary& lib) {
    auto reg = [&](std::string_view name, Vec2 aspect, auto draw) {
        lib.Register({std::string(name),
                      [draw](engine::Bitmap& out) {
                          Canvas c(out);
                          draw(c);
                      },
                      aspect, false});
    };
    reg(names::kJoystickRing, {1, 1}, DrawJoystickRing);
    reg(names::kJoystickKnob, {1, 1}, DrawJoystickKnob);
    reg(names::kDashReady, {1, 1}, [](Canvas& c) { DrawDash(c, true); });
    reg(names::kDashCooling, {1, 1}, [](Canvas& c) { DrawDash(c, false); });

    using namespace palette;
    RegisterButton(lib, names::kBtnPause, kOrange, 0.5f, PauseSymbol);
    RegisterButton(lib, names::kBtnResume, kGreen, 0.5f, PlaySymbol);
    RegisterButton(lib, names::kBtnRestart, kOrange, 0.56f, RestartSymbol);
    RegisterButton(lib, names::kBtnMenu, kBlue, 0.5f, ListSymbol);
    RegisterButton(lib, names::kBtnMusic, kPurple, 0.52f, NoteSymbol);
    RegisterButton(lib, names::kBtnSound, kPurple, 0.54f, SpeakerSymbol);
    reg(names::kBarOff, {1, 1}, DrawBarOff);
    RegisterButton(lib, names::kBtnPlay, kGreen, 0.58f, PlaySymbol);
    RegisterButton(lib, names::kBtnOptions, kTeal, 0.56f, GearSymbol);
    RegisterButton(lib, names::kBtnQuit, kRed, 0.52f, ExitSymbol);
    RegisterButton(lib, names::kBtnClose, kRed, 0.5f, CrossSymbol);
    RegisterButton(lib, names::kBtnBack, kBlue, 0.52f, BackSymbol);
    reg(names::kBtnStart, {3.2f, 1}, [](Canvas& c) { DrawWideButton(c, palette::kGreen); });
    reg(names::kBtnSeat, {3.2f, 1}, [](Canvas& c) { DrawWideButton(c, palette::kBlue); });
    RegisterButton(lib, names::kBtnOk, kGreen, 0.52f, TickSymbol);
    RegisterButton(lib, names::kBtnAd, kPurple, 0.54f, TvSymbol);
    RegisterButton(lib, names::kBtnHelp, kBlue, 0.56f, HelpSymbol);

    reg(names::kPanel, {1.5f, 1}, DrawPanel);
    reg(names::kBanner, {4, 1}, DrawBanner);
    reg(names::kWinnerMark, {1, 1}, DrawCrown);
    reg(names::kPlayerCircle, {1, 1}, DrawPlayerCircle);
}

}  // namespace game::assets
