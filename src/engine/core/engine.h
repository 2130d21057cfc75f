#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/sound.h"
#include "engine/core/catalog.h"
#include "engine/core/input.h"
#include "engine/core/session_values.h"
#include "engine/render/sprite.h"

namespace engine {

class AdService;
class Log;
class ModalOverlay;
class PrefsStore;
class Scene;

// Draws a scene: the SDL renderer in the app, nothing in most tests.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Draw(Scene& scene) = 0;
};

// What the engine uses but does not own. Each may be null, meaning:
struct EngineServices {
    FrameRenderer* renderer = nullptr;     // nothing is drawn
    AudioDevice* audio = nullptr;          // silent: headless, or no audio device could open
    AdService* ads = nullptr;              // no adverts on this platform
    ModalOverlay* overlay = nullptr;       // nothing ever covers the game
    const KeyLabels* keyLabels = nullptr;  // keys are named as on a US keyboard
};

// The runtime: the current scene and the frame loop, over a catalog and services it is given. All of
// them must outlive it; its scene, which may still touch them, goes when it does.
class Engine {
public:
    using SceneBuilder = Catalog::SceneBuilder;

    Engine(Log& log, PrefsStore& prefs, Catalog& catalog, EngineServices services);
    // A bare engine for tests and tools: a catalog of its own and no services.
    Engine(Log& log, PrefsStore& prefs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Replaces the current scene at once; false (and an error logged) when the name is unknown.
    bool LoadSceneNow(std::string_view name);
    // Carried out at the end of the frame; asking again in the same frame changes nothing.
    void RequestScene(std::string_view name);
    Scene* scene() const { return scene_.get(); }
    // Grows with every scene loaded: a new scene may reuse the old one's address.
    uint64_t sceneLoads() const { return sceneLoads_; }
    // Builds a scene with no registered builder, for tests and tools.
    Scene& LoadEmptyScene(std::string name);

    // One frame, in the engine's fixed order:
    //  1. pointer events dispatched to UI controls (keys were set before the call)
    //  2. OnStart of scripts not yet started
    //  3. OnUpdate of every active script
    //  4. OnStart of scripts whose objects appeared or woke during the updates
    //  5. physics: forces, Box2D substeps, overlaps judged, queued contact events delivered
    //  6. deferred removals, then a pending scene load
    //  7. trails, particles, animations and audio advanced; drawn when a renderer is set
    //  8. preferences flushed if they changed
    void Frame(float dt);

    Input& input() { return input_; }
    Log& log() const { return log_; }
    PrefsStore& prefs() const { return prefs_; }
    Catalog& catalog() const { return catalog_; }
    SpriteLibrary& sprites() const { return catalog_.sprites; }
    SoundLibrary& sounds() const { return catalog_.sounds; }
    // Kept across scene loads for this run only.
    SessionValues& session() { return session_; }

    AudioDevice* audio() const { return services_.audio; }
    // The advertising service the scripts call; none on a platform without one.
    AdService* ads() const { return services_.ads; }
    // What covers the game for a while and takes every press meanwhile (an advert on screen).
    ModalOverlay* overlay() const { return services_.overlay; }
    // How the player's keyboard labels its keys, for texts that name them.
    const KeyLabels& keyLabels() const { return services_.keyLabels ? *services_.keyLabels : UsKeyLabels(); }
    // Tests swap one service in or out between frames; the game gives them all at construction.
    void SetAudio(AudioDevice* a) { services_.audio = a; }
    void SetAds(AdService* a) { services_.ads = a; }
    void SetOverlay(ModalOverlay* o) { services_.overlay = o; }
    void SetRenderer(FrameRenderer* r) { services_.renderer = r; }
    void SetKeyLabels(const KeyLabels* k) { services_.keyLabels = k; }
    FrameRenderer* renderer() const { return services_.renderer; }
    // Headless runs draw only the frames someone looks at.
    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    void RequestDraw() { drawRequested_ = true; }

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void SetScreenSize(int w, int h);
    // The part of the screen clear of notches and a phone's home indicator, as pixels in from each
    // edge. Overlay canvases lay their controls out inside it. A change counts as a new screen.
    struct Insets {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    void SetSafeArea(Insets insets);
    // The safe part of a screen of `w` by `h` pixels, y up; never empty.
    Rect SafeRect(float w, float h) const;
    // Grows each time the screen's size changes, so scripts can follow a resize.
    uint32_t screenVersion() const { return screenVersion_; }

    // The player turned away from the game (focus lost, page hidden); a running match pauses.
    void Interrupt() { ++interruptions_; }
    uint32_t interruptions() const { return interruptions_; }
    // The system took several touches at once (an iPad's multitasking gestures): the players may not
    // know why the game stopped. Reported besides the interruption it also is.
    void NoteSystemGesture() { ++systemGestures_; }
    uint32_t systemGestures() const { return systemGestures_; }

    void Quit() { quit_ = true; }
    // Where a program cannot end (the browser's page), quitting goes back to a scene instead.
    void CancelQuit() { quit_ = false; }
    bool quitRequested() const { return quit_; }
    uint64_t frameCount() const { return frame_; }
    double time() const { return time_; }
    uint32_t seed() const { return seed_; }
    void SetSeed(uint32_t s) { seed_ = s; }

    // Called after every frame, for the app's own bookkeeping (bots, screenshots, state).
    std::function<void()> onFrameEnd;

private:
    Log& log_;
    PrefsStore& prefs_;
    std::unique_ptr<Catalog> ownCatalog_;  // a bare engine's only
    Catalog& catalog_;
    EngineServices services_;
    Input input_;
    SessionValues session_;
    bool drawEveryFrame_ = true;
    bool drawRequested_ = false;
    std::unique_ptr<Scene> scene_;
    uint64_t sceneLoads_ = 0;
    std::string pendingScene_;
    std::set<std::string, std::less<>> unknownLogged_;
    int screenW_ = 1280, screenH_ = 720;
    uint32_t screenVersion_ = 0;
    Insets safeArea_;
    uint32_t interruptions_ = 0;
    uint32_t systemGestures_ = 0;
    bool quit_ = false;
    bool overlayWasShowing_ = false;
    uint64_t frame_ = 0;
    double time_ = 0;
    uint32_t seed_ = 1;
};

}  // namespace engine
