#include "engine/platform/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/modal_overlay.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
SDL_Color ToSdl(Rgba8 c) {
    return {c.r, c.g, c.b, c.a};
}
SDL_Color ToSdl(Color c) {
    return ToSdl(ToRgba8(c));
}
SDL_FPoint ToSdl(Vec2 p) {
    return {p.x, p.y};
}
SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}
// A mesh's vertices as SDL takes them.
void ToSdl(const std::vector<MeshVertex>& from, std::vector<SDL_Vertex>& to) {
    to.clear();
    for (const MeshVertex& v : from) to.push_back({ToSdl(v.position), ToSdl(v.color), ToSdl(v.uv)});
}
Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
float Len(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
Vec2 Sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}

// Screen-space overlay canvases are drawn after every camera.
const Camera* CanvasCamera(const Object& obj) {
    // Null stands both for a canvas without an event camera and for an object with no canvas above
    // it, so both are drawn in the final overlay pass.
    const Canvas* cv = obj.GetComponentInParent<Canvas>();
    return cv ? cv->eventCamera() : nullptr;
}

// The button tint of a control that cannot be pressed.
constexpr Color kDisabledTint{0.5f, 0.5f, 0.5f, 1.f};

// Bands of rows sharing a run of fully opaque columns worth copying without blending.
void FindCores(const Bitmap& bmp, std::vector<CachedTexture::Span>& out) {
    // Rows are handled 16 at a time to keep the number of separate copies low, and a run narrower
    // than 32 pixels is not worth a copy of its own.
    constexpr int kBand = 16, kMinRun = 32;
    long long coreArea = 0;
    for (int y0 = 0; y0 < bmp.h; y0 += kBand) {
        int h = std::min(kBand, bmp.h - y0);
        int lo = 0, hi = bmp.w;  // the run common to every row of the band
        // The common run can only shrink from row to row, so the scan of a band stops as soon as
        // it is too narrow.
        for (int y = y0; y < y0 + h && hi - lo >= kMinRun; ++y) {
            // The longest opaque run of this row.
            int best0 = 0, best1 = 0;
            // One pass over the row: skip pixels that are not fully opaque, then measure the
            // opaque run that follows. On a tie the leftmost run is kept.
            for (int x = 0; x < bmp.w;) {
                while (x < bmp.w && bmp.At(x, y)[3] != 255) ++x;
                int start = x;
                while (x < bmp.w && bmp.At(x, y)[3] == 255) ++x;
                if (x - start > best1 - best0) best0 = start, best1 = x;
            }
            // Intersect with the rows above: longest runs 10..90 and 20..100 leave 20..90. Runs
            // that do not overlap make hi - lo negative, which the test below rejects.
            lo = std::max(lo, best0);
            hi = std::min(hi, best1);
        }
        if (hi - lo >= kMinRun) {
            out.push_back({y0, h, lo, hi});
            // The area is summed to judge the whole picture: below one fifth of it the cores are
            // dropped. A 100 x 100 picture needs at least 2000 core pixels to keep them.
            coreArea += static_cast<long long>(h) * (hi - lo);
        }
    }
    // Too little to gain for the extra copies.
    if (coreArea * 5 < static_cast<long long>(bmp.w) * bmp.h) out.clear();
}

// The columns that hold what can be seen, band by band (`alpha(x, y)`): a GPU blends every pixel of a
// copy, see-through or not. Empty when trimming would leave too little out to pay for the pieces.
template <class Alpha>
void FindInks(int w, int h, Alpha&& alpha, std::vector<CachedTexture::Span>& out) {
    constexpr int kBand = 16;
    out.clear();
    long long inkArea = 0;
    for (int y0 = 0; y0 < h; y0 += kBand) {
        const int bh = std::min(kBand, h - y0);
        int lo = w, hi = 0;
        for (int y = y0; y < y0 + bh; ++y) {
            int x = 0;
            while (x < lo && alpha(x, y) == 0) ++x;
            lo = std::min(lo, x);
            int e = w;
            while (e > hi && alpha(e - 1, y) == 0) --e;
            hi = std::max(hi, e);
        }
        if (hi <= lo) continue;
        CachedTexture::Span band{y0, bh, lo, hi};
        // Neighbouring bands are joined while that draws little more.
        if (!out.empty() && out.back().y + out.back().h == y0) {
            CachedTexture::Span& last = out.back();
            const CachedTexture::Span joined{last.y, last.h + bh, std::min(last.x0, lo),
                                             std::max(last.x1, hi)};
            const long long apart =
                static_cast<long long>(last.h) * (last.x1 - last.x0) + static_cast<long long>(bh) * (hi - lo);
            const long long together = static_cast<long long>(joined.h) * (joined.x1 - joined.x0);
            if (together * 10 <= apart * 11) {
                inkArea += together - static_cast<long long>(last.h) * (last.x1 - last.x0);
                last = joined;
                continue;
            }
        }
        out.push_back(band);
        inkArea += static_cast<long long>(bh) * (hi - lo);
    }
    if (inkArea * 20 > static_cast<long long>(w) * h * 17) out.clear();
}

// A failed query counts as not software, which selects the ordinary drawing paths.
bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log, Uint32 targetFormat)
    : renderer_(renderer),
      log_(log),
      software_(IsSoftware(renderer)),
#ifdef __EMSCRIPTEN__
      // A browser without a GPU runs WebGL in a software rasteriser, where filtering is much of the
      // cost of a copy: one pixel for one texel looks the same sampled nearest, and costs less.
      exactCopiesNearest_(!software_),
#endif
      opaqueFormat_(software_ && targetFormat == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                        : SDL_PIXELFORMAT_ARGB8888),
      text_(renderer, log),
      ribbons_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        int m = std::min(info.max_texture_width > 0 ? info.max_texture_width : 8192,
                         info.max_texture_height > 0 ? info.max_texture_height : 8192);
        maxTexture_ = std::max(64, m);
        canTurn_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        // Drawn in the screen's own format where the renderer takes it, so that a frame turned is
        // drawn as the same frame upright would be.
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == targetFormat) turnedFormat_ = targetFormat;
    }
}

SdlRenderer::~SdlRenderer() {
    EndAhead();
    DropTextures();
}

void SdlRenderer::DropTextures() {
    pictures_.Clear();
    text_.Clear();
    ribbons_.Drop();
    DropTurned();
}

void SdlRenderer::DropTurned() {
    if (turned_) SDL_DestroyTexture(turned_);
    if (upright_) SDL_DestroyTexture(upright_);
    turned_ = upright_ = nullptr;
    turnedPixels_ = {};
}

bool SdlRenderer::DrawIntoTurned(int w, int h) {
    if (turned_ && (turnedW_ != w || turnedH_ != h)) {
        SDL_DestroyTexture(turned_);
        turned_ = nullptr;
    }
    if (!turned_) {
        turned_ = SDL_CreateTexture(renderer_, turnedFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!turned_) {
            if (!std::exchange(turnWarned_, true))
                log_.Warning(std::string("Cannot draw the screen turned: ") + SDL_GetError());
            return false;
        }
        turnedW_ = w;
        turnedH_ = h;
        // Copied whole, one texel a pixel: nothing of it is blended or smoothed.
        SDL_SetTextureBlendMode(turned_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(turned_, SDL_ScaleModeNearest);
    }
    return SDL_SetRenderTarget(renderer_, turned_) == 0;
}

void SdlRenderer::FinishTurned() {
    if (!std::exchange(turnedDue_, false) || !turned_) return;
    CopyTurned(turnedScreen_);
}

bool SdlRenderer::CopyTurnedInSoftware(const TurnedScreen& screen) {
    const int lw = turnedW_, lh = turnedH_;
    if (SDL_BYTESPERPIXEL(turnedFormat_) != 4 || screen.w != lh || screen.h != lw) return false;
    if (upright_ && (uprightW_ != lh || uprightH_ != lw)) {
        SDL_DestroyTexture(upright_);
        upright_ = nullptr;
    }
    if (!upright_) {
        upright_ = SDL_CreateTexture(renderer_, turnedFormat_, SDL_TEXTUREACCESS_STREAMING, lh, lw);
        if (!upright_) return false;
        uprightW_ = lh;
        uprightH_ = lw;
        SDL_SetTextureBlendMode(upright_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(upright_, SDL_ScaleModeNearest);
    }
    turnedPixels_.resize(static_cast<size_t>(lw) * static_cast<size_t>(lh));
    SDL_SetRenderTarget(renderer_, turned_);
    const bool read =
        SDL_RenderReadPixels(renderer_, nullptr, turnedFormat_, turnedPixels_.data(), lw * 4) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    void* out = nullptr;
    int pitch = 0;
    if (!read || SDL_LockTexture(upright_, nullptr, &out, &pitch) != 0) return false;
    // Rows from the top. Clockwise, the frame's pixel (x, y) lands at (lh - 1 - y, x); anticlockwise
    // at (y, lw - 1 - x). In tiles, so that the writes down a column stay in the cache.
    const bool clockwise = screen.turn == ScreenTurn::Clockwise;
    auto* const dst = static_cast<Uint8*>(out);
    constexpr int kTile = 32;
    for (int y0 = 0; y0 < lh; y0 += kTile)
        for (int x0 = 0; x0 < lw; x0 += kTile) {
            const int y1 = std::min(lh, y0 + kTile), x1 = std::min(lw, x0 + kTile);
            for (int y = y0; y < y1; ++y) {
                const Uint32* row = &turnedPixels_[static_cast<size_t>(y) * static_cast<size_t>(lw)];
                for (int x = x0; x < x1; ++x) {
                    const int px = clockwise ? lh - 1 - y : y, py = clockwise ? x : lw - 1 - x;
                    reinterpret_cast<Uint32*>(dst + static_cast<size_t>(py) *
                                                        static_cast<size_t>(pitch))[px] = row[x];
                }
            }
        }
    SDL_UnlockTexture(upright_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    return SDL_RenderCopy(renderer_, upright_, nullptr, nullptr) == 0;
}

void SdlRenderer::CopyTurned(const TurnedScreen& screen) {
    if (software_ && CopyTurnedInSoftware(screen)) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Turned about the middle of the screen, which the picture's middle is put on.
    const float w = static_cast<float>(turnedW_), h = static_cast<float>(turnedH_);
    const SDL_FRect dst{(static_cast<float>(screen.w) - w) * 0.5f, (static_cast<float>(screen.h) - h) * 0.5f,
                        w, h};
    SDL_RenderCopyExF(renderer_, turned_, nullptr, &dst, screen.PictureAngle(), nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::Draw(Scene& scene) {
    int W = 0, H = 0;
    if (SDL_GetRendererOutputSize(renderer_, &W, &H) != 0 || W <= 0 || H <= 0) return;
    // The game draws on its own screen, the device's turned: the pictures are made for that one.
    const TurnedScreen screen{W, H, canTurn_ ? turn_ : ScreenTurn::None};
    W = screen.gameW();
    H = screen.gameH();
    if (W != lastW_ || H != lastH_) {
        // Pictures are made for the screen they are drawn on.
        DropTextures();
        lastW_ = W;
        lastH_ = H;
    }
    // Upright again: the turned pictures' memory is given back.
    if (screen.turn == ScreenTurn::None && turned_) DropTurned();
    turnedDue_ = false;
    if (screen.turn != ScreenTurn::None && !DrawIntoTurned(W, H)) return;
    // The screen is drawn to again after a draw that threw, as well as after one that did not.
    struct BackToScreen {
        SDL_Renderer* renderer;
        bool on;
        ~BackToScreen() {
            if (on) SDL_SetRenderTarget(renderer, nullptr);
        }
    } backToScreen{renderer_, screen.turn != ScreenTurn::None};
    target_.w = W;
    target_.h = H;
    const double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    drawStart_ = SDL_GetPerformanceCounter();
    madeBefore_ = pictures_.made();
    pictures_.BeginDraw(now);
    text_.BeginDraw(now);
    ribbons_.BeginFrame();

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);

    // What the cameras draw, once, in drawing order.
    RenderWorld& rw = scene.render();
    CollectWorldItems(rw, items_);

    ui_.clear();
    scene.ui().CollectDrawOrder(ui_);

    CollectCameras(rw, cameras_);
#ifndef __EMSCRIPTEN__
    // What a draw that threw (out of memory) left behind goes first.
    EndAhead();
    if (pictures_.size() == 0 && text_.empty()) {
        {
            ahead_ = true;
            struct Asked {
                bool& ahead;
                ~Asked() { ahead = false; }
            } asked{ahead_};
            DrawAll(scene);
        }
        StartAhead();
    }
#endif
    DrawAll(scene);
    EndAhead();
    if (screen.turn == ScreenTurn::None) return;
    turnedScreen_ = screen;
    turnedDue_ = true;
    if (!turnOnDemand_) FinishTurned();
}

void SdlRenderer::DrawAll(Scene& scene) {
    const int W = target_.w, H = target_.h;
    // The screen is cleared unless the first camera paints all of it anyway.
    PixelRect first{};
    bool coversScreen = !cameras_.empty() && cameras_.front()->clearBackground &&
                        ClipFor(*cameras_.front(), first) && first.x == 0 && first.y == 0 && first.w == W &&
                        first.h == H;
    if (!coversScreen && !ahead_) SDL_RenderClear(renderer_);
    CollectCovers();
    for (cameraIndex_ = 0; cameraIndex_ < cameras_.size(); ++cameraIndex_)
        DrawCamera(scene, *cameras_[cameraIndex_], ui_);

    target_.clip = {0, 0, W, H};
    if (!ahead_) SDL_RenderSetClipRect(renderer_, nullptr);
    DrawUi(scene, ui_, nullptr);

    if (const ModalOverlay* overlay = scene.engine().overlay(); overlay && overlay->IsShowing()) {
        overlayPicture_.fills.clear();
        overlayPicture_.texts.clear();
        overlay->Describe(W, H, overlayPicture_);
        DrawOverlay(overlayPicture_);
    }
    if (!ahead_) SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::StartAhead() {
    if (!aheadTexts_.empty()) text_.MakeAhead(std::move(aheadTexts_));
    aheadTexts_.clear();
    if (aheadPictures_.empty()) return;
    aheadDone_ = 0;
    aheadStop_ = false;
    // Kept for the start's own first frame only: the frames after a resize would keep every size the
    // window went through.
    aheadPainter_ = std::thread([this, saved = std::exchange(saved_, SavedPictures({}, {}))] {
        // One bitmap for them all, as large as the largest: its pages are touched once.
        Bitmap bmp;
        bool added = false;
        size_t largest = 0;
        for (const AheadPicture& a : aheadPictures_)
            largest = std::max(largest, static_cast<size_t>(a.w) * static_cast<size_t>(a.h) * 4);
        for (size_t i = 0; i < aheadPictures_.size(); ++i) {
            AheadPicture& a = aheadPictures_[i];
            {
                std::lock_guard lock(aheadMutex_);
                if (aheadStop_) break;
            }
            try {
                const Sprite s{static_cast<uint16_t>(a.key)};
                const SpriteInfo* info = a.lib->Get(s);
                // Kept apart by kind of renderer: the files of one are never read by the other.
                const char variant = software_ ? 's' : 'a';
                if (info && !info->name.empty() && saved.Load(info->name, a.w, a.h, variant, a.pixels)) {
                    a.ok = true;
                } else if (info) {
                    if (bmp.rgba.capacity() < largest) bmp.rgba.reserve(largest);
                    if (a.lib->Render(s, a.w, a.h, bmp)) {
                        ToPixels(bmp, info->opaque, SDL_Color{255, 255, 255, 255}, a.pixels);
                        a.ok = true;
                        if (!info->name.empty()) {
                            saved.Save(info->name, variant, a.pixels);
                            added = true;
                        }
                    }
                }
            } catch (...) {
                a.ok = false;  // made again where it is drawn, which says what went wrong
            }
            {
                std::lock_guard lock(aheadMutex_);
                aheadDone_ = i + 1;
            }
            aheadPainted_.notify_all();
        }
        {
            std::lock_guard lock(aheadMutex_);
            aheadDone_ = aheadPictures_.size();
            aheadPainted_.notify_all();
        }
        // Only a start that added pictures can have grown the folder; done once the frame has them.
        if (added) saved.Prune();
    });
}

void SdlRenderer::EndAhead() {
    if (aheadPainter_.joinable()) {
        {
            std::lock_guard lock(aheadMutex_);
            aheadStop_ = true;
        }
        aheadPainter_.join();
    }
    aheadPictures_.clear();
    aheadTexts_.clear();
    text_.EndAhead();
}

SdlRenderer::AheadPicture* SdlRenderer::FindAhead(uint64_t key, const SpriteLibrary* lib, int w, int h,
                                                  size_t& index) {
    for (size_t i = 0; i < aheadPictures_.size(); ++i) {
        AheadPicture& a = aheadPictures_[i];
        if (a.key == key && a.lib == lib && a.w == w && a.h == h) {
            index = i;
            return &a;
        }
    }
    return nullptr;
}

bool SdlRenderer::DrawCamera(Scene& scene, const Camera& cam, const std::vector<Object*>& ui) {
    if (!ClipFor(cam, target_.clip)) return false;
    const SDL_Rect clip = ToSdl(target_.clip);
    if (!ahead_) SDL_RenderSetClipRect(renderer_, &clip);
    FindBackground(items_, cam, MapOf(cam, target_.w, target_.h), scene.engine().sprites(), target_.clip,
                   background_);
    if (cam.clearBackground && !background_.covered && !ahead_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_Color c = ToSdl(cam.background);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer_, &clip);
    }
    DrawWorld(scene, cam, background_.first);
    DrawUi(scene, ui, &cam);
    return true;
}

void SdlRenderer::DrawWorld(Scene& scene, const Camera& cam, size_t first) {
    const CameraMap map = MapOf(cam, target_.w, target_.h);
    if (!(map.k > 0)) return;
    const SpriteLibrary* lib = &scene.engine().sprites();
    const double now = scene.engine().time();
    struct Drawing {
        uint64_t& order;
        ~Drawing() { order = ~uint64_t{0}; }
    } drawing{drawOrder_};
    for (size_t item = first; item < items_.size(); ++item) {
        const WorldItem& it = items_[item];
        if (!InMask(cam, it.layer)) continue;
        drawOrder_ = DrawOrder(cameraIndex_, item);
        if (it.kind == DrawKind::Sprite) {
            const SpriteRenderer& s = it.sprite();
            DrawPicture(s.sprite.id, lib, SpriteQuad(s, map), s.color);
        } else if (it.kind == DrawKind::Trail) {
            if (ahead_) continue;
            if (!TrailMesh(it.trail(), map, now, target_.clip, mesh_)) continue;
            ToSdl(mesh_.vertices, vertices_);
            if (software_) {
                ribbons_.Draw(vertices_, ToSdl(target_.clip));
                continue;
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                               mesh_.indices.data(), static_cast<int>(mesh_.indices.size()));
        } else {
            const ParticleEmitter& e = it.particles();
            const uint64_t key = e.sprite.valid() ? e.sprite.id : kDiscKey;
            const size_t count = e.particles().size();
            Quad q{};
            if (!software_ && !ahead_) {
                // One texture at the largest particle's size, each particle a quad tinted at its
                // corners: a GPU draws the emitter in one go rather than one draw (and texture) a size.
                vertices_.clear();
                indices_.clear();
                float largest = 0;
                for (size_t i = 0; i < count; ++i) {
                    const SDL_Color c = ToSdl(e.particles()[i].color);
                    if (c.a == 0 || !ParticleQuad(e, i, map, q)) continue;
                    const float side = std::max(Len(Sub(q.p[1], q.p[0])), Len(Sub(q.p[3], q.p[0])));
                    if (!(side >= 0.5f) || !std::isfinite(side) || !Visible(q)) continue;
                    largest = std::max(largest, side);
                    const int k = static_cast<int>(vertices_.size());
                    vertices_.insert(vertices_.end(), {{ToSdl(q.p[0]), c, {0, 1}},
                                                       {ToSdl(q.p[1]), c, {1, 1}},
                                                       {ToSdl(q.p[2]), c, {1, 0}},
                                                       {ToSdl(q.p[3]), c, {0, 0}}});
                    indices_.insert(indices_.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
                }
                if (vertices_.size() > 4) DrawParticleBatch(key, lib, largest);
                if (vertices_.size() != 4) continue;  // none, or drawn; one alone is drawn as any picture
            }
            for (size_t i = 0; i < count; ++i)
                if (ParticleQuad(e, i, map, q)) DrawPicture(key, lib, q, e.particles()[i].color);
        }
    }
}

void SdlRenderer::CollectCovers() {
    covers_.clear();
    if (ahead_) return;
    engine::CollectCovers(
        items_, cameras_, target_.w, target_.h, PictureCap(),
        [this](Sprite sprite, int w, int h) -> const std::vector<CachedTexture::Span>* {
            const CachedTexture* tex = pictures_.Peek(sprite.id, w, h);
            return tex && !tex->opaque && !tex->cores.empty() ? &tex->cores : nullptr;
        },
        covers_);
}

bool SdlRenderer::DrawInPieces(const CachedTexture& tex, const SDL_Rect& dst) {
    const PixelBox d{dst.x, dst.y, dst.x + dst.w, dst.y + dst.h};
    reaching_.clear();
    for (const Cover& c : covers_)
        if (c.order > drawOrder_ && c.box.x0 < d.x1 && c.box.x1 > d.x0 && c.box.y0 < d.y1 && c.box.y1 > d.y0)
            reaching_.push_back(c.box);
    const bool trim = !software_ && !tex.inks.empty();
    if (reaching_.empty() && !trim) return false;
    pieces_.clear();
    if (trim) {
        for (const auto& band : tex.inks)
            pieces_.push_back({d.x0 + band.x0, d.y0 + band.y, d.x0 + band.x1, d.y0 + band.y + band.h});
    } else {
        pieces_.push_back(d);
    }
    auto copy = [&](const PixelBox& r) {
        const SDL_Rect src{r.x0 - d.x0, r.y0 - d.y0, r.x1 - r.x0, r.y1 - r.y0};
        const SDL_Rect to{r.x0, r.y0, src.w, src.h};
        SDL_RenderCopy(renderer_, tex.texture, &src, &to);
        return static_cast<long long>(src.w) * src.h;
    };
    for (const PixelBox& piece : pieces_) {
        if (reaching_.empty()) {
            copy(piece);
            continue;
        }
        Uncovered(piece, reaching_, coverYs_, coverRuns_, uncovered_);
        long long drawn = 0;
        for (const PixelBox& r : uncovered_) drawn += copy(r);
        coveredPixels_ += static_cast<uint64_t>(
            static_cast<long long>(piece.x1 - piece.x0) * (piece.y1 - piece.y0) - drawn);
    }
    return true;
}

void SdlRenderer::DrawParticleBatch(uint64_t key, const SpriteLibrary* lib, float largest) {
    const int cap = std::min(maxTexture_, 2 * std::max(target_.w, target_.h));
    const int size = std::clamp(static_cast<int>(std::lround(largest)), 1, cap);
    if (OverPaintBudget() && !pictures_.Has(key, size, size)) return;  // made on a later frame
    const CachedTexture* tex = pictures_.Get(
        key, size, size,
        [this, key, lib](int w, int h, CachedTexture& out) { return MakePicture(key, lib, w, h, out); });
    if (!tex) return;
    SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex->texture, 255);
    UseScaleMode(tex->texture, SDL_ScaleModeLinear);
    SDL_RenderGeometry(renderer_, tex->texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

bool SdlRenderer::OverPaintBudget() const {
    // A frame made ahead has its pictures painted already.
    return paintBudget_ > 0 && aheadPictures_.empty() && pictures_.made() > madeBefore_ &&
           static_cast<double>(SDL_GetPerformanceCounter() - drawStart_) >
               paintBudget_ * static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlRenderer::DrawPicture(uint64_t key, const SpriteLibrary* lib, const Quad& q, Color tint) {
    if (!(tint.a > 0)) return;
    int tw = 0, th = 0;
    if (!PictureSize(q, PictureCap(), tw, th) || !Visible(q)) return;
    if (ahead_) {
        // On an empty cache a tinted picture is first made plain, as below.
        size_t i = 0;
        if (lib && key != kDiscKey && !FindAhead(key, lib, tw, th, i))
            aheadPictures_.push_back({key, lib, tw, th, {}, false});
        return;
    }
    auto make = [&](uint64_t k) {
        return
            [this, k, lib](int mw, int mh, CachedTexture& out) { return MakePicture(k, lib, mw, mh, out); };
    };
    if (OverPaintBudget() && !pictures_.Has(key, tw, th)) return;  // made on a later frame
    const SDL_Color c = ToSdl(tint);
    if (software_ && (c.r & c.g & c.b & c.a) != 255) {
        // Tinting in software takes the slowest blitter there is: a tint that stays is baked in.
        const uint64_t tinted = key | static_cast<uint64_t>(uint32_t{c.r} << 24 | uint32_t{c.g} << 16 |
                                                            uint32_t{c.b} << 8 | uint32_t{c.a})
                                          << 32;
        if (const CachedTexture* baked = pictures_.GetWhenSettled(tinted, tw, th, make(tinted))) {
            DrawTexture(*baked, q, Color::White());
            return;
        }
    }
    const CachedTexture* tex = pictures_.Get(key, tw, th, make(key));
    if (!tex) return;
    DrawTexture(*tex, q, tint);
}

bool SdlRenderer::UprightRect(const Quad& q, SDL_Rect& dst, int& flip) {
    PixelRect r{};
    bool flipX = false, flipY = false;
    if (!engine::UprightRect(q, r, flipX, flipY)) return false;
    dst = ToSdl(r);
    flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    return true;
}

void SdlRenderer::DrawTexture(const CachedTexture& tex, const Quad& q, Color tint) {
    const Vec2 ex = Sub(q.p[1], q.p[0]), ey = Sub(q.p[3], q.p[0]);
    float w = Len(ex), h = Len(ey);
    SDL_Color c = ToSdl(tint);
    if (c.a == 0) return;
    const SDL_BlendMode blend = tex.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(tex.texture, blend);
    SDL_Rect dst{};
    int flip = 0;
    if (UprightRect(q, dst, flip)) {
        SDL_SetTextureColorMod(tex.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex.texture, c.a);
        if (dst.w <= 0 || dst.h <= 0) return;
        const bool exact = dst.w == tex.w && dst.h == tex.h;
        if (!exact)
            UseScaleMode(tex.texture, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        else if (exactCopiesNearest_)
            UseScaleMode(tex.texture, SDL_ScaleModeNearest);
        // Split copies are one draw on a GPU only while the blending stays the same: there the
        // opaque middle is blended with the rest.
        if (software_ && flip == 0 && !tex.cores.empty() && blend == SDL_BLENDMODE_BLEND && c.a == 255 &&
            exact) {
            DrawWithCores(tex, dst);
        } else if (flip == 0) {
            if (!exact || !DrawInPieces(tex, dst)) SDL_RenderCopy(renderer_, tex.texture, nullptr, &dst);
        } else {
            SDL_RenderCopyEx(renderer_, tex.texture, nullptr, &dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    SDL_SetTextureColorMod(tex.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex.texture, c.a);
    const float cross = ex.x * ey.y - ex.y * ey.x;
    const float dot = ex.x * ey.x + ex.y * ey.y;
    if (std::fabs(dot) <= 1e-3f * w * h) {
        // Turned (and perhaps mirrored): the renderer's own rotated copy is the fastest way.
        const Vec2 centre{(q.p[0].x + q.p[2].x) * 0.5f, (q.p[0].y + q.p[2].y) * 0.5f};
        SDL_FRect turned{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        double angle = std::atan2(ex.y, ex.x) * 57.29577951308232;
        // Upright on screen, the picture's up is the screen's up: ey turns counter-clockwise from ex.
        SDL_RendererFlip mirror = cross > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        UseScaleMode(tex.texture, SDL_ScaleModeLinear);
        SDL_RenderCopyExF(renderer_, tex.texture, nullptr, &turned, angle, nullptr, mirror);
        return;
    }
    // Sheared: triangles around the centre. (SDL's software renderer takes a two-triangle quad
    // whose corners line up with the axes for an upright copy, losing quarter turns.)
    SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.texture, 255);
    if (exactCopiesNearest_) UseScaleMode(tex.texture, SDL_ScaleModeLinear);
    const Vec2 centre{(q.p[0].x + q.p[2].x) * 0.5f, (q.p[0].y + q.p[2].y) * 0.5f};
    SDL_Vertex v[5] = {{ToSdl(q.p[0]), c, {0, 1}},
                       {ToSdl(q.p[1]), c, {1, 1}},
                       {ToSdl(q.p[2]), c, {1, 0}},
                       {ToSdl(q.p[3]), c, {0, 0}},
                       {ToSdl(centre), c, {0.5f, 0.5f}}};
    static const int idx[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(renderer_, tex.texture, v, 5, idx, 12);
}

void SdlRenderer::UseScaleMode(SDL_Texture* t, SDL_ScaleMode mode) {
    // In software, turning is smoothed at no cost, but a scaled blend with smoothing makes
    // temporary surfaces on every copy; sampling nearest does it in one pass. The mode is read when
    // the queued copies run, so a change waits for what is queued.
    if (!software_ && !exactCopiesNearest_) return;
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(t, &now) != 0 || now == mode) return;
    if (software_) {
        SDL_RenderFlush(renderer_);
    } else if (SDL_GL_BindTexture(t, nullptr, nullptr) != 0) {
        // SDL's GL renderers set the mode by binding the texture behind their own record of what is
        // bound; binding it through SDL first (which also runs the copies queued with it) keeps
        // that record true. Without it, the texture stays smoothed.
        return;
    }
    SDL_SetTextureScaleMode(t, mode);
}

void SdlRenderer::DrawWithCores(const CachedTexture& tex, const SDL_Rect& dst) {
    // Opaque middles copied straight, edges blended: a large round picture blends only its rim.
    auto copy = [&](int x, int y, int w, int h, SDL_BlendMode mode) {
        // Empty pieces are normal, for example between two adjoining bands or beside a core that
        // reaches the picture's edge.
        if (w <= 0 || h <= 0) return;
        SDL_SetTextureBlendMode(tex.texture, mode);
        SDL_Rect src{x, y, w, h}, to{dst.x + x, dst.y + y, w, h};
        SDL_RenderCopy(renderer_, tex.texture, &src, &to);
    };
    // The first row not copied yet. This works because FindCores lists its bands from top to
    // bottom without overlap.
    int y = 0;
    for (const auto& band : tex.cores) {
        // Four pieces per band: the rows above it, then left edge, middle and right edge. For a
        // picture 100 wide with a core from 20 to 80, the pieces in the band are 20, 60 and 20
        // wide.
        copy(0, y, tex.w, band.y - y, SDL_BLENDMODE_BLEND);
        copy(0, band.y, band.x0, band.h, SDL_BLENDMODE_BLEND);
        copy(band.x0, band.y, band.x1 - band.x0, band.h, SDL_BLENDMODE_NONE);
        copy(band.x1, band.y, tex.w - band.x1, band.h, SDL_BLENDMODE_BLEND);
        y = band.y + band.h;
    }
    // The rows below the last band. The texture may be left in either blend mode, which is
    // harmless because DrawTexture sets the mode on each call.
    copy(0, y, tex.w, tex.h - y, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::FillQuad(const Quad& q, Color color) {
    SDL_Color c = ToSdl(color);
    if (c.a == 0 || ahead_ || !Visible(q)) return;
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const Vec2 ex = Sub(q.p[1], q.p[0]), ey = Sub(q.p[3], q.p[0]);
    if (std::fabs(ex.y) < 1e-3f && std::fabs(ey.x) < 1e-3f) {
        float x0 = std::min(q.p[0].x, q.p[1].x), x1 = std::max(q.p[0].x, q.p[1].x);
        float y0 = std::min(q.p[0].y, q.p[3].y), y1 = std::max(q.p[0].y, q.p[3].y);
        SDL_Rect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
        r.w = static_cast<int>(std::lround(x1)) - r.x;
        r.h = static_cast<int>(std::lround(y1)) - r.y;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    SDL_Vertex v[4] = {{ToSdl(q.p[0]), c, {0, 0}},
                       {ToSdl(q.p[1]), c, {0, 0}},
                       {ToSdl(q.p[2]), c, {0, 0}},
                       {ToSdl(q.p[3]), c, {0, 0}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

bool SdlRenderer::MakePicture(uint64_t key, const SpriteLibrary* lib, int w, int h, CachedTexture& out) {
    const auto what = static_cast<uint32_t>(key & 0xffffffffu);
    const auto baked = static_cast<uint32_t>(key >> 32);
    const SDL_Color tint = baked ? SDL_Color{static_cast<Uint8>(baked >> 24), static_cast<Uint8>(baked >> 16),
                                             static_cast<Uint8>(baked >> 8), static_cast<Uint8>(baked)}
                                 : SDL_Color{255, 255, 255, 255};
    if (what == kDiscKey) {
        // A white disc with a soft edge, tinted when drawn.
        bitmap_.Resize(w, h);
        const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float dx = (static_cast<float>(x) + 0.5f - cx) / cx,
                      dy = (static_cast<float>(y) + 0.5f - cy) / cy;
                float d = std::sqrt(dx * dx + dy * dy);
                float edge = std::clamp((1.f - d) * std::min(cx, cy) + 0.5f, 0.f, 1.f);
                uint8_t* p = bitmap_.At(x, y);
                p[0] = p[1] = p[2] = 255;
                p[3] = Byte(edge);
            }
        return Upload(bitmap_, false, tint, out);
    }
    if (!lib) return false;
    size_t index = 0;
    if (AheadPicture* a = baked ? nullptr : FindAhead(key, lib, w, h, index)) {
        std::unique_lock lock(aheadMutex_);
        aheadPainted_.wait(lock, [&] { return aheadDone_ > index; });
        lock.unlock();
        if (a->ok) {
            a->ok = false;
            const bool made = MakeTexture(a->pixels, out);
            a->pixels = {};
            return made;
        }
    }
    Sprite s{static_cast<uint16_t>(what)};
    const SpriteInfo* info = lib->Get(s);
    if (!info || !lib->Render(s, w, h, bitmap_)) return false;
    return Upload(bitmap_, info->opaque, tint, out);
}

bool SdlRenderer::Upload(Bitmap& bmp, bool opaqueHint, SDL_Color tint, CachedTexture& out) {
    if (bmp.w <= 0 || bmp.h <= 0) return false;
    if (!software_ && (tint.r & tint.g & tint.b & tint.a) == 255)
        return UploadAsPainted(bmp, opaqueHint, out);
    ToPixels(bmp, opaqueHint, tint, pixels_);
    return MakeTexture(pixels_, out);
}

void SdlRenderer::ToPixels(Bitmap& bmp, bool opaqueHint, SDL_Color tint, Pixels& out) const {
    const size_t n = static_cast<size_t>(bmp.w) * static_cast<size_t>(bmp.h);
    const bool tinted = (tint.r & tint.g & tint.b & tint.a) != 255;
    std::vector<uint32_t>& argb = out.argb;
    argb.resize(n);
    bool opaque = true;
    if (!tinted) {
        // Apart from the tinted case, so that it runs many pixels a step: nothing written is read.
        const uint8_t* __restrict from = bmp.rgba.data();
        uint32_t* __restrict to = argb.data();
        uint8_t alpha = 255;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = from + i * 4;
            to[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                    static_cast<uint32_t>(p[1]) << 8 | p[2];
            alpha &= p[3];
        }
        opaque = alpha == 255;
    } else {
        uint8_t* src = bmp.rgba.data();
        for (size_t i = 0; i < n; ++i, src += 4) {
            src[0] = static_cast<uint8_t>((src[0] * tint.r + 127) / 255);
            src[1] = static_cast<uint8_t>((src[1] * tint.g + 127) / 255);
            src[2] = static_cast<uint8_t>((src[2] * tint.b + 127) / 255);
            src[3] = static_cast<uint8_t>((src[3] * tint.a + 127) / 255);
            argb[i] = static_cast<uint32_t>(src[3]) << 24 | static_cast<uint32_t>(src[0]) << 16 |
                      static_cast<uint32_t>(src[1]) << 8 | src[2];
            opaque = opaque && src[3] == 255;
        }
    }
    opaque = opaque || (opaqueHint && tint.a == 255);
    out.w = bmp.w;
    out.h = bmp.h;
    out.opaque = opaque;
    out.cores.clear();
    if (!opaque && n >= 64 * 64) FindCores(bmp, out.cores);
}

bool SdlRenderer::UploadAsPainted(const Bitmap& bmp, bool opaqueHint, CachedTexture& out) {
    uint8_t alpha = 255;
    if (!opaqueHint) {
        const size_t n = static_cast<size_t>(bmp.w) * static_cast<size_t>(bmp.h);
        const uint8_t* __restrict p = bmp.rgba.data();
        for (size_t i = 0; i < n; ++i) alpha &= p[i * 4 + 3];
    }
    if (!MakeStaticTexture(SDL_PIXELFORMAT_RGBA32, bmp.w, bmp.h, bmp.rgba.data(), out)) return false;
    out.opaque = opaqueHint || alpha == 255;
    out.cores.clear();
    out.inks.clear();
    // Here the middles only hide what is under them (the copy itself is one draw).
    if (!out.opaque && static_cast<size_t>(bmp.w) * static_cast<size_t>(bmp.h) >= 64 * 64) {
        FindCores(bmp, out.cores);
        FindInks(
            bmp.w, bmp.h, [&](int x, int y) { return bmp.At(x, y)[3]; }, out.inks);
    }
    return true;
}

bool SdlRenderer::MakeStaticTexture(Uint32 format, int w, int h, const void* pixels, CachedTexture& out) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        log_.Warning(std::string("Cannot make a texture: ") + SDL_GetError());
        return false;
    }
    SDL_UpdateTexture(t, nullptr, pixels, w * 4);
    out.texture = t;
    out.w = w;
    out.h = h;
    out.scale = 1;
    return true;
}

bool SdlRenderer::MakeTexture(const Pixels& px, CachedTexture& out) {
    const Uint32 format = px.opaque ? opaqueFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888};
    if (!MakeStaticTexture(format, px.w, px.h, px.argb.data(), out)) return false;
    out.opaque = px.opaque;
    out.cores = px.cores;
    out.inks.clear();
    if (!software_ && !px.opaque && static_cast<size_t>(px.w) * static_cast<size_t>(px.h) >= 64 * 64)
        FindInks(
            px.w, px.h, [&](int x, int y) { return px.argb[static_cast<size_t>(y) * px.w + x] >> 24; },
            out.inks);
    return true;
}

void SdlRenderer::DrawText(const std::string& text, const TextRenderer::Style& style, const Rect& rect,
                           const Frame& frame, float alpha) {
    const float pxPerUnit = Len(frame.uy);
    if (ahead_) {
        aheadTexts_.push_back({text, style, pxPerUnit});
        return;
    }
    const CachedTexture* tex = text_.Get(text, style, pxPerUnit);
    if (!tex) return;
    // The block's size in local units, wherever it was made. Made for (nearly) this size, it is
    // drawn pixel for pixel: the font size was rounded to whole pixels.
    float scale = std::fabs(tex->scale / pxPerUnit - 1.f) < 0.03f ? pxPerUnit : tex->scale;
    const float bw = static_cast<float>(tex->w) / scale, bh = static_cast<float>(tex->h) / scale;
    float x = style.align == TextRenderer::Align::Left    ? rect.x
              : style.align == TextRenderer::Align::Right ? rect.x + rect.w - bw
                                                          : rect.x + (rect.w - bw) * 0.5f;
    float y = rect.y + (rect.h - bh) * 0.5f;
    Quad q = frame.Of({x, y, bw, bh});
    if (!Visible(q)) return;
    DrawTexture(*tex, q, {1, 1, 1, alpha});
}

void SdlRenderer::DrawUi(Scene& scene, const std::vector<Object*>& ui, const Camera* cam) {
    // Cameras are compared by pointer, and a null cam selects the overlay objects. List order is
    // kept, so later objects cover earlier ones.
    for (Object* obj : ui)
        if (obj && obj->activeInTree() && CanvasCamera(*obj) == cam) DrawUiObject(scene, *obj, cam);
}

void SdlRenderer::DrawUiObject(Scene& scene, Object& obj, const Camera* cam) {
    const auto* rt = obj.GetComponent<RectTransform>();
    if (!rt) return;
    const int W = target_.w, H = target_.h;
    const Affine2& m = obj.localToWorld();
    auto S = [&](Vec2 local) {
        Vec2 s = UiSystem::WorldToScreenPoint(cam, Vec3(m.Apply(local), 0), W, H);
        return Vec2{s.x, static_cast<float>(H) - s.y};
    };
    // Rectangles turn and scale with their parents: map the rectangle's own axes to the screen.
    const Vec2 o = S({0, 0});
    const Frame frame{o, Sub(S({1, 0}), o), Sub(S({0, 1}), o)};
    if (!std::isfinite(frame.ux.x + frame.ux.y + frame.uy.x + frame.uy.y + o.x + o.y)) return;
    Rect r = rt->rect();

    if (const auto* img = obj.GetComponent<Image>(); img && img->enabled()) {
        Color c = img->color;
        if (const auto* b = obj.GetComponent<Button>(); b && b->enabled() && !b->interactable)
            c = Mul(c, kDisabledTint);
        const SpriteLibrary& lib = scene.engine().sprites();
        if (const SpriteInfo* info = img->sprite.valid() ? lib.Get(img->sprite) : nullptr) {
            Rect pr = r;
            if (img->preserveAspect && info->aspect.x > 0 && info->aspect.y > 0 && r.w > 0 && r.h > 0) {
                // Fitted inside the rectangle, centred.
                float aspect = info->aspect.x / info->aspect.y;
                if (r.w / r.h > aspect) {
                    pr.w = r.h * aspect;
                    pr.x = r.x + (r.w - pr.w) * 0.5f;
                } else {
                    pr.h = r.w / aspect;
                    pr.y = r.y + (r.h - pr.h) * 0.5f;
                }
            }
            DrawPicture(img->sprite.id, &lib, frame.Of(pr), c);
        } else if (!img->sprite.valid()) {
            FillQuad(frame.Of(r), c);
        }
    }
    if (const auto* label = obj.GetComponent<Label>(); label && label->enabled() && !label->text().empty()) {
        TextRenderer::Style st;
        st.fontSize = label->fontSize;
        st.bold = label->bold;
        st.richText = label->richText;
        st.align = label->align == Label::Align::Left    ? TextRenderer::Align::Left
                   : label->align == Label::Align::Right ? TextRenderer::Align::Right
                                                         : TextRenderer::Align::Center;
        st.color = label->color;
        st.outline = label->outline;
        st.outlineColor = label->outlineColor;
        st.wrapWidth = r.w > 0 ? r.w : 0;
        DrawText(label->text(), st, r, frame, label->color.a);
    }
}

void SdlRenderer::DrawOverlay(const OverlayPicture& picture) {
    const int W = target_.w, H = target_.h;
    target_.clip = {0, 0, W, H};
    if (!ahead_) SDL_RenderSetClipRect(renderer_, nullptr);
    const Frame screen{{0, static_cast<float>(H)}, {1, 0}, {0, -1}};  // y-up pixels
    for (const auto& f : picture.fills) FillQuad(screen.Of(f.rect), f.color);
    for (const auto& t : picture.texts) {
        TextRenderer::Style st;
        st.fontSize = t.fontSize;
        st.bold = t.bold;
        st.color = t.color;
        DrawText(t.text, st, t.box, screen, 1);
    }
}

}  // namespace engine
