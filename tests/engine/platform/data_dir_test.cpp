#include "engine/platform/data_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

struct Layout {
    const char* name;
    std::vector<std::string> files;  // relative to a root whose bin/ holds the program
    std::string want;                // data folder relative to the root; empty: none found
};

void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name << ", expecting " << (l.want.empty() ? "no folder" : l.want);
}

class DataDirTest : public ::testing::TestWithParam<Layout> {};

TEST_P(DataDirTest, FindsTheFolderThatHoldsTheFont) {
    testing_support::TempDir tmp;
    for (const auto& f : GetParam().files) {
        const auto p = tmp.path() / f;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    std::filesystem::create_directories(tmp.path() / "bin");
    std::string looked;
    const auto found = FindDataDir(tmp.path() / "bin", "../share/cornerclash", &looked);
    if (GetParam().want.empty()) {
        EXPECT_TRUE(found.empty()) << found;
        // Both places, spelled without the "..", so that the player can see what is missing where.
        EXPECT_THAT(looked, HasSubstr((tmp.path() / "share" / "cornerclash").string()));
        EXPECT_THAT(looked, HasSubstr((tmp.path() / "bin" / "data").string()));
    } else {
        EXPECT_EQ(found, (tmp.path() / GetParam().want).lexically_normal());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataDirTest,
    ::testing::Values(Layout{"Installed", {"share/cornerclash/fonts/DejaVuSans.ttf"}, "share/cornerclash"},
                      Layout{"BuildTree", {"bin/data/fonts/DejaVuSans.ttf"}, "bin/data"},
                      Layout{"BothInstalledFirst",
                             {"share/cornerclash/fonts/DejaVuSans.ttf", "bin/data/fonts/DejaVuSans.ttf"},
                             "share/cornerclash"},
                      // A data folder without the font cannot serve: the next candidate is tried.
                      Layout{"EmptyInstalledFolder",
                             {"share/cornerclash/fonts/DejaVuSans-Bold.ttf", "bin/data/fonts/DejaVuSans.ttf"},
                             "bin/data"},
                      Layout{"Nothing", {"share/other/fonts/DejaVuSans.ttf"}, ""}),
    [](const ::testing::TestParamInfo<Layout>& p) { return std::string(p.param.name); });

TEST(DataDir, UnknownProgramFolderFindsNothing) {
    std::string looked;
    EXPECT_TRUE(FindDataDir("", "../share/cornerclash", &looked).empty());
    EXPECT_FALSE(looked.empty());
}

TEST(DataDir, TheTestProgramFindsItsBuildTreeData) {
#ifdef __EMSCRIPTEN__
    // A page's data is what it preloads, in a folder of its own.
    EXPECT_EQ(DataDir(), "/data");
    EXPECT_TRUE(std::filesystem::is_regular_file(DataDir() / kFontFile));
#else
    // The tests run from the build tree, whose data folder the build fills.
#ifdef _WIN32
    // The build's own spelling of its folder is the build machine's.
    EXPECT_TRUE(std::filesystem::equivalent(DataDir(), std::filesystem::path(CC_BUILD_DIR) / "data"));
#else
    EXPECT_EQ(DataDir(), (std::filesystem::path(CC_BUILD_DIR) / "data").lexically_normal());
#endif
#endif
}

}  // namespace
}  // namespace engine
