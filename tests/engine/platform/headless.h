#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/sprite.h"
#include "support/png_read.h"
#include "support/scene_fixture.h"
#include "support/system.h"

namespace testing_support {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        SetEnv(name, value.c_str());
    }
    ~ScopedEnv() {
        if (old_) {
            SetEnv(name_, old_->c_str());
        } else {
            UnsetEnv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A screenshot read back from its PNG file; positions are screen pixels, y up.
struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Rgba At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1, -1};
        const uint8_t* p =
            &rgba[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline bool Near(Rgba c, Rgba want, int tol = 24) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

inline std::string Str(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A single-colour picture, or one whose top half and bottom half differ (to see which way is up).
inline engine::SpriteInfo Solid(std::string name, Rgba top, Rgba bottom, int alpha = 255, bool opaque = false,
                                std::vector<std::pair<int, int>>* sizes = nullptr) {
    engine::SpriteInfo info;
    info.name = std::move(name);
    info.opaque = opaque;
    info.generate = [top, bottom, alpha, sizes](engine::Bitmap& out) {
        if (sizes) sizes->push_back({out.w, out.h});
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                const Rgba& c = y < out.h / 2 ? top : bottom;  // row 0 is the top row
                uint8_t* p = out.At(x, y);
                p[0] = static_cast<uint8_t>(c.r);
                p[1] = static_cast<uint8_t>(c.g);
                p[2] = static_cast<uint8_t>(c.b);
                p[3] = static_cast<uint8_t>(alpha);
            }
    };
    return info;
}

// A real engine drawn by the headless platform: SDL's dummy driver, software renderer, offscreen.
class HeadlessFixture : public SceneFixture {
public:
    static constexpr int kW = 320, kH = 180;

    void SetUp() override { StartPlatform(); }
    // The headless platform made (again) for the same engine, `adjust` changing its options.
    void StartPlatform(const std::function<void(engine::PlatformOptions&)>& adjust = {}) {
        engine.SetRenderer(nullptr);
        engine.SetAudio(nullptr);
        engine.SetKeyLabels(nullptr);
        platform.reset();
        engine::PlatformOptions o;
        o.headless = true;
        o.width = kW;
        o.height = kH;
        o.logToSdl = false;
        if (adjust) adjust(o);
        std::string error;
        platform = engine::Platform::Create(o, log, error);
        ASSERT_TRUE(platform) << error;
        platform->Attach(engine);
    }
    // A new start on the same engine, keeping the first frame's pictures and texts in `pictureCache`.
    void Restart(const std::filesystem::path& pictureCache) {
        StartPlatform([&](engine::PlatformOptions& o) { o.pictureCache = pictureCache; });
    }
    void TearDown() override {
        // The scene goes before the platform that draws it.
        engine.SetRenderer(nullptr);
        engine.SetAudio(nullptr);
        engine.SetKeyLabels(nullptr);
        platform.reset();
    }

    // Steps one frame, draws it, and reads it back through a PNG file.
    Shot Snap(float dt = 1.0f / 60.0f) {
        engine.Frame(dt);
        return Save();
    }
    Shot Save() {
        Shot s;
        auto file = dir.path() / "shot.png";
        if (const char* keep = std::getenv("CC_KEEP_SHOT")) file = keep;
        EXPECT_TRUE(platform->SaveScreenshot(file));
        const DecodedPng png = ReadPng(file);
        EXPECT_TRUE(png.ok()) << png.error;
        if (!png.ok()) return s;
        s.w = png.w;
        s.h = png.h;
        s.rgba = png.rgba;
        return s;
    }

    std::unique_ptr<engine::Platform> platform;
};

}  // namespace testing_support
