#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The game's read-only data (its fonts), found at run time from where the program itself is, so an
// installed tree can be moved or packaged anywhere. Paths inside it, relative to the folder:
inline constexpr const char* kFontFile = "fonts/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "fonts/DejaVuSans-Bold.ttf";

// The first of `<programDir>/<installed>` (an installed tree: `installed` leads from the binary's
// folder to the data folder) and `<programDir>/data` (a build tree) that holds the font. Empty, with
// `looked` listing the candidates, when neither does.
std::filesystem::path FindDataDir(const std::filesystem::path& programDir,
                                  const std::filesystem::path& installed, std::string* looked = nullptr);

// The data folder of this program, found once; /data on the web. Empty, with `looked` saying where
// it was sought, when there is none.
const std::filesystem::path& DataDir(std::string* looked = nullptr);

}  // namespace engine
