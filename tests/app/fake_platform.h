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
    engine::AdService* ads = nullptr;
    bool adsSupported = false;
    bool hadAudio = false;
};

// A platform with a simulated clock. Present waits for the display's next refresh when `refreshHz`
// is set, as vsync would; SleepUntil jumps the clock.
class FakePlatform : public engine::Platform {
public:
    explicit FakePlatform(std::shared_ptr<FakePlatformRecord> record)
        : record_(std::move(record)), renderer_(*this) {}

    double refreshHz = 0;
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
        engine_ = &engine;
        engine.SetRenderer(&renderer_);
        record_->ads = engine.ads();
        record_->adsSupported = engine.ads() && engine.ads()->IsSupported();
    }
    bool PumpEvents(engine::Engine& engine) override {
        engine_ = &engine;
        return onPump ? onPump(engine, *this) : true;
    }
    bool ShouldStep() const override { return focused ? focused(now) : true; }
    bool TakeWentToBackground() override { return std::exchange(wentToBackground, false); }
    bool TakeInterrupted() override { return std::exchange(interrupted, false); }
    engine::FrameRenderer& renderer() override { return renderer_; }
    engine::AudioDevice* audio() override { return nullptr; }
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
    }
    void SetFullscreen(bool on) override { fullscreenNow = on; }
    bool fullscreen() const override { return fullscreenNow; }
    double Now() const override { return now; }
    void SleepUntil(double t) override {
        if (t > now) now = t;
    }

private:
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
    engine::Engine* engine_ = nullptr;
};

}  // namespace testing_support
