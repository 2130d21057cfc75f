#include "engine/io/atomic_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace engine::io {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

#ifndef _WIN32
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}
#endif

TEST(AtomicFileTest, WhatThePathNamesDecidesWhetherItIsWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;  // makes dir/"out" (or not)
        const char* problem;                            // empty: written
    };
    const Case cases[] = {
        {"nothing there yet", [](auto&) {}, ""},
        {"a regular file", [](auto& d) { std::ofstream(d / "out") << "old"; }, ""},
        {"a directory", [](auto& d) { fs::create_directory(d / "out"); }, "is a directory"},
#ifndef _WIN32  // links need an administrator there, and FIFOs are POSIX's
        {"a link to a file not made yet", [](auto& d) { fs::create_symlink(d / "later", d / "out"); }, ""},
#ifndef __EMSCRIPTEN__  // a page's file system makes no FIFOs
        {"a FIFO", [](auto& d) { ASSERT_EQ(::mkfifo((d / "out").c_str(), 0600), 0); }, "is a FIFO"},
#endif
        {"a link to a directory",
         [](auto& d) {
             fs::create_directory(d / "sub");
             fs::create_symlink(d / "sub", d / "out");
         },
         "is a link to a directory"},
        {"in a directory that is not there", [](auto& d) { fs::create_symlink(d / "no" / "x", d / "out"); },
         "does not exist"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        c.make(dir.path());
        const fs::path out = dir.path() / "out";
        EXPECT_THAT(WriteProblem(out), HasSubstr(c.problem));
        EXPECT_EQ(WriteProblem(out).empty(), *c.problem == 0);
        const AtomicWriteResult r = WriteFileAtomically(out, "new");
        EXPECT_EQ(r.ok, *c.problem == 0) << r.error;
        if (r.ok) {
            EXPECT_EQ(Read(out), "new");
        }
        // Nothing but what the case made, and the file when it was written.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST(AtomicFileTest, TheSystemsOwnLinksToAPipeAreRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /proc links to a process's pipes";
#else
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const fs::path end = "/proc/self/fd/" + std::to_string(fds[1]);  // its text is "pipe:[N]", no path
    if (fs::is_symlink(end)) {
        EXPECT_EQ(WriteProblem(end), "is a link to a FIFO");
        EXPECT_FALSE(WriteFileAtomically(end, "x").ok);
    }
    ::close(fds[0]);
    ::close(fds[1]);
#endif
}

TEST(AtomicFileTest, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no permission bits: a new file takes its folder's access list";
#else
    testing_support::TempDir dir;
    const fs::path old = dir.path() / "old", fresh = dir.path() / "fresh";
    std::ofstream(old) << "x";
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(old, "y").ok);
    EXPECT_EQ(ModeOf(old), 0640u);

    const mode_t mask = ::umask(022);
    ::umask(mask);
    AtomicWriteOptions options;
    options.mode = 0644;
    ASSERT_TRUE(WriteFileAtomically(fresh, "z", options).ok);
    EXPECT_EQ(ModeOf(fresh), 0644u & ~mask);
#endif
}

// Settings moved aside or removed after a save must stay gone, on every file system the game runs on.
TEST(AtomicFileTest, AReplacedFileStaysGoneOnceTheNewOneIsRemovedOrMoved) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.json", aside = dir.path() / "aside";
    ASSERT_TRUE(WriteFileAtomically(file, "old").ok);
    ASSERT_TRUE(WriteFileAtomically(file, "new").ok);
    EXPECT_EQ(Read(file), "new");

    fs::rename(file, aside);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Read(aside), "new");

    ASSERT_TRUE(WriteFileAtomically(file, "again").ok);
    ASSERT_TRUE(WriteFileAtomically(file, "last").ok);
    ASSERT_TRUE(fs::remove(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace engine::io
