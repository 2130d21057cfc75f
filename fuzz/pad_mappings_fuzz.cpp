// Any bytes as the player's pad-mappings.txt, loaded as the game loads it at the pads' start: read once
// by us and handed to SDL's pad layer from memory. It must never crash or hang, a refusal is one
// warning, a load one line with the count, and no file gives more mappings than it has lines.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/pad_mappings.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;

// Kept for the whole process (never destroyed), since the exit handler that removes it runs last.
const fs::path& WorkDir() {
    static const fs::path* dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "cc-pads-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(tmpl.data()) != nullptr, "cannot make the work directory");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkDir(), ec);
        });
        return new fs::path(tmpl);
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // An input that starts with '~' is repeated past the size limit: the refusal must come without
    // the file reaching SDL.
    const bool huge = !bytes.empty() && bytes[0] == '~';
    if (huge) {
        std::string big;
        big.reserve(engine::kMaxPadMappingsBytes + bytes.size());
        while (big.size() <= engine::kMaxPadMappingsBytes) big += bytes;
        bytes = std::move(big);
    }
    const fs::path file = WorkDir() / "pad-mappings.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        FUZZ_CHECK(out.good(), "cannot write the input file");
    }

    engine::Log log;
    log.SetQuiet(true);
    log.StartCapture();
    FUZZ_CHECK(engine::StartPadLayer(), "the pad layer starts");
    const int added = engine::AddPadMappingsFile(file, log);
    engine::StopPadLayer();

    int warnings = 0, infos = 0;
    for (const auto& line : log.captured()) {
        warnings += line.level == engine::LogLevel::Warning;
        infos += line.level == engine::LogLevel::Info;
    }
    if (huge) {
        FUZZ_CHECK(added == -1, "a file past the limit is refused");
        FUZZ_CHECK(log.captured().size() == 1 &&
                       log.captured()[0].text.find("is larger than 1 MiB") != std::string::npos,
                   "the refusal names the limit");
        return 0;
    }
    if (added < 0) {
        FUZZ_CHECK(warnings == 1 && infos == 0, "a refusal is one warning");
    } else {
        FUZZ_CHECK(warnings == 0 && infos == 1, "a load is one line");
        const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        FUZZ_CHECK(added <= lines, "at most one mapping a line");
    }
    return 0;
}
