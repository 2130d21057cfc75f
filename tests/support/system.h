#pragma once
// The few POSIX calls the test support uses, with Windows' counterparts.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace testing_support {

inline void SetEnv(const char* name, const char* value, bool overwrite = true) {
#ifdef _WIN32
    if (!overwrite && std::getenv(name)) return;
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, overwrite ? 1 : 0);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");  // an empty value removes the variable there
#else
    ::unsetenv(name);
#endif
}

// A new folder "<prefix>XXXXXX" in the system's temp folder, as mkdtemp makes; empty when none could be.
inline std::filesystem::path MakeTempDir(const std::string& prefix) {
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Six characters, as mkdtemp's: the tests' paths stay as long as on Linux.
        const std::string digits = std::to_string(1000000u + random() % 1000000u).substr(1);
        const std::filesystem::path p = std::filesystem::temp_directory_path() / (prefix + digits);
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) return p;
    }
    return {};
#else
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    char* made = ::mkdtemp(tmpl.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
#endif
}

}  // namespace testing_support
