// Any bytes as an output path (--state, --screenshot) inside a folder of awkward things: a FIFO, links
// to it and to nowhere, a loop of links, a read-only folder, a file, the settings file and a kept copy.
// A path the check before the run lets through must be written at the end, whole, with nothing left
// beside it; a path it refuses, or the settings file and its copies, must leave everything as it was.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "engine/io/atomic_file.h"
#include "engine/prefs/prefs_store.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "cannot write a fixture file");
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Kept for the whole process (never destroyed), since the exit handler that removes it runs last.
const fs::path& Sandbox() {
    static const fs::path* dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "cc-out-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(tmpl.data()) != nullptr, "cannot make the work directory");
        const fs::path d(tmpl);
        fs::create_directories(d / "d" / "e");
        fs::create_directories(d / "prefs");
        fs::create_directories(d / "ro");
        Write(d / "file", "file");
        Write(d / "prefs" / "prefs.json", "{\"a\": 1}\n");
        Write(d / "prefs" / "prefs.json.broken-20260105-143000Z", "kept");
        FUZZ_CHECK(::mkfifo((d / "fifo").c_str(), 0600) == 0, "cannot make the FIFO");
        fs::create_symlink("fifo", d / "lfifo");
        fs::create_symlink("gone/x", d / "dangling");
        fs::create_symlink("d", d / "ldir");
        fs::create_symlink("loop", d / "loop");
        fs::create_symlink("prefs/prefs.json", d / "lprefs");
        fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        std::atexit([] {
            std::error_code ec;
            fs::permissions(Sandbox() / "ro", fs::perms::owner_all, ec);
            fs::remove_all(Sandbox(), ec);
        });
        return new fs::path(d);
    }();
    return *dir;
}

// Every name in the sandbox with its kind and, for files, contents.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Sandbox(), ec), end; !ec && it != end; it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (status.type() == fs::file_type::regular) what += ":" + Read(it->path());
        out[it->path().lexically_relative(Sandbox()).string()] = what;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Inside the sandbox only: no NUL, no root, no way up.
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text)
        if (c == '\0') c = '_';
    fs::path rel;
    for (const auto& part : fs::path(text).relative_path()) rel /= part == ".." ? fs::path("__") : part;
    if (text.ends_with('/')) rel /= "";  // a trailing slash asks for a folder
    const fs::path file = Sandbox() / rel;
    const fs::path settings = Sandbox() / "prefs" / "prefs.json";

    const auto before = Snapshot();
    const std::string problem = engine::io::WriteProblem(file);
    const bool ours = engine::IsSettingsFileOrCopy(settings, file);
    if (!problem.empty() || ours) {
        FUZZ_CHECK(Snapshot() == before, "a refused path changes nothing");
        return 0;
    }
    std::string error;
    bool notAFile = false;
    const fs::path target = engine::io::WriteTarget(file, error, notAFile);
    FUZZ_CHECK(!target.empty(), "a path that passes the check has a target");
    const bool existed = fs::exists(fs::symlink_status(target));
    const std::string old = existed ? Read(target) : std::string();
    const engine::io::AtomicWriteResult written = engine::io::WriteFileAtomically(file, "written");
    FUZZ_CHECK(written.ok, "a path that passes the check before the run is written at its end");
    FUZZ_CHECK(Read(target) == "written", "the file holds what was written");
    if (existed)
        Write(target, old);
    else
        fs::remove(target);
    FUZZ_CHECK(Snapshot() == before, "nothing is left beside the file");
    return 0;
}
