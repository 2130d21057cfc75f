#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"

namespace testing_support {

// What a fake platform saw, kept apart from it so it can be read after the app has destroyed it.
struct FakePlatformRecord {
    int created = 0;
    engine::PlatformOptions options;
    std::vector<uint64_t> drawnFrames;  // index of each frame drawn
    struct Shot {
        uint64_t frame;  // the last frame drawn when the screenshot was taken
        std::string file;
    };
    std::vector<Shot> screenshots;
    std::vector<uint64_t> presentedAfter;  // frames run when each Present came
    std::vector<double> shownAt;           // the clock when each Present returned: the frame on screen
    engine::AdService* ads = nullptr;
    bool adsSupported = false;
    bool hadAudio = false;
    // With `withAudio`, the platform plays through a device that, like a real one, reads the music
    // from the sound library it was given up to its last moment.
    bool withAudio = false;
    std::string musicAtTeardown;  // the music's name as the device read it while going
};

// A platform with a simulated clock. Present waits for the display's next refresh when `refreshHz`
// is set, as vsync would; SleepUntil jumps the clock.
class FakePlatform : public engine::Platform {
public:
    explicit FakePlatform(std::shared_ptr<FakePlatformRecord> record)
        : record_(std::move(record)), renderer_(*this), audio_(record_->options.sounds) {}
    ~FakePlatform() override {
        if (const engine::SoundData* music = audio_.Music()) record_->musicAtTeardown = music->name;
    }

    double refreshHz = 0;
    // The refresh period the platform states (as SDL does, in whole hertz); 0 states none.
    double statedPeriod = 0;
    bool saveSucceeds = true;
    // Called from PumpEvents; returns false to close the window. Defaults to always open.
    std::function<bool(engine::Engine&, FakePlatform&)> onPump;
    // Whether the scene may step at a time; defaults to always.
    std::function<bool(double now)> focused;
    bool wentToBackground = false;
    bool interrupted = false;  // the player turned away; read once
    bool fullscreenNow = false;
    double now = 0;

    void Attach(engine::Engine& engine) override {
        engine.SetRenderer(&renderer_);
        Saw(engine);
    }
    bool PumpEvents(engine::Engine& engine) override {
        Saw(engine);
        return onPump ? onPump(engine, *this) : true;
    }
    bool ShouldStep() const override { return focused ? focused(now) : true; }
    bool TakeWentToBackground() override { return std::exchange(wentToBackground, false); }
    bool TakeInterrupted() override { return std::exchange(interrupted, false); }
    engine::FrameRenderer& renderer() override { return renderer_; }
    engine::AudioDevice* audio() override { return record_->withAudio ? &audio_ : nullptr; }
    bool SaveScreenshot(const std::filesystem::path& file) override {
        const uint64_t frame = record_->drawnFrames.empty() ? ~0ull : record_->drawnFrames.back();
        record_->screenshots.push_back({frame, file.string()});
        return saveSucceeds;
    }
    void Present() override {
        record_->presentedAfter.push_back(engine_ ? engine_->frameCount() : 0);
        if (refreshHz > 0) {
            // Vsync: wait for the next refresh (a present right on one waits a whole period).
            const double period = 1.0 / refreshHz;
            now = (std::floor(now / period + 1e-9) + 1) * period;
        }
        record_->shownAt.push_back(now);
    }
    double RefreshPeriod() const override { return statedPeriod; }
    void SetFullscreen(bool on) override { fullscreenNow = on; }
    bool fullscreen() const override { return fullscreenNow; }
    double Now() const override { return now; }
    void SleepUntil(double t) override {
        if (t > now) now = t;
    }

private:
    void Saw(engine::Engine& engine) {
        if (engine_ == &engine) return;
        engine_ = &engine;
        record_->ads = engine.ads();
        record_->adsSupported = engine.ads() && engine.ads()->IsSupported();
    }

    class Audio : public engine::AudioDevice {
    public:
        explicit Audio(const engine::SoundLibrary* library) : library_(library) {}
        void PlayEffect(engine::Sound, float) override {}
        void SetMusic(engine::Sound s, float) override { music_ = s; }
        const engine::SoundData* Music() const {
            return library_ && music_.valid() ? library_->Get(music_) : nullptr;
        }

    private:
        const engine::SoundLibrary* library_;
        engine::Sound music_;
    };

    class Renderer : public engine::FrameRenderer {
    public:
        explicit Renderer(FakePlatform& p) : p_(p) {}
        void Draw(engine::Scene& scene) override {
            p_.record_->drawnFrames.push_back(scene.engine().frameCount());
        }

    private:
        FakePlatform& p_;
    };

    std::shared_ptr<FakePlatformRecord> record_;
    Renderer renderer_;
    Audio audio_;
    engine::Engine* engine_ = nullptr;
};

}  // namespace testing_support
