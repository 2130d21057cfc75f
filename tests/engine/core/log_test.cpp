#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(LogTest, LinesBelowTheLevelAreNotOutputButStillCaptured) {
    struct Case {
        LogLevel level;
        std::string want;  // first letters of the levels that reach the sink
    };
    const Case cases[] = {
        {LogLevel::Debug, "diwe"},
        {LogLevel::Info, "iwe"},
        {LogLevel::Warning, "we"},
        {LogLevel::Error, "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LogLevelName(c.level));
        Log log;
        std::string got;
        log.SetSink([&](LogLevel l, std::string_view) { got += LogLevelName(l)[0]; });
        log.StartCapture();
        log.SetLevel(c.level);
        log.Debug("mapexit");
        log.Info("i");
        log.Warning("w");
        log.Error("e");
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(log.captured().size(), 4u);
        EXPECT_EQ(log.Count("mapexit"), 1) << "tests see debug lines whatever the level";
    }
}

TEST(LogTest, LevelNamesReadBackAndNothingElseIsALevel) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        EXPECT_EQ(ParseLogLevel(LogLevelName(l)), l);
    for (const char* bad : {"", "Info", "warn", "verbose", "info "}) EXPECT_FALSE(ParseLogLevel(bad)) << bad;
    EXPECT_EQ(Log::FormatLine(LogLevel::Warning, "x y"), "[warning] x y");
}

TEST(LogTest, LongValuesAreCutInTheMiddleOnCharacterBoundaries) {
    EXPECT_EQ(Shortened("short", 10), "short");
    EXPECT_EQ(Shortened(std::string(10, 'a'), 10), std::string(10, 'a'));
    const std::string path = "/home/someone/" + std::string(200, 'x') + "/prefs.json";
    const std::string cut = Shortened(path, 40);
    EXPECT_LE(cut.size(), 40u);
    EXPECT_EQ(cut.substr(0, 6), "/home/");
    EXPECT_EQ(cut.substr(cut.size() - 10), "prefs.json") << "a path keeps its file name";
    EXPECT_NE(cut.find("..."), std::string::npos);

    // Two-byte letters throughout: no cut may land inside one.
    std::string letters;
    for (int i = 0; i < 100; ++i) letters += "\xC3\xA9";
    const std::string cutLetters = Shortened(letters, 41);
    const std::size_t dots = cutLetters.find("...");
    ASSERT_NE(dots, std::string::npos);
    EXPECT_EQ(dots % 2, 0u);
    EXPECT_EQ((cutLetters.size() - dots - 3) % 2, 0u);
}

}  // namespace
}  // namespace engine
