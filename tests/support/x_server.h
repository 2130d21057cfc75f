#pragma once
// An X server of a test's own (Xvfb), whose keyboard has the layout asked for: SDL reads the layout
// from the server, as it does on a player's desktop.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

#ifdef _WIN32
// The X tools are never there.
inline std::filesystem::path FindProgram(const std::string&) {
    return {};
}

// Windows has no X server: a test that needs one is skipped with the reason.
class XServer {
public:
    explicit XServer(const std::string&) {}
    bool ok() const { return false; }
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

private:
    std::string display_, why_ = "Windows has no X server: the keyboard's layout comes from the system";
};
#else
// The program's full path as found on PATH, or empty.
inline std::filesystem::path FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

class XServer {
public:
    // `layout`: one of the keyboard database's symbol files ("fr").
    explicit XServer(const std::string& layout) {
        const std::filesystem::path xvfb = FindProgram("Xvfb"), base = "/usr/share/X11/xkb";
        if (xvfb.empty() || !std::filesystem::is_directory(base / "symbols")) {
            why_ = "no Xvfb or keyboard database (tools/setup.sh installs them)";
            return;
        }
        // The layout is the server's own default: a layout set once the server runs (setxkbmap) does
        // not last on Debian 12's Xvfb, which loads its default keymap again straight after.
        const std::filesystem::path xkb = dir_.path() / "xkb";
        std::error_code ec;
        std::filesystem::create_directories(xkb / "rules", ec);
        for (const char* part : {"keycodes", "types", "compat", "symbols", "geometry"})
            std::filesystem::create_directory_symlink(base / part, xkb / part, ec);
        std::ofstream(xkb / "rules" / "evdev") << "! model = keycodes\n  * = evdev+aliases(azerty)\n"
                                                  "! model = types\n  * = complete\n"
                                                  "! model = compat\n  * = complete\n"
                                                  "! model = symbols\n  * = pc+"
                                               << layout
                                               << "+inet(evdev)\n"
                                                  "! model = geometry\n  * = pc(pc105)\n";
        int fds[2];
        if (::pipe(fds) != 0) {
            why_ = "no pipe";
            return;
        }
        // Made before the fork: the child of a threaded process only execs.
        const std::string fd = std::to_string(fds[1]), xkbDir = xkb.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
                    "tcp", "-xkbdir", xkbDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    const std::string& why() const { return why_; }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    std::string display_, why_;
};
#endif

}  // namespace testing_support
