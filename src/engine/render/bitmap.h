#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A CPU picture. Row 0 is the top row, as image files and SDL surfaces store it.
// Pixels are straight-alpha RGBA, one byte each, in that order in memory.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // w * h * 4

    void Resize(int width, int height) {
        w = width;
        h = height;
        // Copied from zeros in blocks: a vector's own fill of bytes went a byte a step in the browser's
        // first tier (8-12 ms of its first frame), a copy of trivial bytes goes to memcpy.
        static constexpr uint8_t kZeros[65536] = {};
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        rgba.clear();
        rgba.reserve(n);
        while (rgba.size() < n) {
            const size_t k = std::min(n - rgba.size(), sizeof kZeros);
            rgba.insert(rgba.end(), kZeros, kZeros + k);
        }
    }
    uint8_t* At(int x, int y) {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    }
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    }
};

}  // namespace engine
