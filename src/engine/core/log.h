#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
const char* LogLevelName(LogLevel level);
std::optional<LogLevel> ParseLogLevel(std::string_view name);

// The game's debug log. The platform points the sink at SDL's log; tests capture lines.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void Debug(std::string_view msg) { Write(LogLevel::Debug, msg); }
    void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
    void Write(LogLevel level, std::string_view msg);

    // Replaces the output; an empty sink writes to stderr.
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // Lines below `level` are not output (they are still captured).
    void SetLevel(LogLevel level) { level_ = level; }
    LogLevel level() const { return level_; }
    // The one form every line takes on the terminal, whoever wrote it: "[warning] text".
    static std::string FormatLine(LogLevel level, std::string_view msg);

    struct Line {
        LogLevel level;
        std::string text;
    };
    // Keeps every line in memory as well, whatever the level, for tests to assert on.
    void StartCapture() { capturing_ = true; }
    const std::vector<Line>& captured() const { return captured_; }
    int Count(std::string_view text) const;
    void ClearCapture() { captured_.clear(); }
    void SetQuiet(bool quiet) { quiet_ = quiet; }

private:
    Sink sink_;
    LogLevel level_ = LogLevel::Info;
    bool capturing_ = false;
    bool quiet_ = false;
    std::vector<Line> captured_;
};

// Values echoed in messages longer than this are cut.
inline constexpr std::size_t kShownValueMax = 80;
// `text` as shown in a message: cut in the middle (keeping a path's file name) when longer than `max`,
// so that a pasted blob cannot flood the terminal.
std::string Shortened(std::string_view text, std::size_t max = kShownValueMax);

}  // namespace engine
