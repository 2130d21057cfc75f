#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/bitmap.h"

namespace engine {

// Encodes `h` rows of `w` 8-bit pixels, RGB (`channels` 3) or RGBA (4), rows `pitch` bytes apart, as a
// PNG image in `png`. False with `error` set when it cannot.
bool EncodePng(const uint8_t* pixels, int w, int h, int channels, size_t pitch, std::string& png,
               std::string& error);

// Writes `bitmap` as a PNG file with its alpha. False with `error` set when it cannot.
bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error);

}  // namespace engine
