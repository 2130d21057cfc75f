#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's debug log. The platform points the sink at SDL's log; tests capture lines.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
    void Write(LogLevel level, std::string_view msg);

    // Replaces the output; an empty sink writes to stderr.
    void SetSink(Sink sink) { sink_ = std::move(sink); }

    struct Line {
        LogLevel level;
        std::string text;
    };
    // Keeps every line in memory as well, for tests to assert on.
    void StartCapture() { capturing_ = true; }
    const std::vector<Line>& captured() const { return captured_; }
    int Count(std::string_view text) const;
    void ClearCapture() { captured_.clear(); }
    void SetQuiet(bool quiet) { quiet_ = quiet; }

private:
    Sink sink_;
    bool capturing_ = false;
    bool quiet_ = false;
    std::vector<Line> captured_;
};

}  // namespace engine
