#pragma once
// Reads back the PNG files the game writes (8-bit RGB or RGBA, not interlaced), checking every CRC,
// so that tests see exactly the pixels that were encoded. The browser build has no zlib; SDL_image
// writes its files and reads them back there.
#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <SDL_image.h>
#else
#include <zlib.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedPng {
    int w = 0, h = 0;
    int channels = 0;           // as stored: 3 or 4
    std::vector<uint8_t> rgba;  // always RGBA, alpha 255 where the file has none
    std::string error;          // empty when it decoded
    unsigned filters = 0;       // bit n set: some row uses filter type n
    bool ok() const { return error.empty(); }
};

inline uint32_t Be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline DecodedPng DecodePng(const std::string& file) {
    DecodedPng d;
#ifdef __EMSCRIPTEN__
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!loaded) {
        d.error = IMG_GetError();
        return d;
    }
    d.channels = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) ? 4 : 3;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    d.w = rgba->w;
    d.h = rgba->h;
    d.rgba.resize(static_cast<size_t>(d.w) * static_cast<size_t>(d.h) * 4);
    for (int y = 0; y < d.h; ++y)
        std::memcpy(&d.rgba[static_cast<size_t>(y) * static_cast<size_t>(d.w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(d.w) * 4);
    SDL_FreeSurface(rgba);
    return d;
#else
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const size_t n = file.size();
    if (n < 8 || file.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) {
        d.error = "no PNG signature";
        return d;
    }
    std::string idat;
    bool header = false, end = false;
    for (size_t at = 8; at < n && !end;) {
        if (n - at < 12) {
            d.error = "cut short";
            return d;
        }
        const uint32_t len = Be32(p + at);
        if (len > n - at - 12) {
            d.error = "chunk runs past the end";
            return d;
        }
        const std::string type(file, at + 4, 4);
        const uint8_t* data = p + at + 8;
        if (crc32(0, p + at + 4, len + 4) != Be32(data + len)) {
            d.error = "bad CRC in " + type;
            return d;
        }
        if (type == "IHDR") {
            if (len != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] ||
                data[12]) {
                d.error = "not an 8-bit RGB(A) picture without interlacing";
                return d;
            }
            d.w = static_cast<int>(Be32(data));
            d.h = static_cast<int>(Be32(data + 4));
            d.channels = data[9] == 6 ? 4 : 3;
            header = true;
        } else if (type == "IDAT") {
            idat.append(reinterpret_cast<const char*>(data), len);
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + len;
    }
    if (!header || !end || idat.empty()) {
        d.error = "IHDR, IDAT or IEND missing";
        return d;
    }
    const size_t bpp = static_cast<size_t>(d.channels), row = static_cast<size_t>(d.w) * bpp;
    const size_t rows = static_cast<size_t>(d.h);
    std::vector<uint8_t> raw(rows * (row + 1));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        rawSize != raw.size()) {
        d.error = "the pixels do not inflate to the picture's size";
        return d;
    }
    std::vector<uint8_t> px(rows * row);
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t type = raw[y * (row + 1)];
        if (type < 5) d.filters |= 1u << type;
        const uint8_t* in = &raw[y * (row + 1) + 1];
        uint8_t* out = &px[y * row];
        const uint8_t* above = y > 0 ? &px[(y - 1) * row] : nullptr;
        for (size_t i = 0; i < row; ++i) {
            const int a = i >= bpp ? out[i - bpp] : 0, b = above ? above[i] : 0;
            const int c = above && i >= bpp ? above[i - bpp] : 0;
            int predicted = 0;
            switch (type) {
                case 0:
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4: {
                    const int q = a + b - c, pa = std::abs(q - a), pb = std::abs(q - b), pc = std::abs(q - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    d.error = "unknown filter " + std::to_string(type);
                    return d;
            }
            out[i] = static_cast<uint8_t>(in[i] + predicted);
        }
    }
    d.rgba.resize(rows * static_cast<size_t>(d.w) * 4);
    for (size_t i = 0, j = 0; i < px.size(); i += bpp, j += 4) {
        for (size_t k = 0; k < 3; ++k) d.rgba[j + k] = px[i + k];
        d.rgba[j + 3] = bpp == 4 ? px[i + 3] : 255;
    }
    return d;
#endif
}

inline DecodedPng ReadPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

}  // namespace testing_support
