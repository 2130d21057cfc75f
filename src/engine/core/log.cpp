#include "engine/core/log.h"

#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "error";
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (name == LogLevelName(l)) return l;
    return std::nullopt;
}

std::string Log::FormatLine(LogLevel level, std::string_view msg) {
    std::string line = "[";
    line += LogLevelName(level);
    line += "] ";
    line += msg;
    return line;
}

void Log::Write(LogLevel level, std::string_view msg) {
    if (capturing_) captured_.push_back({level, std::string(msg)});
    if (level < level_) return;
    if (sink_) {
        sink_(level, msg);
    } else if (!quiet_) {
        const std::string line = FormatLine(level, msg) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : captured_)
        if (l.text == text) ++n;
    return n;
}

namespace {
// Never between the bytes of one UTF-8 character.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::string Shortened(std::string_view text, std::size_t max) {
    constexpr std::string_view kCut = "...";
    if (text.size() <= max) return std::string(text);
    if (max <= kCut.size() + 2) return std::string(text.substr(0, max));
    const std::size_t keep = max - kCut.size();
    std::size_t head = keep / 2, tail = text.size() - (keep - head);
    while (head > 0 && IsContinuation(text[head])) --head;
    while (tail < text.size() && IsContinuation(text[tail])) ++tail;
    return std::string(text.substr(0, head)) + std::string(kCut) + std::string(text.substr(tail));
}

}  // namespace engine
