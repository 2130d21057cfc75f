#pragma once
#include <cstdio>
#include <filesystem>

namespace engine::io {

// std::fopen for a path of any characters: on Windows a path is wide, and the narrow call would see
// it through the system's code page.
std::FILE* FileOpen(const std::filesystem::path& file, const char* mode);

}  // namespace engine::io
