#pragma once
// Rendering and measuring helpers shared by the picture tests.
#include <cmath>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "engine/render/sprite.h"

namespace game::assets::testing {

// Every picture and sound, registered once for the whole test run.
struct Library {
    engine::SpriteLibrary sprites;
    engine::SoundLibrary sounds;
    Library() { RegisterAll(sprites, sounds); }
    static const Library& Get() {
        static const Library lib;
        return lib;
    }
    engine::Bitmap Render(std::string_view name, int w, int h) const {
        engine::Bitmap b;
        sprites.Render(sprites.Find(name), w, h, b);
        return b;
    }
};

inline float Luma(const uint8_t* p) {
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// Share of pixels whose alpha is at least `minAlpha`.
inline double CoveredShare(const engine::Bitmap& b, int minAlpha = 1) {
    size_t n = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4) n += b.rgba[i] >= minAlpha ? 1 : 0;
    return b.rgba.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(b.rgba.size() / 4);
}

}  // namespace game::assets::testing
