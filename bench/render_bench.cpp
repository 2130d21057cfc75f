// A trail match frame as four bots leave it (the arena full of segments, the HUD on screen), drawn
// offscreen by the software renderer at 1280x720 and 1920x1080; against the floor of plain SDL calls
// drawing the same pictures, made beforehand at their on-screen size with their tints baked in.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/platform/text_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "match_rig.h"
#include "scenes/scenes.h"

namespace {

using engine::Vec2;

// The game's own trail match, bots playing until the arena is full, then attached to an offscreen
// software screen of the given size. Seeded: both benchmarks see the same frame.
struct TrailFrame {
    engine::Log log;
    std::unique_ptr<bench::MatchRig> rig;
    std::unique_ptr<engine::Platform> platform;
    engine::SdlRenderer* renderer = nullptr;
    int segments = 0;

    TrailFrame(int w, int h) {
        log.SetQuiet(true);
        rig = std::make_unique<bench::MatchRig>(game::scenes::kModeTron, 1);
        rig->SpareTrailHits(true);
        int before = -1;
        for (int f = 1; f <= 3000; ++f) {
            rig->Frame();
            if (f < 300 || f % 60) continue;
            const int now = bench::SegmentCount(rig->scene());
            if (before >= 0 && std::abs(now - before) <= now / 20 && now > 100 && rig->AllInPlay()) break;
            before = now;
        }
        engine::PlatformOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        o.logToSdl = false;
        std::string error;
        platform = engine::Platform::Create(o, log, error);
        if (!platform) return;
        renderer = &dynamic_cast<engine::SdlRenderer&>(platform->renderer());
        rig->engine().SetScreenSize(w, h);
        platform->Attach(rig->engine());
        rig->Frame();  // laid out for this screen
        segments = bench::SegmentCount(rig->scene());
    }
};

// On a shared machine the fastest repetition is the one least disturbed: compare minima.
double Min(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Apart, so that an instruction count can be taken of the timed draws alone.
[[gnu::noinline]] void DrawFrame(engine::SdlRenderer& r, engine::Scene& s) {
    r.Draw(s);
    // What a window shows: a frame drawn turned is also copied onto the screen.
    r.FinishTurned();
    SDL_RenderFlush(r.sdl());
}

void BM_RenderFrame(benchmark::State& state) {
    TrailFrame t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!t.renderer) {
        state.SkipWithError("no headless platform");
        return;
    }
    engine::Scene& s = t.rig->scene();
    // Tinted pictures are baked once they have been asked for on a few draws in a row: time the
    // steady state.
    for (int i = 0; i < 10; ++i) DrawFrame(*t.renderer, s);
    const uint64_t allocs = bench::AllocationCount();
    for (auto _ : state) DrawFrame(*t.renderer, s);
    state.counters["allocs"] =
        static_cast<double>(bench::AllocationCount() - allocs) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["segments"] = t.segments;
    state.counters["pictures_made"] = static_cast<double>(t.renderer->picturesMade());
}
BENCHMARK(BM_RenderFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    // A screen standing upright draws the same frame as the swapped one, then copies it turned.
    ->Args({1280, 800})
    ->Args({800, 1280})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min);

// The floor: every picture of the same frame made once at its on-screen size, tint baked in, and
// drawn with the plainest SDL call that draws it (a straight copy when upright, a turned copy
// otherwise); trails as SDL's own triangles; text blocks made once.
struct RawFrame {
    SDL_Renderer* r = nullptr;
    struct Copy {
        SDL_Texture* t;
        SDL_FRect dst;
        double angle;
        SDL_BlendMode blend;
        SDL_RendererFlip flip = SDL_FLIP_NONE;  // a canvas turned half round
    };
    struct Step {
        int kind;  // 0 copy, 1 triangles, 2 fill
        Copy copy;
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        SDL_Color fill;
        const std::vector<SDL_Rect>* cores = nullptr;
    };
    std::vector<Step> steps;
    struct Made {
        SDL_Texture* t;
        bool opaque;
        std::vector<SDL_Rect> cores;  // opaque runs, texture pixels
    };
    std::map<std::tuple<uint32_t, int, int, uint32_t>, Made> made;
    std::vector<SDL_Texture*> own;
    bool clear = true;
    float screenW = 0, screenH = 0;

    // A new frame to describe; the pictures made so far are kept.
    void Reset() {
        steps.clear();
        clear = true;
    }

    ~RawFrame() {
        for (SDL_Texture* t : own) SDL_DestroyTexture(t);
    }

    static SDL_Color ToSdl(engine::Color c) {
        auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        return {b(c.r), b(c.g), b(c.b), b(c.a)};
    }
    // `what`: a sprite id, or 0xffff for a plain disc.
    const Made& Picture(const engine::SpriteLibrary& lib, uint32_t what, int w, int h, SDL_Color tint) {
        const uint32_t rgba =
            uint32_t{tint.r} << 24 | uint32_t{tint.g} << 16 | uint32_t{tint.b} << 8 | tint.a;
        auto key = std::make_tuple(what, w, h, rgba);
        if (auto it = made.find(key); it != made.end()) return it->second;
        engine::Bitmap bmp;
        bool opaque = false;
        if (what == 0xffff) {
            bmp.Resize(w, h);
            const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float dx = (static_cast<float>(x) + 0.5f - cx) / cx,
                          dy = (static_cast<float>(y) + 0.5f - cy) / cy;
                    float e =
                        std::clamp((1.f - std::sqrt(dx * dx + dy * dy)) * std::min(cx, cy) + 0.5f, 0.f, 1.f);
                    uint8_t* p = bmp.At(x, y);
                    p[0] = p[1] = p[2] = 255;
                    p[3] = static_cast<uint8_t>(std::lround(e * 255.f));
                }
        } else {
            engine::Sprite s{static_cast<uint16_t>(what)};
            const engine::SpriteInfo* info = lib.Get(s);
            if (!info || !lib.Render(s, w, h, bmp)) return made[key] = {nullptr, false, {}};
            opaque = info->opaque && tint.a == 255;
        }
        // A careful program blends only what needs it: the opaque middle of each band of rows is
        // copied straight.
        std::vector<SDL_Rect> cores;
        if (!opaque && w >= 32 && h >= 32)
            for (int y0 = 0; y0 < h; y0 += 16) {
                const int bh = std::min(16, h - y0);
                int lo = 0, hi = w;
                for (int y = y0; y < y0 + bh && hi > lo; ++y) {
                    int x = 0;
                    while (x < w && bmp.At(x, y)[3] != 255) ++x;
                    int e = x;
                    while (e < w && bmp.At(e, y)[3] == 255) ++e;
                    lo = std::max(lo, x);
                    hi = std::min(hi, e);
                }
                if (hi - lo >= 32) cores.push_back({lo, y0, hi - lo, bh});
            }
        std::vector<uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < argb.size(); ++i) {
            const uint8_t* p = &bmp.rgba[i * 4];
            auto mul = [](int v, int t) { return static_cast<uint32_t>((v * t + 127) / 255); };
            argb[i] = mul(p[3], tint.a) << 24 | mul(p[0], tint.r) << 16 | mul(p[1], tint.g) << 8 |
                      mul(p[2], tint.b);
        }
        // In the offscreen screen's own format, so that copies need no converting.
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
        own.push_back(t);
        return made[key] = {t, opaque, std::move(cores)};
    }
    // A picture on a quad given by its centre, size and turn (degrees, clockwise on screen).
    void Add(const engine::SpriteLibrary& lib, uint32_t what, SDL_FPoint centre, float w, float h,
             double angle, engine::Color tint, SDL_RendererFlip flip = SDL_FLIP_NONE) {
        SDL_Color c = ToSdl(tint);
        if (c.a == 0 || w < 0.5f || h < 0.5f) return;
        const Made& m =
            Picture(lib, what, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)), c);
        if (!m.t) return;
        const float reach = 0.5f * std::hypot(w, h);
        if (centre.x + reach <= 0 || centre.y + reach <= 0 || centre.x - reach >= screenW ||
            centre.y - reach >= screenH)
            return;  // off screen
        Step s{};
        s.kind = 0;
        s.copy = {m.t,
                  {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h},
                  angle,
                  m.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                  flip};
        if (std::fabs(angle) <= 1e-3 && flip == SDL_FLIP_NONE) s.cores = &m.cores;
        steps.push_back(std::move(s));
    }

    void Draw() const {
        if (clear) SDL_RenderClear(r);
        for (const Step& s : steps) {
            if (s.kind == 0) {
                const Copy& c = s.copy;
                SDL_SetTextureBlendMode(c.t, c.blend);
                if (std::fabs(c.angle) > 1e-3) {
                    SDL_RenderCopyExF(r, c.t, nullptr, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
                } else {
                    SDL_Rect d{static_cast<int>(std::lround(c.dst.x)), static_cast<int>(std::lround(c.dst.y)),
                               static_cast<int>(std::lround(c.dst.w)),
                               static_cast<int>(std::lround(c.dst.h))};
                    if (c.flip != SDL_FLIP_NONE) {
                        SDL_RenderCopyEx(r, c.t, nullptr, &d, 0, nullptr, c.flip);
                        continue;
                    }
                    if (!s.cores || s.cores->empty()) {
                        SDL_RenderCopy(r, c.t, nullptr, &d);
                        continue;
                    }
                    // Rims blended, cores copied.
                    auto part = [&](SDL_Rect src, SDL_BlendMode mode) {
                        if (src.w <= 0 || src.h <= 0) return;
                        SDL_SetTextureBlendMode(c.t, mode);
                        SDL_Rect to{d.x + src.x, d.y + src.y, src.w, src.h};
                        SDL_RenderCopy(r, c.t, &src, &to);
                    };
                    int y = 0;
                    for (const SDL_Rect& core : *s.cores) {
                        part({0, y, d.w, core.y - y}, SDL_BLENDMODE_BLEND);
                        part({0, core.y, core.x, core.h}, SDL_BLENDMODE_BLEND);
                        part(core, SDL_BLENDMODE_NONE);
                        part({core.x + core.w, core.y, d.w - core.x - core.w, core.h}, SDL_BLENDMODE_BLEND);
                        y = core.y + core.h;
                    }
                    part({0, y, d.w, d.h - y}, SDL_BLENDMODE_BLEND);
                }
            } else if (s.kind == 1) {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(r, nullptr, s.v.data(), static_cast<int>(s.v.size()), s.idx.data(),
                                   static_cast<int>(s.idx.size()));
            } else {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, s.fill.r, s.fill.g, s.fill.b, s.fill.a);
                SDL_RenderFillRectF(r, &s.copy.dst);
            }
        }
    }
};

// What the frame shows, walked once from the scene: one orthographic camera's world, then the canvases.
void Describe(engine::Scene& scene, int W, int H, RawFrame& raw, engine::TextRenderer& text) {
    const engine::SpriteLibrary& lib = scene.engine().sprites();
    engine::RenderWorld& rw = scene.render();
    const engine::Camera* cam = nullptr;
    for (const engine::Camera* c : rw.cameras)
        if (c->enabled() && c->object().activeInTree() && (!cam || c->depth < cam->depth)) cam = c;
    if (!cam) return;
    const float k = 1.f / cam->UnitsPerPixel(W, H);
    const engine::Rect pr = cam->PixelRect(W, H);
    const Vec2 cc = cam->object().position().xy();
    auto at = [&](Vec2 w) {
        return SDL_FPoint{pr.x + pr.w * 0.5f + (w.x - cc.x) * k,
                          static_cast<float>(H) - (pr.y + pr.h * 0.5f + (w.y - cc.y) * k)};
    };
    struct Item {
        int order;
        uint64_t creation;
        int kind;
        const void* c;
    };
    std::vector<Item> items;
    for (const engine::SpriteRenderer* s : rw.sprites)
        if (s->enabled() && s->sprite.valid() && s->object().activeInTree())
            items.push_back({s->sortingOrder, s->object().creationIndex(), 0, s});
    for (const engine::TrailRenderer* t : rw.trails)
        if (t->enabled() && t->pointCount() >= 2 && t->object().activeInTree())
            items.push_back({t->sortingOrder, t->object().creationIndex(), 1, t});
    for (const engine::ParticleEmitter* p : rw.particles)
        if (p->enabled() && !p->particles().empty() && p->object().activeInTree())
            items.push_back({p->sortingOrder, p->object().creationIndex(), 2, p});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.creation != b.creation) return a.creation < b.creation;
        return a.kind < b.kind;
    });
    const double now = scene.engine().time();
    std::vector<SDL_Rect> opaqueBoxes;  // x0, y0, x1, y1: the pixels each holds whole
    for (const Item& it : items) {
        if (it.kind == 0) {
            const auto& s = *static_cast<const engine::SpriteRenderer*>(it.c);
            const engine::Affine2& m = s.object().localToWorld();
            float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
            SDL_FPoint a = at(m.Apply({-hx, -hy})), b = at(m.Apply({hx, -hy})), d = at(m.Apply({-hx, hy}));
            SDL_FPoint e = at(m.Apply({hx, hy}));
            float w = std::hypot(b.x - a.x, b.y - a.y), h = std::hypot(d.x - a.x, d.y - a.y);
            double angle = std::atan2(b.y - a.y, b.x - a.x) * 57.29577951308232;
            // A picture covering the screen opaque and upright hides everything before it.
            const engine::SpriteInfo* info = lib.Get(s.sprite);
            // Opaque upright pictures together may cover the screen too (the water's tiles).
            if (info && info->opaque && std::fabs(angle) < 1e-3 && s.color.a >= 1.f)
                opaqueBoxes.push_back({static_cast<int>(std::ceil(std::min(a.x, e.x))),
                                       static_cast<int>(std::ceil(std::min(a.y, e.y))),
                                       static_cast<int>(std::floor(std::max(a.x, e.x))),
                                       static_cast<int>(std::floor(std::max(a.y, e.y)))});
            if (info && info->opaque && std::fabs(angle) < 1e-3 && s.color.a >= 1.f &&
                std::min(a.x, e.x) <= 0.5f && std::min(a.y, e.y) <= 0.5f && std::max(a.x, e.x) >= W - 0.5f &&
                std::max(a.y, e.y) >= H - 0.5f) {
                raw.steps.clear();
                raw.clear = false;
            }
            raw.Add(lib, s.sprite.id, {(a.x + e.x) * 0.5f, (a.y + e.y) * 0.5f}, w, h, angle, s.color);
        } else if (it.kind == 1) {
            const auto& t = *static_cast<const engine::TrailRenderer*>(it.c);
            RawFrame::Step st{};
            st.kind = 1;
            const int n = t.pointCount();
            const float life = t.time > 0 ? t.time : 1e-6f;
            SDL_FPoint normal{0, -1};
            for (int i = 0; i < n; ++i) {
                SDL_FPoint p = at(t.point(i).position);
                SDL_FPoint a = at(t.point(std::max(i - 1, 0)).position),
                           b = at(t.point(std::min(i + 1, n - 1)).position);
                float dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
                if (l > 1e-4f) normal = {-dy / l, dx / l};
                float u = std::clamp(static_cast<float>((now - t.point(i).time) / life), 0.f, 1.f);
                float half = (t.startWidth + (t.endWidth - t.startWidth) * u) * 0.5f * k;
                SDL_Color c = RawFrame::ToSdl({t.startColor.r + (t.endColor.r - t.startColor.r) * u,
                                               t.startColor.g + (t.endColor.g - t.startColor.g) * u,
                                               t.startColor.b + (t.endColor.b - t.startColor.b) * u,
                                               t.startColor.a + (t.endColor.a - t.startColor.a) * u});
                st.v.push_back({{p.x + normal.x * half, p.y + normal.y * half}, c, {0, 0}});
                st.v.push_back({{p.x - normal.x * half, p.y - normal.y * half}, c, {0, 0}});
                if (i > 0)
                    st.idx.insert(st.idx.end(), {2 * i - 2, 2 * i - 1, 2 * i, 2 * i - 1, 2 * i + 1, 2 * i});
            }
            raw.steps.push_back(std::move(st));
        } else {
            const auto& e = *static_cast<const engine::ParticleEmitter*>(it.c);
            for (const auto& p : e.particles()) {
                float u = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
                float size = (e.startSize + (e.endSize - e.startSize) * u) * k;
                raw.Add(lib, e.sprite.valid() ? e.sprite.id : 0xffffu, at(p.position), size, size, 0,
                        p.color);
            }
        }
    }
    // The canvases in their drawing order, upright or turned half round.
    std::vector<engine::Object*> ui;
    scene.ui().CollectDrawOrder(ui);
    for (engine::Object* obj : ui) {
        if (!obj || !obj->activeInTree()) continue;
        const auto* rt = obj->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        const engine::Affine2& m = obj->localToWorld();
        engine::Rect r = rt->rect();
        auto S = [&](Vec2 l) {
            Vec2 s = engine::UiSystem::WorldToScreenPoint(nullptr, engine::Vec3(m.Apply(l), 0), W, H);
            return SDL_FPoint{s.x, static_cast<float>(H) - s.y};
        };
        SDL_FPoint lo = S({r.x, r.y}), hi = S({r.x + r.w, r.y + r.h});
        SDL_FPoint centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
        float w = std::fabs(hi.x - lo.x), h = std::fabs(hi.y - lo.y);
        const auto flip = static_cast<SDL_RendererFlip>((hi.x < lo.x ? SDL_FLIP_HORIZONTAL : 0) |
                                                        (hi.y > lo.y ? SDL_FLIP_VERTICAL : 0));
        if (const auto* img = obj->GetComponent<engine::Image>(); img && img->enabled()) {
            if (img->sprite.valid()) {
                float pw = w, ph = h;
                const engine::SpriteInfo* info = lib.Get(img->sprite);
                if (info && img->preserveAspect && info->aspect.x > 0 && info->aspect.y > 0 && w > 0 &&
                    h > 0) {
                    float aspect = info->aspect.x / info->aspect.y;
                    if (w / h > aspect)
                        pw = h * aspect;
                    else
                        ph = w / aspect;
                }
                raw.Add(lib, img->sprite.id, centre, pw, ph, 0, img->color, flip);
            } else {
                RawFrame::Step st{};
                st.kind = 2;
                st.copy.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
                st.fill = RawFrame::ToSdl(img->color);
                if (st.fill.a > 0) raw.steps.push_back(std::move(st));
            }
        }
        if (const auto* label = obj->GetComponent<engine::Label>();
            label && label->enabled() && !label->text().empty()) {
            engine::TextRenderer::Style st;
            st.fontSize = label->fontSize;
            st.bold = label->bold;
            st.richText = label->richText;
            st.align = label->align == engine::Label::Align::Left    ? engine::TextRenderer::Align::Left
                       : label->align == engine::Label::Align::Right ? engine::TextRenderer::Align::Right
                                                                     : engine::TextRenderer::Align::Center;
            st.color = label->color;
            st.outline = label->outline;
            st.outlineColor = label->outlineColor;
            st.wrapWidth = r.w > 0 ? r.w : 0;
            const float ppu = r.w > 0 ? w / r.w : 1.f;
            const engine::CachedTexture* tex = text.Get(label->text(), st, ppu);
            if (!tex) continue;
            // Placed in the rectangle's own units, then on screen.
            const float tw = static_cast<float>(tex->w), th = static_cast<float>(tex->h);
            const float bw = tw / ppu;
            const float x = st.align == engine::TextRenderer::Align::Left    ? r.x
                            : st.align == engine::TextRenderer::Align::Right ? r.x + r.w - bw
                                                                             : r.x + (r.w - bw) * 0.5f;
            const SDL_FPoint a = S({x, r.y + (r.h - th / ppu) * 0.5f}),
                             b = S({x + bw, r.y + (r.h + th / ppu) * 0.5f});
            RawFrame::Step s{};
            s.kind = 0;
            s.copy = {
                tex->texture, {std::min(a.x, b.x), std::min(a.y, b.y), tw, th}, 0, SDL_BLENDMODE_BLEND, flip};
            SDL_SetTextureAlphaMod(tex->texture, RawFrame::ToSdl({1, 1, 1, label->color.a}).a);
            raw.steps.push_back(std::move(s));
        }
    }
    // A careful hand clears nothing the opaque pictures paint over whole (not timed: worked out once).
    if (raw.clear && !opaqueBoxes.empty()) {
        std::vector<uint8_t> covered(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
        for (const SDL_Rect& b : opaqueBoxes)
            for (int y = std::max(b.y, 0); y < std::min(b.h, H); ++y)
                for (int x = std::max(b.x, 0); x < std::min(b.w, W); ++x)
                    covered[static_cast<size_t>(y) * W + x] = 1;
        if (std::all_of(covered.begin(), covered.end(), [](uint8_t v) { return v != 0; })) raw.clear = false;
    }
}

[[gnu::noinline]] void DrawRaw(const RawFrame& raw) {
    raw.Draw();
    SDL_RenderFlush(raw.r);
}

std::vector<uint32_t> ReadScreen(SDL_Renderer* r, int W, int H) {
    std::vector<uint32_t> px(static_cast<size_t>(W) * static_cast<size_t>(H));
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), W * 4);
    return px;
}

// Pixels of the floor's picture that differ from the game's by more than `tolerance` in a channel,
// per thousand: the floor is a floor only while it draws what the game draws.
double DifferPerMille(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int sh = 0; sh < 24; sh += 8)
            if (std::abs(static_cast<int>(a[i] >> sh & 255) - static_cast<int>(b[i] >> sh & 255)) >
                tolerance) {
                ++n;
                break;
            }
    return a.empty() ? 0 : 1000.0 * static_cast<double>(n) / static_cast<double>(a.size());
}

void BM_RawSdlFloor(benchmark::State& state) {
    const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
    TrailFrame t(W, H);
    if (!t.renderer) {
        state.SkipWithError("no headless platform");
        return;
    }
    RawFrame raw;
    raw.r = t.renderer->sdl();
    raw.screenW = static_cast<float>(W);
    raw.screenH = static_cast<float>(H);
    engine::TextRenderer text(raw.r, t.log);
    Describe(t.rig->scene(), W, H, raw, text);
    for (int i = 0; i < 10; ++i) t.renderer->Draw(t.rig->scene());
    const std::vector<uint32_t> game = ReadScreen(raw.r, W, H);
    raw.Draw();
    const std::vector<uint32_t> floor = ReadScreen(raw.r, W, H);
    for (auto _ : state) DrawRaw(raw);
    state.counters["segments"] = t.segments;
    state.counters["draws"] = static_cast<double>(raw.steps.size());
    state.counters["differ_permille"] = DifferPerMille(game, floor, 0);
    state.counters["differ_permille_by8"] = DifferPerMille(game, floor, 8);
}
BENCHMARK(BM_RawSdlFloor)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min);

// Play going on between draws, as on screen: ribbons grow, segments come and go, avatars turn, the
// clock and the particles move on. After every step (not timed) the game draws the frame, then the
// floor draws the same frame from pictures made beforehand, both into the same screen; only the two
// draws are timed, each apart.
void BM_RenderPlay(benchmark::State& state) {
    const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
    TrailFrame t(W, H);
    if (!t.renderer) {
        state.SkipWithError("no headless platform");
        return;
    }
    engine::Engine& e = t.rig->engine();
    e.SetDrawEveryFrame(false);  // drawn below, timed
    RawFrame raw;
    raw.r = t.renderer->sdl();
    raw.screenW = static_cast<float>(W);
    raw.screenH = static_cast<float>(H);
    engine::TextRenderer text(raw.r, t.log);
    using Clock = std::chrono::steady_clock;
    double gameS = 0, floorS = 0, segments = 0;
    uint64_t allocs = 0;
    const uint64_t madeBefore = t.renderer->picturesMade();
    const uint64_t textsBefore = t.renderer->textsMade();
    const uint64_t coveredBefore = t.renderer->coveredPixels();
    for (auto _ : state) {
        t.rig->Frame();
        engine::Scene& s = t.rig->scene();
        s.ui().Layout(W, H);
        const uint64_t before = bench::AllocationCount();
        const auto a = Clock::now();
        DrawFrame(*t.renderer, s);
        const auto b = Clock::now();
        allocs += bench::AllocationCount() - before;
        raw.Reset();
        Describe(s, W, H, raw, text);
        const auto c = Clock::now();
        DrawRaw(raw);
        const auto d = Clock::now();
        const double g = std::chrono::duration<double>(b - a).count();
        gameS += g;
        floorS += std::chrono::duration<double>(d - c).count();
        segments += bench::SegmentCount(s);
        state.SetIterationTime(g);
    }
    const double n = static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    state.counters["floor_ms"] = 1000.0 * floorS / n;
    state.counters["allocs"] = static_cast<double>(allocs) / n;
    state.counters["x_floor"] = floorS > 0 ? gameS / floorS : 0;
    state.counters["segments"] = segments / n;
    state.counters["pictures_made"] = static_cast<double>(t.renderer->picturesMade() - madeBefore) / n;
    state.counters["texts_made"] = static_cast<double>(t.renderer->textsMade() - textsBefore) / n;
    // Left out for lying under a later picture's opaque middle.
    state.counters["covered_px"] = static_cast<double>(t.renderer->coveredPixels() - coveredBefore) / n;
}
BENCHMARK(BM_RenderPlay)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Min);

}  // namespace
