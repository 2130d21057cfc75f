// Installs the game into a prefix of its own, moves the whole tree elsewhere and plays from there:
// nothing may depend on where it was built or first installed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::TempDir;

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tmp_ = new TempDir;
#ifdef _WIN32
        return;  // see SetUp
#endif
        const auto prefix = tmp_->path() / "prefix";
        const std::string cmd = std::string("\"") + CC_CMAKE + "\" --install \"" + CC_BUILD_DIR +
                                "\" --prefix \"" + prefix.string() + "\" > \"" +
                                (tmp_->path() / "install.log").string() + "\" 2>&1";
        installed_ = std::system(cmd.c_str()) == 0;
        std::error_code ec;
        std::filesystem::rename(prefix, tmp_->path() / "moved", ec);
        installed_ = installed_ && !ec;
    }
    static void TearDownTestSuite() {
        delete tmp_;
        tmp_ = nullptr;
    }
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "the install tree is Linux's; the Windows folder is tried by tools/windows/check.sh";
#endif
        ASSERT_TRUE(installed_) << ReadFile(tmp_->path() / "install.log");
        std::filesystem::create_directories(run_);
    }

    static std::filesystem::path Root() {
        return tmp_->path() / "moved";
    }
    static std::filesystem::path Binary() {
        return Root() / "bin/cornerclash";
    }

    static inline TempDir* tmp_ = nullptr;
    static inline bool installed_ = false;
    TempDir work_;
    std::filesystem::path run_ = work_.path() / "run";
};

TEST_F(InstallTest, EveryFileLandsInItsStandardPlace) {
    const std::string id = "io.github.cornerclash.CornerClash";
    std::vector<std::string> files = {"bin/cornerclash", "share/cornerclash/fonts/DejaVuSans.ttf",
                                      "share/cornerclash/fonts/DejaVuSans-Bold.ttf",
                                      "share/applications/" + id + ".desktop",
                                      "share/metainfo/" + id + ".metainfo.xml"};
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"})
        files.push_back(std::string("share/icons/hicolor/") + size + "/apps/" + id + ".png");
    for (const auto& f : files) EXPECT_TRUE(std::filesystem::is_regular_file(Root() / f)) << f;
    // The menu entry starts the installed program by name and shows the installed icon.
    const std::string entry = ReadFile(Root() / ("share/applications/" + id + ".desktop"));
    EXPECT_THAT(entry, HasSubstr("\nExec=cornerclash\n"));
    EXPECT_THAT(entry, HasSubstr("\nIcon=" + id + "\n"));
}

TEST_F(InstallTest, TheMovedTreePlaysAMatchWithItsText) {
    const auto state = run_ / "match.json";
    auto r = RunProgram(
        Binary(), run_,
        {"--headless",    "--scene",       "Rumble",        "--set",         "PlayerScriptMode=1.0",
         "--set",         "numskinp1=1.0", "--set",         "numskinp2=2.0", "--set",
         "numskinp3=3.0", "--set",         "numskinp4=4.0", "--bots",        "1234",
         "--frames",      "36000",         "--screenshot",  "35999:end.png", "--state",
         state.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // The end screen draws its labels, so the font was found and opened.
    EXPECT_THAT(r.err, Not(HasSubstr("Text is not drawn")));
    EXPECT_THAT(r.err, Not(HasSubstr("font")));
    const auto json = nlohmann::json::parse(ReadFile(state));
    EXPECT_EQ(json["match"]["winner"], true);
}

TEST_F(InstallTest, WithoutItsDataTheGameSaysWhereItLookedAndPlaysOn) {
    // A copy of the tree of its own, so that the other tests keep their fonts.
    TempDir broken;
    std::filesystem::copy(Root(), broken.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(broken.path() / "share/cornerclash/fonts");
    auto r = RunProgram(broken.path() / "bin/cornerclash", run_,
                        {"--headless", "--frames", "5", "--screenshot", "4:menu.png"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("data folder was not found"));
    EXPECT_THAT(r.err, HasSubstr((broken.path() / "share/cornerclash").string()));
}

}  // namespace
