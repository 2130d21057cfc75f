#include "engine/platform/png_file.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/io/atomic_file.h"

#ifdef __EMSCRIPTEN__
// The browser's libraries have no zlib of their own; SDL_image is linked in statically there.
#include <SDL.h>
#include <SDL_image.h>
#else
#include <zlib.h>
#endif

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__

void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void PutChunk(std::string& out, const char* type, const uint8_t* data, size_t size) {
    Put32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.append(type, 4);
    if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
    const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
    Put32(out, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(size + 4))));
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filters one row (`bpp` bytes a pixel) every way and keeps the one whose bytes, read as signed,
// add up smallest: the usual guess at what deflates best.
void FilterRow(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, std::vector<uint8_t>& trial,
               uint8_t* out) {
    uint64_t best = UINT64_MAX;
    for (uint8_t type = 0; type < 5; ++type) {
        uint64_t cost = 0;
        for (size_t i = 0; i < n; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= bpp ? above[i - bpp] : 0;
            int predicted = 0;
            switch (type) {
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = Paeth(a, b, c);
                    break;
                default:
                    break;
            }
            const auto v = static_cast<uint8_t>(row[i] - predicted);
            trial[i] = v;
            cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(v)));
        }
        if (cost < best) {
            best = cost;
            out[0] = type;
            std::copy(trial.begin(), trial.begin() + static_cast<std::ptrdiff_t>(n), out + 1);
        }
    }
}

#endif

}  // namespace

bool EncodePng(const uint8_t* pixels, int w, int h, int channels, size_t pitch, std::string& png,
               std::string& error) {
    if (w <= 0 || h <= 0 || !pixels) {
        error = "empty picture";
        return false;
    }
    if (channels != 3 && channels != 4) {
        error = "neither RGB nor RGBA";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // SDL_image writes an RGBA picture's rows as they lie in memory, padding and all, under a header
    // that says they have none: rows are handed over packed.
    const auto rowBytes = static_cast<size_t>(w) * static_cast<size_t>(channels);
    std::vector<uint8_t> packed;
    if (pitch != rowBytes) {
        packed.resize(rowBytes * static_cast<size_t>(h));
        for (size_t y = 0; y < static_cast<size_t>(h); ++y)
            std::memcpy(&packed[y * rowBytes], pixels + y * pitch, rowBytes);
        pixels = packed.data();
        pitch = rowBytes;
    }
    // SDL only reads the pixels: the cast drops no promise that matters.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels), w, h, channels * 8, static_cast<int>(pitch),
        channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    SDL_RWops* out = s ? SDL_AllocRW() : nullptr;
    if (out) {
        out->hidden.unknown.data1 = &png;
        out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
            static_cast<std::string*>(rw->hidden.unknown.data1)
                ->append(static_cast<const char*>(data), size * count);
            return count;
        };
        // Append only: the encoder may ask where it is, but never goes back.
        out->size = [](SDL_RWops* rw) -> Sint64 {
            return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
        };
        out->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
            const auto end = static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
            const bool here = (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? offset == 0 : offset == end;
            return here ? end : -1;
        };
        out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        out->close = [](SDL_RWops* rw) {
            SDL_FreeRW(rw);
            return 0;
        };
    }
    const bool encoded = out && IMG_SavePNG_RW(s, out, 1) == 0;
    if (!encoded) error = s ? IMG_GetError() : SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return encoded;
#else
    const auto rowBytes = static_cast<size_t>(w) * static_cast<size_t>(channels);
    const size_t rows = static_cast<size_t>(h);
    std::vector<uint8_t> filtered(rows * (rowBytes + 1));
    std::vector<uint8_t> trial(rowBytes);
    for (size_t y = 0; y < rows; ++y)
        FilterRow(pixels + y * pitch, y > 0 ? pixels + (y - 1) * pitch : nullptr, rowBytes,
                  static_cast<size_t>(channels), trial, &filtered[y * (rowBytes + 1)]);
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        error = "cannot compress the pixels";
        return false;
    }
    png.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32(header, static_cast<uint32_t>(w));
    Put32(header, static_cast<uint32_t>(h));
    // 8 bits a channel; colour type 2 (RGB) or 6 (RGBA); deflate, adaptive filters, no interlacing.
    header += {8, static_cast<char>(channels == 4 ? 6 : 2), 0, 0, 0};
    PutChunk(png, "IHDR", reinterpret_cast<const uint8_t*>(header.data()), header.size());
    PutChunk(png, "IDAT", packed.data(), packedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return true;
#endif
}

bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error) {
    std::string png;
    if (!EncodePng(bitmap.rgba.data(), bitmap.w, bitmap.h, 4, static_cast<size_t>(bitmap.w) * 4, png, error))
        return false;
    const io::AtomicWriteResult written = io::WriteFileAtomically(file, png);
    if (!written.ok) error = written.error;
    return written.ok;
}

}  // namespace engine
