/*
 * Checks, on systems other than Windows, which per-user data and cache folder comes out of given
 * values of the XDG variable and HOME. The values are passed in as plain arguments, so the tests
 * never change the process's environment. A real temporary folder plays HOME, because a HOME that
 * does not exist gives an empty path.
 */
#include "engine/io/user_data_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace engine::io {
namespace {

TEST(UserDataDirTest, EmptyOrRelativeVariablesCountAsUnset) {
#ifdef _WIN32
    GTEST_SKIP() << "the XDG folders are Linux's; Windows takes SDL's per-user folder (%APPDATA%)";
#else
    testing_support::TempDir dir;
    const std::string h = dir.path().string();
    // Never created. As the XDG folder it is still accepted and gives missing + "/Org/App"; as
    // HOME it gives an empty path.
    const std::string missing = h + "/gone";
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::string want;  // empty: no folder at all
    };
    const Case cases[] = {
        {"XDG_DATA_HOME first", "/data", h.c_str(), "/data/Org/App"},
        {"HOME when XDG_DATA_HOME is unset", nullptr, h.c_str(), h + "/.local/share/Org/App"},
        {"empty XDG_DATA_HOME", "", h.c_str(), h + "/.local/share/Org/App"},
        {"relative XDG_DATA_HOME", "data", h.c_str(), h + "/.local/share/Org/App"},
        {"trailing slashes", "/data//", nullptr, "/data/Org/App"},
        {"a missing XDG_DATA_HOME is made at the first save", missing.c_str(), nullptr, missing + "/Org/App"},
        {"empty HOME", nullptr, "", ""},
        {"relative HOME", "", "home/u", ""},
        {"a HOME that is not there is not ours to make", "data", missing.c_str(), ""},
        {"neither", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XdgUserDataDir(c.xdg, c.home, "Org", "App"), std::filesystem::path(c.want));
    }
#endif
}

TEST(UserDataDirTest, TheCacheFolderFollowsTheSameRulesUnderItsOwnNames) {
#ifdef _WIN32
    GTEST_SKIP() << "the XDG folders are Linux's; Windows takes SDL's per-user folder (%APPDATA%)";
#else
    testing_support::TempDir home;
    const std::string h = home.path().string();
    EXPECT_EQ(XdgUserCacheDir("/cache", h.c_str(), "Org", "App"), std::filesystem::path("/cache/Org/App"));
    // Without a leading slash "cache" is relative, so it is passed over and HOME's .cache is
    // taken.
    EXPECT_EQ(XdgUserCacheDir("cache", h.c_str(), "Org", "App"),
              std::filesystem::path(h + "/.cache/Org/App"));
    // With neither base usable the result is an empty path, not a relative "Org/App".
    EXPECT_EQ(XdgUserCacheDir(nullptr, "", "Org", "App"), std::filesystem::path());
#endif
}

}  // namespace
}  // namespace engine::io
