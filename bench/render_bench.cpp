// One match-like frame drawn offscreen at 1280x720 by the software renderer: our renderer drawing a
// scene, against the floor of plain SDL calls drawing the same pictures made beforehand at their
// on-screen size.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/names.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

namespace names = game::assets::names;
using engine::Vec2;

constexpr int kW = 1280, kH = 720;
constexpr float kPxPerUnit = 72;  // orthographic size 5 over 720 pixels
constexpr int kDiscsPerPlayer = 40;
constexpr int kTrailPoints = 60;
constexpr float kAvatarSize = 1.f, kDiscSize = 0.3f, kArenaSize = 8.5f;
constexpr float kRingSize = 220, kKnobSize = 100, kPauseSize = 90;
const std::array<engine::Color, 4> kPlayerColours = {
    engine::Color{1, 0.3f, 0.3f, 1}, {0.3f, 0.6f, 1, 1}, {0.3f, 1, 0.4f, 1}, {1, 0.85f, 0.2f, 1}};

// Where things are: the same for both ways of drawing.
Vec2 AvatarAt(int i, float t) {
    float a = 2.f * t + static_cast<float>(i) * 1.5707963f;
    return {2.5f * std::cos(a), 2.5f * std::sin(a)};
}
float AvatarFacing(int i, float t) {
    return (2.f * t + static_cast<float>(i) * 1.5707963f) * 57.29578f;
}
Vec2 DiscAt(int player, int k) {
    float a = static_cast<float>(player) * 1.5707963f + 0.12f * static_cast<float>(k);
    float r = 1.2f + 0.06f * static_cast<float>(k);
    return {r * std::cos(a), r * std::sin(a)};
}
// Corners of the screen for the joysticks, in canvas units from the centre (1280x720 layout).
Vec2 Corner(int i) {
    return {(i % 2 ? 1.f : -1.f) * 500.f, (i < 2 ? -1.f : 1.f) * 220.f};
}
SDL_FPoint ToScreen(Vec2 w) {
    return {kW * 0.5f + w.x * kPxPerUnit, kH * 0.5f - w.y * kPxPerUnit};
}

struct Bench {
    engine::Log log;
    engine::PrefsStore prefs{log};
    engine::Engine engine{log, prefs};
    std::unique_ptr<engine::Platform> platform;
    engine::SdlRenderer* renderer = nullptr;
    std::array<engine::Object*, 4> avatars{};

    Bench() {
        log.SetQuiet(true);
        engine::PlatformOptions o;
        o.headless = true;
        o.width = kW;
        o.height = kH;
        o.logToSdl = false;
        std::string error;
        platform = engine::Platform::Create(o, log, error);
        if (!platform) return;
        renderer = &dynamic_cast<engine::SdlRenderer&>(platform->renderer());
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
    }
    engine::Sprite Find(std::string_view n) { return engine.sprites().Find(n); }
};

void AddSprite(engine::Scene& s, engine::Sprite sprite, Vec2 at, float size, int order,
               engine::Color c = {1, 1, 1, 1}, engine::Object** out = nullptr) {
    engine::Object& o = s.CreateObject("sprite");
    o.SetPosition({at.x, at.y, 0});
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = sprite;
    r.size = {size, size};
    r.sortingOrder = order;
    r.color = c;
    if (out) *out = &o;
}

engine::Object& AddRect(engine::Object& parent, Vec2 at, Vec2 size) {
    engine::Object& o = parent.scene().CreateObject("rect", &parent);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return o;
}

void BuildScene(Bench& b) {
    engine::Engine& e = b.engine;
    e.SetScreenSize(kW, kH);
    b.platform->Attach(e);
    engine::Scene& s = e.LoadEmptyScene("Match");
    auto& cam = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
    cam.orthographicSize = 5;

    AddSprite(s, b.Find(names::kWater), {0, 0}, 18, -10);
    s.render().sprites.back()->size = {18, 10};
    AddSprite(s, b.Find(names::kArenaFloor), {0, 0}, kArenaSize, -5);
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < kDiscsPerPlayer; ++k)
            AddSprite(s, b.Find(names::kCircle), DiscAt(p, k), kDiscSize, 0,
                      kPlayerColours[static_cast<size_t>(p)]);
    for (int i = 0; i < 4; ++i) {
        AddSprite(s, b.Find(names::Skin(i + 1)), AvatarAt(i, 0), kAvatarSize, 1, {1, 1, 1, 1},
                  &b.avatars[static_cast<size_t>(i)]);
        auto& t = b.avatars[static_cast<size_t>(i)]->AddComponent<engine::TrailRenderer>();
        t.time = 1;
        t.startWidth = 0.4f;
        t.startColor = kPlayerColours[static_cast<size_t>(i)];
        t.endColor = {t.startColor.r, t.startColor.g, t.startColor.b, 0};
    }

    engine::Object& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    for (int i = 0; i < 4; ++i) {
        Vec2 c = Corner(i);
        AddRect(canvas, c, {kRingSize, kRingSize}).AddComponent<engine::Image>().sprite =
            b.Find(names::kJoystickRing);
        AddRect(canvas, c, {kKnobSize, kKnobSize}).AddComponent<engine::Image>().sprite =
            b.Find(names::kJoystickKnob);
        auto& score = AddRect(canvas, {c.x * 0.7f, c.y}, {120, 80}).AddComponent<engine::Label>();
        score.SetText(std::to_string(i));
        score.fontSize = 60;
    }
    AddRect(canvas, {0, 300}, {kPauseSize, kPauseSize}).AddComponent<engine::Image>().sprite =
        b.Find(names::kBtnPause);
    auto& banner = AddRect(canvas, {0, 0}, {600, 140}).AddComponent<engine::Label>();
    banner.SetText("Manche 2");
    banner.fontSize = 90;
    banner.bold = true;

    // A second of motion, so the trails are full.
    for (int f = 0; f <= 60; ++f) {
        float t = static_cast<float>(f) / 60.f;
        for (int i = 0; i < 4; ++i) {
            Vec2 p = AvatarAt(i, t);
            b.avatars[static_cast<size_t>(i)]->SetPosition({p.x, p.y, 0});
            b.avatars[static_cast<size_t>(i)]->SetRotation(AvatarFacing(i, t));
        }
        e.Frame(1.f / 60.f);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    Bench b;
    if (!b.platform) {
        state.SkipWithError("no headless platform");
        return;
    }
    BuildScene(b);
    engine::Scene& s = *b.engine.scene();
    SDL_Renderer* r = b.renderer->sdl();
    float spin = 0;
    for (auto _ : state) {
        // Avatars turn every frame, as they do in play.
        spin += 1.f;
        for (auto* a : b.avatars) a->SetRotation(a->rotation() + 1.f);
        b.renderer->Draw(s);
        SDL_RenderFlush(r);
    }
    state.counters["pictures_made"] = static_cast<double>(b.renderer->picturesMade());
    benchmark::DoNotOptimize(spin);
}
// On a shared machine the fastest repetition is the one least disturbed: compare minima.
double Min(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

// The floor: the same pictures made once at their on-screen size, drawn with plain SDL calls.
struct RawScene {
    SDL_Renderer* r = nullptr;
    std::vector<SDL_Texture*> textures;
    struct Copy {
        SDL_Texture* t;
        SDL_FRect dst;
        double angle;
        SDL_Color tint;
        SDL_BlendMode blend;
    };
    std::vector<Copy> before, after;  // under and over the trails
    std::vector<std::vector<SDL_Vertex>> ribbons;
    std::vector<int> ribbonIndices;
    bool withRibbons = true;

    ~RawScene() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    }
    SDL_Texture* Make(const engine::SpriteLibrary& lib, engine::Sprite s, int w, int h) {
        engine::Bitmap bmp;
        lib.Render(s, w, h, bmp);
        std::vector<uint32_t> argb(static_cast<size_t>(w * h));
        for (size_t i = 0; i < argb.size(); ++i) {
            const uint8_t* p = &bmp.rgba[i * 4];
            argb[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        }
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
        textures.push_back(t);
        return t;
    }
    SDL_Texture* Text(TTF_Font* f, const char* s) {
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s, SDL_Color{255, 255, 255, 255});
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, surf);
        SDL_FreeSurface(surf);
        textures.push_back(t);
        return t;
    }
    static SDL_FRect Centred(SDL_FPoint c, float w, float h) {
        return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    }
    void Draw() const {
        auto copy = [this](const Copy& c) {
            SDL_SetTextureBlendMode(c.t, c.blend);
            SDL_SetTextureColorMod(c.t, c.tint.r, c.tint.g, c.tint.b);
            if (c.angle != 0) {
                SDL_RenderCopyExF(r, c.t, nullptr, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
            } else {
                SDL_Rect d{static_cast<int>(std::lround(c.dst.x)), static_cast<int>(std::lround(c.dst.y)),
                           static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
                SDL_RenderCopy(r, c.t, nullptr, &d);
            }
        };
        // No clear: the water covers the screen.
        for (const Copy& c : before) copy(c);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (const auto& v : ribbons)
            if (withRibbons)
                SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), ribbonIndices.data(),
                                   static_cast<int>(ribbonIndices.size()));
        for (const Copy& c : after) copy(c);
    }
};

void BM_RawSdlFloor(benchmark::State& state) {
    Bench b;
    if (!b.platform) {
        state.SkipWithError("no headless platform");
        return;
    }
    RawScene raw;
    raw.r = b.renderer->sdl();
    raw.withRibbons = state.range(0) != 0;
    const engine::SpriteLibrary& lib = b.engine.sprites();
    const SDL_Color white{255, 255, 255, 255};
    auto px = [](float units) { return static_cast<int>(std::lround(units * kPxPerUnit)); };

    SDL_Texture* water = raw.Make(lib, b.Find(names::kWater), px(18), px(10));
    raw.before.push_back({water, RawScene::Centred(ToScreen({0, 0}), 18 * kPxPerUnit, 10 * kPxPerUnit), 0,
                          white, SDL_BLENDMODE_NONE});
    SDL_Texture* arena = raw.Make(lib, b.Find(names::kArenaFloor), px(kArenaSize), px(kArenaSize));
    raw.before.push_back({arena,
                          RawScene::Centred(ToScreen({0, 0}), static_cast<float>(px(kArenaSize)),
                                            static_cast<float>(px(kArenaSize))),
                          0, white, SDL_BLENDMODE_BLEND});
    SDL_Texture* disc = raw.Make(lib, b.Find(names::kCircle), px(kDiscSize), px(kDiscSize));
    for (int p = 0; p < 4; ++p) {
        engine::Color c = kPlayerColours[static_cast<size_t>(p)];
        SDL_Color tint{static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                       static_cast<Uint8>(c.b * 255), 255};
        for (int k = 0; k < kDiscsPerPlayer; ++k)
            raw.before.push_back({disc,
                                  RawScene::Centred(ToScreen(DiscAt(p, k)), static_cast<float>(px(kDiscSize)),
                                                    static_cast<float>(px(kDiscSize))),
                                  0, tint, SDL_BLENDMODE_BLEND});
    }
    // Trails: ribbons of the same length along the avatars' paths.
    for (int i = 0; i < 4; ++i) {
        std::vector<SDL_Vertex> v;
        engine::Color c = kPlayerColours[static_cast<size_t>(i)];
        for (int k = 0; k < kTrailPoints; ++k) {
            float t = static_cast<float>(k) / 60.f;
            Vec2 at = AvatarAt(i, t), next = AvatarAt(i, t + 0.01f);
            Vec2 n = Vec2{-(next - at).y, (next - at).x}.Normalized() * 0.2f;
            Uint8 a = static_cast<Uint8>(255.f * t);
            SDL_Color col{static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                          static_cast<Uint8>(c.b * 255), a};
            v.push_back({ToScreen(at + n), col, {0, 0}});
            v.push_back({ToScreen(at - n), col, {0, 0}});
        }
        raw.ribbons.push_back(std::move(v));
    }
    for (int k = 1; k < kTrailPoints; ++k) {
        int j = 2 * k;
        raw.ribbonIndices.insert(raw.ribbonIndices.end(), {j - 2, j - 1, j, j - 1, j + 1, j});
    }
    std::vector<size_t> avatarCopies;
    for (int i = 0; i < 4; ++i) {
        SDL_Texture* t = raw.Make(lib, b.Find(names::Skin(i + 1)), px(kAvatarSize), px(kAvatarSize));
        avatarCopies.push_back(raw.after.size());
        raw.after.push_back({t, RawScene::Centred(ToScreen(AvatarAt(i, 1)), kPxPerUnit, kPxPerUnit),
                             -AvatarFacing(i, 1), white, SDL_BLENDMODE_BLEND});
    }
    SDL_Texture* ring =
        raw.Make(lib, b.Find(names::kJoystickRing), static_cast<int>(kRingSize), static_cast<int>(kRingSize));
    SDL_Texture* knob =
        raw.Make(lib, b.Find(names::kJoystickKnob), static_cast<int>(kKnobSize), static_cast<int>(kKnobSize));
    TTF_Init();
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 60);
    TTF_Font* bold = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 90);
    auto canvasAt = [](Vec2 c) { return SDL_FPoint{kW * 0.5f + c.x, kH * 0.5f - c.y}; };
    for (int i = 0; i < 4; ++i) {
        Vec2 c = Corner(i);
        raw.after.push_back(
            {ring, RawScene::Centred(canvasAt(c), kRingSize, kRingSize), 0, white, SDL_BLENDMODE_BLEND});
        raw.after.push_back(
            {knob, RawScene::Centred(canvasAt(c), kKnobSize, kKnobSize), 0, white, SDL_BLENDMODE_BLEND});
        SDL_Texture* t = raw.Text(font, std::to_string(i).c_str());
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        raw.after.push_back(
            {t,
             RawScene::Centred(canvasAt({c.x * 0.7f, c.y}), static_cast<float>(tw), static_cast<float>(th)),
             0, white, SDL_BLENDMODE_BLEND});
    }
    SDL_Texture* pause =
        raw.Make(lib, b.Find(names::kBtnPause), static_cast<int>(kPauseSize), static_cast<int>(kPauseSize));
    raw.after.push_back({pause, RawScene::Centred(canvasAt({0, 300}), kPauseSize, kPauseSize), 0, white,
                         SDL_BLENDMODE_BLEND});
    SDL_Texture* banner = raw.Text(bold, "Manche 2");
    int bw = 0, bh = 0;
    SDL_QueryTexture(banner, nullptr, nullptr, &bw, &bh);
    raw.after.push_back({banner,
                         RawScene::Centred(canvasAt({0, 0}), static_cast<float>(bw), static_cast<float>(bh)),
                         0, white, SDL_BLENDMODE_BLEND});
    TTF_CloseFont(font);
    TTF_CloseFont(bold);
    TTF_Quit();

    for (auto _ : state) {
        for (size_t k : avatarCopies) raw.after[k].angle -= 1.0;
        raw.Draw();
        SDL_RenderFlush(raw.r);
    }
}
// Argument 1: the trails as SDL's own triangles, as a plain SDL program would draw them; 0: the
// pictures alone.
BENCHMARK(BM_RawSdlFloor)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

}  // namespace
