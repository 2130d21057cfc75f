#pragma once
#include <filesystem>
#include <string>

#include "engine/render/bitmap.h"

namespace engine {

// Writes `bitmap` as a PNG file with its alpha. False with `error` set when it cannot.
bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error);

}  // namespace engine
