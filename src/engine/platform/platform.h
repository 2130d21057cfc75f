#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/bitmap.h"

namespace engine {

class Log;

struct PlatformOptions {
    bool headless = false;  // SDL's dummy video driver, software renderer, no audio device
    int width = 1280, height = 720;
    bool fullscreen = false;  // desktop fullscreen
    std::string title = "Corner Clash";
    bool logToSdl = true;  // the log's lines go to SDL's log
    // Extra pad mappings in SDL's text format, read at start-up when the file exists.
    std::filesystem::path padMappings;
    Bitmap icon;  // the window's icon; none when empty
    // Where the first frame's pictures are kept between runs (a cache); none when empty.
    std::filesystem::path pictureCache;
    // What the audio device plays, read from its own thread: it must outlive the platform.
    const SoundLibrary* sounds = nullptr;
};

// Everything SDL: window, renderer, fonts, audio, input and the per-user data directory.
class Platform {
public:
    // Null with `error` set when no window can be opened (for example there is no display).
    static std::unique_ptr<Platform> Create(const PlatformOptions& options, Log& log, std::string& error);
    virtual ~Platform() = default;

    // Wires the renderer, the audio device (playing the engine's sounds unless the options named
    // others), the key labels and the screen size into a bare engine, for tests and tools. The game instead
    // gives its engine renderer() and audio() at construction.
    virtual void Attach(Engine& engine) = 0;
    // The game's screen size in pixels, false when the platform does not know it: the size drawn to,
    // turned a quarter turn when that stands taller than wide (the game always sees landscape).
    virtual bool DrawableSize(int& /*w*/, int& /*h*/) { return false; }

    // Feeds this frame's SDL events into engine.input() and the screen size into the engine.
    // Returns false once the user closed the window or the system asked the app to quit.
    virtual bool PumpEvents(Engine& engine) = 0;
    // False while the window is unfocused or the app is in the background: the scene is not stepped.
    virtual bool ShouldStep() const = 0;
    // True once after the app went to the background (the moment to save preferences).
    virtual bool TakeWentToBackground() = 0;
    // True once after the player turned away: focus lost, window minimised or hidden, app or page
    // in the background.
    virtual bool TakeInterrupted() = 0;

    // The system took these touches back, all at once (a system gesture, the notification shade,
    // palm rejection): each ends as a cancel, not a release, in order with the touch's other events.
    // For windowing layers that report a cancel as an ordinary up (SDL's in a browser): call before
    // that up is queued, or instead of letting the layer see the cancel. Unknown or lifted touches
    // are ignored.
    virtual void CancelTouches(const std::vector<int64_t>& /*touchIds*/) {}
    // True once after the system took three or more of the game's touches at once, as a system
    // gesture does (an iPad's four- and five-finger ones); TakeInterrupted reports it too.
    virtual bool TakeSystemGesture() { return false; }

    // The drawing context went away (true: nothing is drawn meanwhile) or came back empty (false:
    // the renderer, and every picture and text it made, is made again). A page's WebGL context does
    // this. Handled at the next PumpEvents, in order with the other events.
    virtual void DrawingLost(bool /*lost*/) {}

    virtual FrameRenderer& renderer() = 0;
    virtual AudioDevice* audio() = 0;  // null when there is no audio device
    // How this keyboard labels its keys; null where the platform cannot tell (a US keyboard's, then).
    virtual const KeyLabels* keyLabels() const { return nullptr; }
    // The last drawn frame, whole screen, as PNG. Call after Engine::Frame and before Present.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    virtual void Present() = 0;
    // The display's refresh period in seconds when Present waits for a refresh (vsync), as the
    // system states it; 0 when nothing paces a present (headless, no vsync).
    virtual double RefreshPeriod() const { return 0; }

    virtual void SetFullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;
    // Seconds on a steady clock.
    virtual double Now() const = 0;
    virtual void SleepUntil(double t) = 0;

    // Pads made by code that the game sees exactly as plugged-in ones (tests, scripted input): they
    // connect, press and disconnect through the same events. AttachVirtualPad returns a handle, or
    // -1 where the platform cannot make them; the others return false for an unknown handle.
    virtual int AttachVirtualPad() { return -1; }
    virtual bool SetVirtualPadButton(int /*handle*/, int /*button*/, bool /*down*/) { return false; }
    virtual bool SetVirtualPadStick(int /*handle*/, Vec2 /*stick*/) { return false; }
    virtual bool DetachVirtualPad(int /*handle*/) { return false; }
    // The per-user data directory for this game, or empty when the environment gives none. Not
    // created here: the first save makes it.
    static std::filesystem::path UserDataDir();
    // The per-user cache directory for this game (things that may be lost), or empty.
    static std::filesystem::path UserCacheDir();
};

}  // namespace engine
