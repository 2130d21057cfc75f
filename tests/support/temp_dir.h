#pragma once
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/system.h"

namespace testing_support {

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    // Never the system's temp folder itself in its place: removing that afterwards would take everything
    // in it (a checkout under /tmp included).
    TempDir() : path_(MakeTempDir("cctest-")) {
        if (path_.empty()) throw std::runtime_error("cannot make a temp folder for the test");
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
