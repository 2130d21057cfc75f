#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/system.h"

namespace testing_support {

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        const std::filesystem::path made = MakeTempDir("cctest-");
        path_ = made.empty() ? std::filesystem::temp_directory_path() : made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
