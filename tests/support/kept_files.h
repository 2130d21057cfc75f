#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The copies of bad settings files kept beside `file`, oldest first.
inline std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> kept;
    const std::string prefix = file.filename().string() + ".broken";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (e.path().filename().string().starts_with(prefix)) kept.push_back(e.path());
    std::sort(kept.begin(), kept.end());
    return kept;
}

}  // namespace testing_support
