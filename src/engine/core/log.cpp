#include "engine/core/log.h"

#include <cstdio>

namespace engine {

void Log::Write(LogLevel level, std::string_view msg) {
    if (capturing_) captured_.push_back({level, std::string(msg)});
    if (sink_) {
        sink_(level, msg);
    } else if (!quiet_) {
        const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(msg.size()), msg.data());
    }
}

int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : captured_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace engine
