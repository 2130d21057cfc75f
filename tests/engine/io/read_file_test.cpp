#include "engine/io/read_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace engine::io {
namespace {

namespace fs = std::filesystem;

// What may lie where a file of the game's is read. None may make the read wait: a FIFO without a
// writer would hold an ordinary open for ever.
TEST(ReadRegularFile, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
    testing_support::TempDir dir;
    const fs::path d = dir.path();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        ReadStatus want;
        const char* error;
        std::string text;
    };
    const Case cases[] = {
        {"a file", [](const fs::path& p) { std::ofstream(p) << "abc"; }, ReadStatus::Ok, "", "abc"},
        {"an empty file", [](const fs::path& p) { std::ofstream{p}; }, ReadStatus::Ok, "", ""},
        {"at the limit", [](const fs::path& p) { std::ofstream(p) << std::string(16, 'x'); }, ReadStatus::Ok,
         "", std::string(16, 'x')},
        {"past the limit", [](const fs::path& p) { std::ofstream(p) << std::string(17, 'x'); },
         ReadStatus::TooLarge, "is larger than 16 bytes", ""},
        {"missing", [](const fs::path&) {}, ReadStatus::Missing, "", ""},
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)  // no FIFOs there (Windows' devices: system_file_test)
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, ReadStatus::NotAFile,
         "is a FIFO", ""},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             ASSERT_EQ(::mkfifo((d / "fifo2").c_str(), 0600), 0);
             fs::create_symlink(d / "fifo2", p);
         },
         ReadStatus::NotAFile, "is a FIFO", ""},
#endif
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, ReadStatus::NotAFile,
         "is a directory", ""},
#ifndef _WIN32  // links need an administrator there, and sockets in a folder are POSIX's
        {"a link to a file",
         [&](const fs::path& p) {
             std::ofstream(d / "real") << "via link";
             fs::create_symlink(d / "real", p);
         },
         ReadStatus::Ok, "", "via link"},
#ifndef __EMSCRIPTEN__  // nor sockets
        {"a socket",
         [](const fs::path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(s);
         },
         ReadStatus::NotAFile, "", ""},
#endif
#endif
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = d / ("f" + std::to_string(++n));
        c.make(file);
        std::string out = "untouched";
        const ReadResult r = ReadRegularFile(file, 16, out);
        EXPECT_EQ(r.status, c.want) << r.error;
        if (*c.error) {
            EXPECT_EQ(r.error, c.error);
        }
        EXPECT_EQ(out, c.want == ReadStatus::Ok ? c.text : "untouched");
    }
}

}  // namespace
}  // namespace engine::io
