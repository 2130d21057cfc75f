#include <SDL.h>
#include <signal.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/user_data_dir.h"
#include "engine/platform/pad_mappings.h"
#include "engine/platform/platform.h"
#include "engine/platform/png_file.h"
#include "engine/platform/screen_turn.h"
#include "engine/platform/sdl_audio.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/platform/ttf_functions.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// The angle of the page's orientation against the device's natural one, 0 where the browser gives
// none (and under node, which has no page).
EM_JS(int, cc_page_angle, (), {
    if (typeof screen != 'undefined' && screen.orientation && typeof screen.orientation.angle == 'number')
        return screen.orientation.angle;
    if (typeof window != 'undefined' && typeof window.orientation == 'number') return window.orientation;
    return 0;
});

// What a page's frame spends painting new pictures before leaving the rest to the next frames: the
// pictures of a first screen take well over 100 ms in the browser's first tier.
constexpr double kPagePaintBudget = 0.010;
#endif

#if defined(__unix__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
// SDL turns SIGTERM and SIGINT into a quit; a closed terminal (SIGHUP) must end the run the same way,
// with the settings and the state file saved, rather than kill it on the spot.
volatile std::sig_atomic_t hangupSeen = 0;
struct sigaction previousHangup {};
bool hangupHandled = false;

void OnHangup(int) {
    hangupSeen = 1;
}

void CatchHangup() {
    struct sigaction now {};
    // Left alone when ignored (nohup) or already taken by someone else.
    if (hangupHandled || ::sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = OnHangup;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGHUP, &action, &previousHangup) == 0) hangupHandled = true;
}

void ReleaseHangup() {
    if (hangupHandled) ::sigaction(SIGHUP, &previousHangup, nullptr);
    hangupHandled = false;
    hangupSeen = 0;
}

bool HangupSeen() {
    return hangupSeen != 0;
}
#else
void CatchHangup() {}
void ReleaseHangup() {}
bool HangupSeen() {
    return false;
}
#endif

std::string OneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

class SdlPlatform final : public Platform, private KeyLabels {
public:
    SdlPlatform(const PlatformOptions& options, Log& log) : log_(log), options_(options) {}
    ~SdlPlatform() override;

    bool Init(std::string& error);

    void Attach(Engine& engine) override;
    bool DrawableSize(int& w, int& h) override {
        UpdateSize();
        w = screen_.gameW();
        h = screen_.gameH();
        return true;
    }
    bool PumpEvents(Engine& engine) override;
    bool ShouldStep() const override { return focused_ && !background_ && !minimized_ && !hidden_; }
    bool TakeWentToBackground() override { return std::exchange(wentToBackground_, false); }
    bool TakeInterrupted() override { return std::exchange(interrupted_, false); }
    void CancelTouches(const std::vector<int64_t>& touchIds) override;
    bool TakeSystemGesture() override { return std::exchange(systemGesture_, false); }
    void DrawingLost(bool lost) override;

    FrameRenderer& renderer() override { return *renderer_; }
    AudioDevice* audio() override { return audio_.get(); }
    const KeyLabels* keyLabels() const override { return this; }
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void Present() override {
        SDL_RenderPresent(sdlRenderer_);
        presented_ = true;
    }
    double RefreshPeriod() const override;

    void SetFullscreen(bool on) override;
    bool fullscreen() const override { return fullscreen_; }
    double Now() const override;
    void SleepUntil(double t) override;

    int AttachVirtualPad() override;
    bool SetVirtualPadButton(int handle, int button, bool down) override;
    bool SetVirtualPadStick(int handle, Vec2 stick) override;
    bool DetachVirtualPad(int handle) override;

private:
    // Read afresh each time: the player may switch layouts while the game runs.
    std::string Label(int position) const override { return LayoutLabel(position); }
    void OpenPad(int deviceIndex, Engine& engine);
    void ClosePad(SDL_JoystickID id, Engine& engine);
    struct VirtualPad {
        int handle;
        SDL_Joystick* joystick;
    };
    VirtualPad* FindVirtual(int handle);

    void Handle(const SDL_Event& e, Engine& engine);
    SDL_Renderer* NewSdlRenderer() const;
    std::unique_ptr<SdlRenderer> NewRenderer();
    void RemakeRenderer(Engine& engine);
    // Focus lost or the app hidden: nothing may stay held, and the game hears of it.
    void LoseInput(Engine& engine);
    void UpdateSize();
    void OpenAudio();
    void OpenPads();
    void SetIcon();
    Vec2 WindowToScreen(float x, float y) const;
    int PageAngle() const;

    Log& log_;
    PlatformOptions options_;
    Uint32 subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* offscreen_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    bool audioDue_ = false;  // opened after the first present, then given to the engine
    bool padsDue_ = true;    // pads' subsystem started at the second frame with a window, or by a virtual pad
    bool pumped_ = false;
    bool presented_ = false;
    bool soundsStarted_ = false;
    double paintBudget_ = 0;
    bool quit_ = false;
    bool focused_ = true, background_ = false, minimized_ = false, hidden_ = false;
    bool wentToBackground_ = false, interrupted_ = false;
    bool fullscreen_ = false;
    int drawW_ = 0, drawH_ = 0;  // the device's, as it stands
    TurnedScreen screen_;        // and the game's
    struct FingerDown {
        Vec2 at;  // its last position
        int id;   // its pointer
    };
    std::unordered_map<SDL_FingerID, FingerDown> fingers_;  // fingers down
    Uint32 cancelEvent_ = 0;                                // our own event: a touch the system took back
    Uint32 drawingEvent_ = 0;                               // and: the drawing context lost (code 1) or back
    Sint32 cancelBatch_ = 0;  // the touches taken back together carry one number
    Sint32 batchSeen_ = 0;
    int batchTaken_ = 0;  // of the last batch, touches that were ours
    bool systemGesture_ = false;
    bool mouseDown_ = false;
    Vec2 mouse_;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;
    std::vector<VirtualPad> virtualPads_;
    int nextVirtual_ = 1;
    double frequency_ = 1;
};

bool SdlPlatform::Init(std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Held in landscape on phones and tablets; the name is what sound mixers and the like show.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (!options_.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, options_.title.c_str());
#ifdef CC_APP_ID
    // The desktop ties a window to its menu entry and icon by this class; a user's own choice stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", CC_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", CC_APP_ID, 0);
#endif
    if (options_.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = OneLine(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    subsystems_ |= SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (const Uint32 first = SDL_RegisterEvents(2); first != static_cast<Uint32>(-1)) {
        cancelEvent_ = first;
        drawingEvent_ = first + 1;
    }
    // The font library loads beside the renderer's start; the text renderer's set-up waits for it.
    // Not sooner: its libraries' loading held SDL's own start back by milliseconds (the loader's lock).
    ttf::LoadAhead();
    CatchHangup();
    const int w = std::max(1, options_.width), h = std::max(1, options_.height);

    if (options_.headless) {
        // Drawn into memory, no window. With alpha, so that pictures are blitted without conversion.
        offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (offscreen_) sdlRenderer_ = NewSdlRenderer();
        if (!sdlRenderer_) {
            error = OneLine(std::string("cannot make an offscreen renderer: ") + SDL_GetError());
            return false;
        }
        fullscreen_ = options_.fullscreen;
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, flags);
        if (!window_) {
            error = OneLine(std::string("cannot open a window: ") + SDL_GetError());
            return false;
        }
        fullscreen_ = options_.fullscreen;
        SetIcon();
        sdlRenderer_ = NewSdlRenderer();
        if (!sdlRenderer_) {
            error = OneLine(std::string("cannot draw in the window: ") + SDL_GetError());
            return false;
        }
#ifdef __EMSCRIPTEN__
        // Opening the page's audio costs its first frame tens of milliseconds, and the page plays
        // nothing before the player's first touch anyway: opened once that frame is on screen.
        audioDue_ = true;
        paintBudget_ = kPagePaintBudget;
#else
        OpenAudio();
#endif
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0)
        log_.Info(std::string("Renderer: ") + (info.name ? info.name : "unknown") +
                  (info.flags & SDL_RENDERER_PRESENTVSYNC ? " (vsync)" : ""));
    renderer_ = NewRenderer();
    renderer_->KeepFirstPictures(SavedPictures::ForThisBuild(options_.pictureCache));
    UpdateSize();
    return true;
}

SDL_Renderer* SdlPlatform::NewSdlRenderer() const {
    if (offscreen_) return SDL_CreateSoftwareRenderer(offscreen_);
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

std::unique_ptr<SdlRenderer> SdlPlatform::NewRenderer() {
    auto r = std::make_unique<SdlRenderer>(
        sdlRenderer_, log_, window_ ? SDL_GetWindowPixelFormat(window_) : Uint32{SDL_PIXELFORMAT_ARGB8888});
    r->SetPaintBudget(paintBudget_);
    r->SetTurnedCopyOnDemand(options_.headless);
    return r;
}

void SdlPlatform::DrawingLost(bool lost) {
    if (!drawingEvent_) return;
    SDL_Event e{};
    e.type = drawingEvent_;
    e.user.code = lost ? 1 : 0;
    SDL_PushEvent(&e);
}

void SdlPlatform::RemakeRenderer(Engine& engine) {
    // What was made on the lost context went with it, SDL's own shaders too: the renderer is made
    // again from nothing, and its pictures and texts as they are next drawn.
    engine.SetRenderer(nullptr);
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = NewSdlRenderer();
    if (!sdlRenderer_) {
        log_.Warning(std::string("Cannot draw again after the drawing context came back: ") + SDL_GetError());
        return;  // nothing is drawn; the game goes on
    }
    renderer_ = NewRenderer();
    engine.SetRenderer(renderer_.get());
}

SdlPlatform::~SdlPlatform() {
    for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    while (!virtualPads_.empty()) DetachVirtualPad(virtualPads_.back().handle);
    audio_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (offscreen_) SDL_FreeSurface(offscreen_);
    if (window_) SDL_DestroyWindow(window_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
    if (options_.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ReleaseHangup();
}

void SdlPlatform::Attach(Engine& engine) {
    engine.SetRenderer(renderer_.get());
    engine.SetKeyLabels(this);
    if (audio_) {
        if (!options_.sounds) audio_->SetLibrary(&engine.sounds());
        engine.SetAudio(audio_.get());
    }
    UpdateSize();
    engine.SetScreenSize(screen_.gameW(), screen_.gameH());
}

void SdlPlatform::SetIcon() {
    const Bitmap& icon = options_.icon;
    if (icon.w <= 0 || icon.h <= 0 || icon.rgba.size() != static_cast<size_t>(icon.w) * icon.h * 4) return;
    // SDL copies the pixels and only reads them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.w,
                                                        icon.h, 32, icon.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void SdlPlatform::UpdateSize() {
    int w = 0, h = 0;
    if (sdlRenderer_ && SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) == 0 && w > 0 && h > 0) {
        drawW_ = w;
        drawH_ = h;
    }
    // The page's orientation is asked only of a screen standing upright: a landscape one never turns.
    const ScreenTurn turn = renderer_ && renderer_->CanTurn() && drawH_ > drawW_
                                ? TurnFor(drawW_, drawH_, PageAngle())
                                : ScreenTurn::None;
    screen_ = {drawW_, drawH_, turn};
    if (renderer_) renderer_->SetTurn(turn);
}

int SdlPlatform::PageAngle() const {
#ifdef __EMSCRIPTEN__
    // A headless run is the same whatever the device it runs on.
    if (!options_.headless) return cc_page_angle();
#endif
    return 0;
}

Vec2 SdlPlatform::WindowToScreen(float x, float y) const {
    // Mouse positions come in window points; a high-DPI drawable has more pixels than points, and the
    // game's screen may stand turned on it.
    float sx = 1, sy = 1;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(drawW_) / static_cast<float>(ww);
            sy = static_cast<float>(drawH_) / static_cast<float>(wh);
        }
    }
    return screen_.ToGame({x * sx, static_cast<float>(drawH_) - y * sy});
}

void SdlPlatform::OpenAudio() {
    audio_ = SdlAudio::Open(log_);
    if (audio_) audio_->SetLibrary(options_.sounds);
}

bool SdlPlatform::PumpEvents(Engine& engine) {
    // The music is made once the first frame is on screen, and heard from the frame it is ready.
    if (presented_ && !soundsStarted_) {
        soundsStarted_ = true;
        engine.sounds().StartMaking();
    }
    if (audioDue_ && presented_) {
        audioDue_ = false;
        OpenAudio();
        if (audio_) {
            if (!options_.sounds) audio_->SetLibrary(&engine.sounds());
            // The music is asked for every frame: the screen's starts with the next one.
            engine.SetAudio(audio_.get());
        }
    }
    // Pads join from the second frame: their subsystem's start is no part of the first. Headless,
    // only a script's virtual pad can play, and it starts the subsystem itself: polling for real
    // pads would cost a headless run up to a quarter of its time.
    if (padsDue_ && pumped_ && !options_.headless) OpenPads();
    pumped_ = true;
    UpdateSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, engine);
    if (HangupSeen()) quit_ = true;
    UpdateSize();
    engine.SetScreenSize(screen_.gameW(), screen_.gameH());
    return !quit_;
}

void SdlPlatform::OpenPads() {
    padsDue_ = false;
    // Pads are optional: a machine without them, or without the subsystem, plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        subsystems_ |= SDL_INIT_GAMECONTROLLER;
        if (!options_.padMappings.empty()) AddPadMappingsFile(options_.padMappings, log_);
    } else {
        log_.Warning(std::string("No pads: ") + OneLine(SDL_GetError()));
    }
}

void SdlPlatform::LoseInput(Engine& engine) {
    Input& in = engine.input();
    in.ReleaseAllKeys();
    for (const auto& [finger, touch] : fingers_) in.QueuePointer(touch.id, PointerPhase::Cancel, touch.at);
    fingers_.clear();
    if (mouseDown_) in.QueuePointer(kMousePointerId, PointerPhase::Cancel, mouse_);
    mouseDown_ = false;
    in.ReleasePads();
    interrupted_ = true;
}

void SdlPlatform::OpenPad(int deviceIndex, Engine& engine) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || pads_.count(id)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log_.Warning(std::string("Cannot open a pad: ") + OneLine(SDL_GetError()));
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    engine.input().ConnectPad(static_cast<int>(id), name ? name : "pad");
    log_.Info(std::string("Pad connected: ") + (name ? name : "pad"));
}

void SdlPlatform::ClosePad(SDL_JoystickID id, Engine& engine) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    engine.input().DisconnectPad(static_cast<int>(id));
    log_.Info("Pad disconnected");
}

SdlPlatform::VirtualPad* SdlPlatform::FindVirtual(int handle) {
    for (auto& v : virtualPads_)
        if (v.handle == handle) return &v;
    return nullptr;
}

int SdlPlatform::AttachVirtualPad() {
    if (padsDue_) OpenPads();
    if (!(subsystems_ & SDL_INIT_GAMECONTROLLER)) return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every button and axis, so that SDL's raw numbers are the controller's (a gap would shift them).
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        log_.Warning(std::string("Cannot make a virtual pad: ") + OneLine(SDL_GetError()));
        return -1;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    virtualPads_.push_back({nextVirtual_, joystick});
    return nextVirtual_++;
}

bool SdlPlatform::SetVirtualPadButton(int handle, int button, bool down) {
    VirtualPad* v = FindVirtual(handle);
    const int b = SdlPadButton(button);
    return v && b >= 0 && SDL_JoystickSetVirtualButton(v->joystick, b, down ? 1 : 0) == 0;
}

bool SdlPlatform::SetVirtualPadStick(int handle, Vec2 stick) {
    VirtualPad* v = FindVirtual(handle);
    if (!v) return false;
    auto raw = [](float f) {
        return static_cast<Sint16>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    };
    // SDL's y grows downwards; ours upwards.
    return SDL_JoystickSetVirtualAxis(v->joystick, SDL_CONTROLLER_AXIS_LEFTX, raw(stick.x)) == 0 &&
           SDL_JoystickSetVirtualAxis(v->joystick, SDL_CONTROLLER_AXIS_LEFTY, raw(-stick.y)) == 0;
}

bool SdlPlatform::DetachVirtualPad(int handle) {
    VirtualPad* v = FindVirtual(handle);
    if (!v) return false;
    const SDL_JoystickID id = SDL_JoystickInstanceID(v->joystick);
    SDL_JoystickClose(v->joystick);
    std::erase_if(virtualPads_, [handle](const VirtualPad& p) { return p.handle == handle; });
    // Device indices shift as pads come and go: find this one's now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
    return false;
}

void SdlPlatform::CancelTouches(const std::vector<int64_t>& touchIds) {
    if (!cancelEvent_ || touchIds.empty()) return;
    // Through SDL's own queue, so that a cancel comes after the touch's down and moves already
    // queued, and before the up SDL is about to queue for it (which then finds no finger).
    cancelBatch_ = cancelBatch_ == INT32_MAX ? 1 : cancelBatch_ + 1;
    for (const int64_t id : touchIds) {
        SDL_Event e{};
        e.type = cancelEvent_;
        e.user.code = cancelBatch_;
        const auto bits = static_cast<uint64_t>(id);
        e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(bits & 0xffffffffu));
        e.user.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(bits >> 32));
        SDL_PushEvent(&e);
    }
}

void SdlPlatform::Handle(const SDL_Event& e, Engine& engine) {
    Input& in = engine.input();
    const auto W = static_cast<float>(drawW_), H = static_cast<float>(drawH_);
    if (drawingEvent_ && e.type == drawingEvent_) {
        if (e.user.code == 1)
            engine.SetRenderer(nullptr);  // nothing is drawn on a lost context
        else
            RemakeRenderer(engine);
        return;
    }
    if (cancelEvent_ && e.type == cancelEvent_) {
        const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e.user.data1)) |
                              (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e.user.data2)) << 32);
        auto it = fingers_.find(static_cast<SDL_FingerID>(bits));
        if (it == fingers_.end()) return;
        in.QueuePointer(it->second.id, PointerPhase::Cancel, it->second.at);
        fingers_.erase(it);
        if (e.user.code != batchSeen_) {
            batchSeen_ = e.user.code;
            batchTaken_ = 0;
        }
        if (++batchTaken_ == 3) {
            systemGesture_ = true;
            interrupted_ = true;
        }
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            wentToBackground_ = true;
            LoseInput(engine);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (renderer_) renderer_->DropTextures();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    LoseInput(engine);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    LoseInput(engine);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    // A browser tab switched away or a page hidden: as good as the background.
                    hidden_ = true;
                    wentToBackground_ = true;
                    LoseInput(engine);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    hidden_ = false;
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat) break;
            const SDL_Keycode sym = e.key.keysym.sym;
            if (down && (sym == SDLK_F11 ||
                         ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))))
                SetFullscreen(!fullscreen_);
            // What the key types, for the fixed keys (Escape, H, J), and where it sits, for the key
            // sets, which must keep their shape on any layout.
            in.SetKey(MapKey(sym), MapScancode(e.key.keysym.scancode), down);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(e.cdevice.which, engine);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which, engine);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int b = MapPadButton(e.cbutton.button);
            if (b >= 0) in.SetPadButton(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const Pad* pad = in.pad(e.caxis.which);
            if (!pad) break;
            Vec2 s = pad->stick;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                s.x = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                s.y = -AxisValue(e.caxis.value);
            else
                break;
            in.SetPadStick(e.caxis.which, s);
            break;
        }
        case SDL_FINGERDOWN: {
            const Vec2 p = screen_.ToGame({e.tfinger.x * W, (1.f - e.tfinger.y) * H});
            auto it = fingers_.find(e.tfinger.fingerId);
            // A finger that goes down again never came up: the old touch is lost.
            if (it != fingers_.end()) {
                in.QueuePointer(it->second.id, PointerPhase::Cancel, it->second.at);
                fingers_.erase(it);
            }
            const int id = FingerPointerId(e.tfinger.fingerId, [&](int n) {
                for (const auto& [finger, touch] : fingers_)
                    if (touch.id == n) return true;
                return false;
            });
            fingers_[e.tfinger.fingerId] = {p, id};
            in.QueuePointer(id, PointerPhase::Down, p);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;  // went down before a focus loss: already cancelled
            const Vec2 p = screen_.ToGame({e.tfinger.x * W, (1.f - e.tfinger.y) * H});
            const int id = it->second.id;
            if (e.type == SDL_FINGERUP) {
                fingers_.erase(it);
                in.QueuePointer(id, PointerPhase::Up, p);
            } else {
                it->second.at = p;
                in.QueuePointer(id, PointerPhase::Move, p);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                if (mouseDown_) in.QueuePointer(kMousePointerId, PointerPhase::Cancel, mouse_);
                mouseDown_ = true;
                mouse_ = p;
                in.QueuePointer(kMousePointerId, PointerPhase::Down, p);
            } else if (mouseDown_) {
                mouseDown_ = false;
                mouse_ = p;
                in.QueuePointer(kMousePointerId, PointerPhase::Up, p);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouse_ = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            in.QueuePointer(kMousePointerId, PointerPhase::Move, mouse_);
            break;
        }
        default:
            break;
    }
}

bool SdlPlatform::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    renderer_->FinishTurned();
    SDL_RenderSetClipRect(sdlRenderer_, nullptr);
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) != 0) {
        log_.Warning(std::string("Cannot read the screen: ") + SDL_GetError());
        return false;
    }
    // Encoded in memory, then written like every other file of ours: whole, and never through a FIFO.
    std::string png, error;
    if (!EncodePng(pixels.data(), w, h, 3, static_cast<size_t>(w) * 3, png, error)) {
        log_.Warning("Cannot save the screenshot " + Shortened(file.string()) + ": " + error);
        return false;
    }
    const io::AtomicWriteResult written = io::WriteFileAtomically(file, png);
    if (!written.ok)
        log_.Warning("Cannot save the screenshot " + Shortened(file.string()) + ": " + written.error);
    return written.ok;
}

void SdlPlatform::SetFullscreen(bool on) {
    if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_.Warning(std::string("Cannot change the fullscreen mode: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

double SdlPlatform::RefreshPeriod() const {
#ifdef __EMSCRIPTEN__
    // A page's frames are the browser's to pace.
    return 0;
#else
    // Only a real window's vsynced present waits for the display.
    if (options_.headless || !window_ || !sdlRenderer_) return 0;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) return 0;
    SDL_DisplayMode mode;
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
    return 1.0 / (hz > 0 ? hz : 60);
#endif
}

double SdlPlatform::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency_;
}

void SdlPlatform::SleepUntil(double t) {
    // The system's sleep, never a spin: waking a little late costs nothing, since steps are counted on
    // the clock rather than from the wake-ups. The loop covers a sleep cut short by a signal.
    for (double left = t - Now(); left > 0; left = t - Now())
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

}  // namespace

std::unique_ptr<Platform> Platform::Create(const PlatformOptions& options, Log& log, std::string& error) {
    error.clear();
    if (options.logToSdl) {
#if !defined(__ANDROID__)
        // SDL's own lines and ours read alike: one format on the terminal for the whole run.
        SDL_LogSetOutputFunction(
            [](void*, int, SDL_LogPriority p, const char* message) {
                const LogLevel level = p <= SDL_LOG_PRIORITY_DEBUG  ? LogLevel::Debug
                                       : p == SDL_LOG_PRIORITY_INFO ? LogLevel::Info
                                       : p == SDL_LOG_PRIORITY_WARN ? LogLevel::Warning
                                                                    : LogLevel::Error;
                const std::string line = Log::FormatLine(level, message ? message : "") + "\n";
                std::fwrite(line.data(), 1, line.size(), stderr);
            },
            nullptr);
#endif
        // The log has already judged the level; SDL must not drop debug lines asked for.
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
        log.SetSink([](LogLevel level, std::string_view msg) {
            SDL_LogPriority p = level == LogLevel::Debug     ? SDL_LOG_PRIORITY_DEBUG
                                : level == LogLevel::Info    ? SDL_LOG_PRIORITY_INFO
                                : level == LogLevel::Warning ? SDL_LOG_PRIORITY_WARN
                                                             : SDL_LOG_PRIORITY_ERROR;
            SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, p, "%.*s", static_cast<int>(msg.size()), msg.data());
        });
    }
    auto p = std::make_unique<SdlPlatform>(options, log);
    if (!p->Init(error)) return nullptr;
    return p;
}

std::filesystem::path Platform::UserDataDir() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Worked out here rather than by SDL, which makes the folder at once and takes an empty or relative
    // variable as it is. Same place as SDL's for any ordinary environment.
    return io::XdgUserDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), "CornerClash",
                              "CornerClash");
#else
    char* dir = SDL_GetPrefPath("CornerClash", "CornerClash");
    if (!dir) return {};
    // SDL's text is UTF-8; a plain char path would be read in the system's code page on Windows.
    const std::string text(dir);
    SDL_free(dir);
    std::filesystem::path p(std::u8string(text.begin(), text.end()));
    return p;
#endif
}

std::filesystem::path Platform::UserCacheDir() {
#if defined(__linux__) && !defined(__ANDROID__)
    return io::XdgUserCacheDir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), "CornerClash",
                               "CornerClash");
#else
    // Elsewhere nothing is kept between runs: every start paints its pictures.
    return {};
#endif
}

}  // namespace engine
