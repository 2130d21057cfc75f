#include "engine/io/atomic_file.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <system_error>

namespace engine::io {
namespace fs = std::filesystem;

namespace {

// Deeper chains than this are loops, as the system itself judges them.
constexpr int kMaxLinkHops = 32;
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX
// The longest file name Linux file systems take; a temp name cuts the file's name short to fit it.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kTempBaseMax = kNameMax - kTempInfix.size() - kTempRandom;

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// "a FIFO" etc. for whatever is not a regular file or a link.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// mkstemp makes its file 0600 whatever the umask; a new file gets what open() would have given it.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The file is already in place; some filesystems refuse a folder fsync, which is fine.
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

// A link to a folder counts as the folder.
bool MakeFolders(const fs::path& dir, std::string& error) {
    fs::path sofar;
    for (const auto& part : dir) {
        sofar /= part;
        if (::mkdir(sofar.c_str(), 0700) == 0) continue;
        const int err = errno;
        struct stat st {};
        if (::stat(sofar.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        struct stat link {};
        if (::lstat(sofar.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            error = Shortened(sofar.string()) + " is a link to a missing directory";
        else if (err == EEXIST)
            error = Shortened(sofar.string()) + " is not a directory";
        else
            error = "cannot make " + Shortened(sofar.string()) + " (" + ErrorText(err) + ")";
        return false;
    }
    return true;
}

fs::path WriteTarget(const fs::path& file, std::string& error, bool& notAFile) {
    notAFile = false;
    fs::path at = file;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) return at;  // not there yet: made at the write
        if (S_ISREG(st.st_mode)) return at;
        if (!S_ISLNK(st.st_mode)) {
            notAFile = true;
            error = at == file ? std::string("is ") + KindOf(st.st_mode)
                               : std::string("is a link to ") + KindOf(st.st_mode);
            return {};
        }
        // What the link leads to, as the system sees it: this also catches the kernel's own links
        // (/dev/stdout, /proc/self/fd/N), whose text names no path.
        struct stat end {};
        if (::stat(at.c_str(), &end) == 0 && !S_ISREG(end.st_mode)) {
            notAFile = true;
            error = std::string("is a link to ") + KindOf(end.st_mode);
            return {};
        }
        if (hop == kMaxLinkHops) {
            error = ErrorText(ELOOP);
            return {};
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
}

// The browser's in-memory file system keeps a file that rename() replaced alive under its name: once
// the new one is deleted, the old contents come back. There the old file goes first; nothing else runs
// between the two calls on that single thread, and its storage is synced only between frames.
static bool ReplaceWith(const std::string& tmp, const fs::path& target) {
#ifdef __EMSCRIPTEN__
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) return false;
#endif
    return ::rename(tmp.c_str(), target.c_str()) == 0;
}

AtomicWriteResult WriteFileAtomically(const fs::path& file, std::string_view data,
                                      const AtomicWriteOptions& options) {
    AtomicWriteResult result;
    try {
        const fs::path target = WriteTarget(file, result.error, result.notAFile);
        if (target.empty()) return result;
        const fs::path dir = target.parent_path();
        // Folders are made for the file's own place only, never at the far end of a link.
        if (options.createFolders && target == file && !dir.empty() && !MakeFolders(dir, result.error))
            return result;

        mode_t mode = options.mode & ~ProcessUmask();
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;

        const std::string name = target.filename().string();
        std::string tmp = (dir / name.substr(0, kTempBaseMax)).string() + std::string(kTempInfix) +
                          std::string(kTempRandom, 'X');
        const int fd = ::mkstemp(tmp.data());
        if (fd < 0) {
            result.error = ErrorText(errno);
            return result;
        }
        (void)::fchmod(fd, mode);
        bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
        int err = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (ok) {
            if (options.beforeRename) options.beforeRename();
            // Something may have taken the target's place since it was looked at: never replace it.
            std::string again;
            bool notFile = false;
            if (WriteTarget(file, again, notFile) != target) {
                ok = false;
                err = 0;
                result.notAFile = notFile;
                result.error = again.empty() ? "changed while it was being written" : again;
            } else if (!ReplaceWith(tmp, target)) {
                ok = false;
                err = errno;
            }
        }
        if (!ok) {
            ::unlink(tmp.c_str());
            if (result.error.empty()) result.error = ErrorText(err);
            return result;
        }
        SyncFolder(dir);
        result.ok = true;
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = e.what();
    }
    return result;
}

std::string WriteProblem(const fs::path& file) {
    try {
        std::string error;
        bool notAFile = false;
        const fs::path target = WriteTarget(file, error, notAFile);
        if (target.empty()) return error;
        const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        if (target.filename().string().size() > kNameMax)
            return "has a name longer than " + std::to_string(kNameMax) +
                   " bytes, the most a file name may be";
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0) {
            if (errno == ENAMETOOLONG)
                return "is a path longer than the system takes (" + std::to_string(PATH_MAX) + " bytes)";
            return "is in a directory that does not exist";
        }
        if (!S_ISDIR(st.st_mode)) return "is in a directory that does not exist";
        if (::access(dir.c_str(), W_OK | X_OK) != 0)
            return "is in a directory that cannot be written (" + ErrorText(errno) + ")";
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

bool IsTempFileFor(std::string_view name, std::string_view fileName) {
    const std::string_view base = fileName.substr(0, kTempBaseMax);
    return name.size() == base.size() + kTempInfix.size() + kTempRandom && name.starts_with(base) &&
           name.substr(base.size(), kTempInfix.size()) == kTempInfix;
}

}  // namespace engine::io
