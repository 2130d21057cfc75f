#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/sound.h"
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

// The runtime: services, the scene registry, the current scene and the frame loop.
class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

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
    SpriteLibrary& sprites() { return sprites_; }
    SoundLibrary& sounds() { return sounds_; }
    // Kept across scene loads for this run only.
    SessionValues& session() { return session_; }

    AudioDevice* audio() const { return audio_; }
    void SetAudio(AudioDevice* a) { audio_ = a; }
    // The advertising service the scripts call; none on a platform without one.
    AdService* ads() const { return ads_; }
    void SetAds(AdService* a) { ads_ = a; }
    // What covers the game for a while and takes every press meanwhile (an advert on screen).
    ModalOverlay* overlay() const { return overlay_; }
    void SetOverlay(ModalOverlay* o) { overlay_ = o; }
    void SetRenderer(FrameRenderer* r) { renderer_ = r; }
    // Headless runs draw only the frames someone looks at.
    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    void RequestDraw() { drawRequested_ = true; }

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void SetScreenSize(int w, int h);
    // Grows each time the screen's size changes, so scripts can follow a resize.
    uint32_t screenVersion() const { return screenVersion_; }

    // The player turned away from the game (focus lost, page hidden); a running match pauses.
    void Interrupt() { ++interruptions_; }
    uint32_t interruptions() const { return interruptions_; }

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
    Input input_;
    SpriteLibrary sprites_;
    SoundLibrary sounds_;
    SessionValues session_;
    AudioDevice* audio_ = nullptr;
    AdService* ads_ = nullptr;
    ModalOverlay* overlay_ = nullptr;
    FrameRenderer* renderer_ = nullptr;
    bool drawEveryFrame_ = true;
    bool drawRequested_ = false;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> scene_;
    uint64_t sceneLoads_ = 0;
    std::string pendingScene_;
    std::set<std::string, std::less<>> unknownLogged_;
    int screenW_ = 1280, screenH_ = 720;
    uint32_t screenVersion_ = 0;
    uint32_t interruptions_ = 0;
    bool quit_ = false;
    bool overlayWasShowing_ = false;
    uint64_t frame_ = 0;
    double time_ = 0;
    uint32_t seed_ = 1;
};

}  // namespace engine
