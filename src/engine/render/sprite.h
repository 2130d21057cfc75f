#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace engine {

// A picture by reference. The pixels are made on demand, at the size the picture is drawn at.
struct Sprite {
    uint16_t id = 0;  // 0 = no picture
    constexpr bool valid() const { return id != 0; }
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const Sprite&) const = default;
};

// Draws the picture into `out`, already sized w x h and cleared to transparent.
using SpriteGenerator = std::function<void(Bitmap& out)>;

struct SpriteInfo {
    std::string name;
    SpriteGenerator generate;
    Vec2 aspect{1, 1};    // natural width : height, used when only one dimension is known
    bool opaque = false;  // every pixel fully opaque: drawn without blending
};

// Every generated picture of the game, registered once at start-up by the asset code.
class SpriteLibrary {
public:
    Sprite Register(SpriteInfo info);
    // Returns the sprite registered under `name`, or an invalid one.
    Sprite Find(std::string_view name) const;
    const SpriteInfo* Get(Sprite s) const;
    size_t size() const { return infos_.size(); }
    // Makes the pixels of `s` at w x h; false when the sprite is unknown or the size is empty.
    bool Render(Sprite s, int w, int h, Bitmap& out) const;

private:
    std::vector<SpriteInfo> infos_;  // index id - 1
};

}  // namespace engine
