#include "engine/io/user_data_dir.h"

#include <gtest/gtest.h>

namespace engine::io {
namespace {

TEST(UserDataDirTest, EmptyOrRelativeVariablesCountAsUnset) {
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        const char* want;  // empty: no folder at all
    };
    const Case cases[] = {
        {"XDG_DATA_HOME first", "/data", "/home/u", "/data/Org/App"},
        {"HOME when XDG_DATA_HOME is unset", nullptr, "/home/u", "/home/u/.local/share/Org/App"},
        {"empty XDG_DATA_HOME", "", "/home/u", "/home/u/.local/share/Org/App"},
        {"relative XDG_DATA_HOME", "data", "/home/u", "/home/u/.local/share/Org/App"},
        {"trailing slashes", "/data//", nullptr, "/data/Org/App"},
        {"empty HOME", nullptr, "", ""},
        {"relative HOME", "", "home/u", ""},
        {"neither", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XdgUserDataDir(c.xdg, c.home, "Org", "App"), std::filesystem::path(c.want));
    }
}

TEST(UserDataDirTest, TheCacheFolderFollowsTheSameRulesUnderItsOwnNames) {
    EXPECT_EQ(XdgUserCacheDir("/cache", "/home/u", "Org", "App"), std::filesystem::path("/cache/Org/App"));
    EXPECT_EQ(XdgUserCacheDir("cache", "/home/u", "Org", "App"),
              std::filesystem::path("/home/u/.cache/Org/App"));
    EXPECT_EQ(XdgUserCacheDir(nullptr, "", "Org", "App"), std::filesystem::path());
}

}  // namespace
}  // namespace engine::io
