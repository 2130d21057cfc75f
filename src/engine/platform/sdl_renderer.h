#pragma once
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/modal_overlay.h"
#include "engine/platform/ribbon_raster.h"
#include "engine/platform/screen_turn.h"
#include "engine/platform/text_renderer.h"
#include "engine/platform/texture_cache.h"
#include "engine/render/bitmap.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;
class Log;
class SpriteRenderer;
class Object;
class SpriteLibrary;

// Draws a scene with an SDL renderer: cameras by depth, their sprites, trails and particles, the
// canvases, then the advert card. Pictures are made at their on-screen size and kept while drawn.
class SdlRenderer final : public FrameRenderer {
public:
    // `targetFormat`: the pixel format drawn into; opaque pictures are made in it when it has no
    // alpha, so that the software renderer copies them without converting.
    SdlRenderer(SDL_Renderer* renderer, Log& log, Uint32 targetFormat = SDL_PIXELFORMAT_ARGB8888);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Draw(Scene& scene) override;

    // How the game's picture is turned onto the screen; the game then draws at the turned size.
    void SetTurn(ScreenTurn turn) { turn_ = turn; }
    // Whether this renderer can draw turned (it needs a picture of its own to draw into).
    bool CanTurn() const { return canTurn_; }
    // Where nobody looks at the screen but through its screenshots (headless), a turned frame is
    // copied onto it only when FinishTurned asks: SDL's software renderer takes several times a
    // frame's drawing to copy a picture turned.
    void SetTurnedCopyOnDemand(bool onDemand) { turnOnDemand_ = onDemand; }
    // Copies the last frame drawn turned onto the screen, if it is not there yet.
    void FinishTurned();

    // Null: the engine's own service.
    // Every texture is made again (the screen changed, or the device lost them).
    void DropTextures();

    SDL_Renderer* sdl() const { return renderer_; }
    bool software() const { return software_; }
    uint64_t picturesMade() const { return pictures_.made(); }
    uint64_t textsMade() const { return text_.made(); }
    // Pixels of pictures left undrawn so far because a picture drawn later hides them.
    uint64_t coveredPixels() const { return coveredPixels_; }
    // The pictures and texts of the first frame drawn (with nothing made yet) are read from `saved`
    // when it holds them, and kept there once made.
    // Where pictures are painted on the drawing's own thread (the browser): once a frame has spent
    // `seconds` making pictures, the pictures it has still to make wait for the next frames, so that
    // the first frame comes sooner and a screen full of new art never holds one frame for long.
    // Every frame makes at least one. 0 (the default): every picture is made where first drawn.
    void SetPaintBudget(double seconds) { paintBudget_ = seconds; }
    void KeepFirstPictures(SavedPictures saved) {
        text_.KeepFirstTexts(saved);
        saved_ = std::move(saved);
    }

private:
    // A picture key: what it is (sprite id, or one of our own shapes) in the low 32 bits, and a
    // colour baked into its pixels (RGBA, 0 for none) in the high 32.
    static constexpr uint64_t kDiscKey = 0x10000;

    struct Target {
        int w = 0, h = 0;
        PixelRect clip{};
    };
    using Quad = ScreenQuad;
    // Local units (y up) to screen pixels: screen = o + ux * x + uy * y.
    struct Frame {
        Vec2 o, ux, uy;
        Vec2 At(float x, float y) const { return {o.x + ux.x * x + uy.x * y, o.y + ux.y * x + uy.y * y}; }
        Quad Of(const Rect& r) const {
            return {{At(r.x, r.y), At(r.x + r.w, r.y), At(r.x + r.w, r.y + r.h), At(r.x, r.y + r.h)}};
        }
    };

    // False when nothing was drawn (the viewport is empty or off screen).
    bool DrawCamera(Scene& scene, const Camera& cam, const std::vector<Object*>& ui);
    // Items from `first` on, in drawing order.
    void DrawWorld(Scene& scene, const Camera& cam, size_t first);
    Background background_;  // the camera being drawn's
    // The opaque middles of the frame's upright pictures, each with where it comes in the drawing
    // order: a picture drawn before one, one texel a pixel, leaves out what it would hide anyway.
    // A software rasteriser (a browser without a GPU, or SDL's own) spends much of a frame filling.
    void CollectCovers();
    // Copies `tex` to `dst` one texel a pixel, less what a later cover hides and, on a GPU, its
    // see-through margins; false when there is nothing to leave out.
    bool DrawInPieces(const CachedTexture& tex, const SDL_Rect& dst);
    std::vector<Cover> covers_;
    std::vector<PixelBox> reaching_, pieces_, uncovered_;
    uint64_t drawOrder_ = ~uint64_t{0};  // of the world item being drawn; the rest are never cut
    size_t cameraIndex_ = 0;
    uint64_t coveredPixels_ = 0;
    // The largest side a picture is made at.
    int PictureCap() const { return std::min(maxTexture_, 2 * std::max(target_.w, target_.h)); }
    // An upright quad's rectangle and flips; false when it is turned or sheared.
    static bool UprightRect(const Quad& q, SDL_Rect& dst, int& flip);
    std::vector<int> coverYs_;
    std::vector<std::pair<int, int>> coverRuns_;
    bool ClipFor(const Camera& cam, PixelRect& clip) const {
        return CameraClip(cam, target_.w, target_.h, clip);
    }
    void DrawUi(Scene& scene, const std::vector<Object*>& ui, const Camera* cam);
    void DrawUiObject(Scene& scene, Object& obj, const Camera* cam);
    void DrawOverlay(const OverlayPicture& picture);

    // The particles in vertices_ and indices_, one picture of `key` at `largest` pixels for them all.
    void DrawParticleBatch(uint64_t key, const SpriteLibrary* lib, float largest);
    // This frame has made pictures for longer than its budget.
    bool OverPaintBudget() const;
    // The picture filling `q`, tinted. `key` is a sprite id or an own shape.
    void DrawPicture(uint64_t key, const SpriteLibrary* lib, const Quad& q, Color tint);
    void DrawTexture(const CachedTexture& tex, const Quad& q, Color tint);
    void DrawWithCores(const CachedTexture& tex, const SDL_Rect& dst);
    void UseScaleMode(SDL_Texture* t, SDL_ScaleMode mode);
    void FillQuad(const Quad& q, Color c);
    // Text laid out in `rect` (local units of `frame`), aligned horizontally, centred vertically.
    void DrawText(const std::string& text, const TextRenderer::Style& style, const Rect& rect,
                  const Frame& frame, float alpha);
    bool Visible(const Quad& q) const { return Touches(q, target_.clip); }

    // The scene's cameras, canvases and the advert card, in drawing order.
    void DrawAll(Scene& scene);
    // A turned screen's frame is drawn whole into a landscape picture, then copied turned: false when
    // that picture cannot be made.
    bool DrawIntoTurned(int w, int h);
    void DropTurned();
    void CopyTurned(const TurnedScreen& screen);
    // SDL's software renderer takes several times a frame's drawing to copy an unblended picture
    // turned: there the pixels are read, turned here and copied upright. False when it cannot be done
    // that way.
    bool CopyTurnedInSoftware(const TurnedScreen& screen);
    SDL_Texture* upright_ = nullptr;  // the turned frame, upright on the screen (software only)
    int uprightW_ = 0, uprightH_ = 0;
    std::vector<Uint32> turnedPixels_;
    ScreenTurn turn_ = ScreenTurn::None;
    bool canTurn_ = false;
    bool turnOnDemand_ = false;
    bool turnedDue_ = false;  // a frame drawn turned is not on the screen yet
    TurnedScreen turnedScreen_;
    Uint32 turnedFormat_ = SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* turned_ = nullptr;  // only while the screen is turned
    int turnedW_ = 0, turnedH_ = 0;
    bool turnWarned_ = false;

    // A picture's pixels as its texture takes them.
    using Pixels = SavedPictures::Picture;
    bool MakePicture(uint64_t key, const SpriteLibrary* lib, int w, int h, CachedTexture& out);
    bool Upload(Bitmap& bmp, bool opaqueHint, SDL_Color tint, CachedTexture& out);
    // The CPU's half of an upload (any thread), and the texture made of it.
    void ToPixels(Bitmap& bmp, bool opaqueHint, SDL_Color tint, Pixels& out) const;
    bool MakeTexture(const Pixels& px, CachedTexture& out);
    // A texture of 32-bit `pixels` in `format`: its texture, size and scale set in `out`.
    bool MakeStaticTexture(Uint32 format, int w, int h, const void* pixels, CachedTexture& out);
    // A GPU takes the painted bytes as they are (RGBA in memory): no pass to convert them.
    bool UploadAsPainted(const Bitmap& bmp, bool opaqueHint, CachedTexture& out);

    // A frame drawn with nothing made yet (the first, or the first after the textures were dropped)
    // is first gone through without drawing, to learn the pictures and texts it asks for: those are
    // made on other threads meanwhile, each picture ready before the drawing reaches it, so that the
    // drawing uploads one while the next is painted. Any not asked for after all are thrown away;
    // anything asked for but not foreseen is made as on any other frame.
    struct AheadPicture {
        uint64_t key;
        const SpriteLibrary* lib;
        int w, h;
        Pixels pixels;
        bool ok = false;
    };
    void StartAhead();
    void EndAhead();
    AheadPicture* FindAhead(uint64_t key, const SpriteLibrary* lib, int w, int h, size_t& index);
    bool ahead_ = false;  // going through the frame: asking, not drawing
    std::vector<AheadPicture> aheadPictures_;
    double paintBudget_ = 0;
    Uint64 drawStart_ = 0;
    uint64_t madeBefore_ = 0;  // pictures made before this frame
    SavedPictures saved_{{}, {}};
    std::vector<TextRenderer::Ahead> aheadTexts_;
    std::thread aheadPainter_;
    std::mutex aheadMutex_;
    std::condition_variable aheadPainted_;
    size_t aheadDone_ = 0;    // pictures painted so far, in order
    bool aheadStop_ = false;  // the frame is drawn: the rest is not wanted

    SDL_Renderer* renderer_;
    Log& log_;
    bool software_;
    // Upright copies of one texel per pixel are sampled nearest, the rest smoothed.
    bool exactCopiesNearest_ = false;
    Uint32 opaqueFormat_;
    int maxTexture_ = 8192;
    OverlayPicture overlayPicture_;  // reused: no allocation per frame
    Target target_;
    int lastW_ = 0, lastH_ = 0;

    SizedTextureCache<uint64_t> pictures_;
    TextRenderer text_;
    RibbonRaster ribbons_;

    // Reused every frame.
    std::vector<WorldItem> items_;
    std::vector<const Camera*> cameras_;
    std::vector<Object*> ui_;
    Mesh mesh_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Bitmap bitmap_;
    Pixels pixels_;
};

}  // namespace engine
