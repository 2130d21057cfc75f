#include "engine/io/system_file.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <random>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine::io::sys {
namespace fs = std::filesystem;

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

#ifdef _WIN32
namespace {

// The part of a network path (\\server\share\) or of a long one (\\?\C:\) that names where it is,
// which the library's own reading does not take as a root; 0 when `text` is neither.
std::size_t NetworkRootLength(const std::wstring& text) {
    auto sep = [&](std::size_t i) { return i < text.size() && (text[i] == L'\\' || text[i] == L'/'); };
    if (!sep(0) || !sep(1)) return 0;
    // Two more parts after the two separators: the server and share, or "?" and the drive.
    std::size_t at = 2;
    for (int part = 0; part < 2; ++part) {
        while (at < text.size() && !sep(at)) ++at;
        if (at >= text.size()) return text.size();
        ++at;
    }
    return at;
}

}  // namespace
#endif

std::vector<fs::path> FoldersOnTheWay(const fs::path& dir) {
    std::vector<fs::path> out;
    fs::path sofar = dir.root_path();
    fs::path rest = dir.relative_path();
#ifdef _WIN32
    if (const std::size_t n = NetworkRootLength(dir.native())) {
        sofar = dir.native().substr(0, n);
        rest = dir.native().substr(n);
    }
#endif
    for (const auto& part : rest) {
        sofar /= part;
        out.push_back(sofar);
    }
    return out;
}

bool IsWindowsDeviceName(std::u16string_view name) {
    // The part before the first dot, less trailing spaces, is what names the device.
    name = name.substr(0, name.find(u'.'));
    while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    auto is = [&](std::u16string_view word) {
        if (name.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (upper(name[i]) != word[i]) return false;
        return true;
    };
    if (is(u"CON") || is(u"PRN") || is(u"AUX") || is(u"NUL") || is(u"CONIN$") || is(u"CONOUT$")) return true;
    if (name.size() != 4) return false;
    const std::u16string_view stem = name.substr(0, 3);
    const char16_t digit = name[3];
    const bool numbered =
        (digit >= u'1' && digit <= u'9') || digit == u'\u00b9' || digit == u'\u00b2' || digit == u'\u00b3';
    name = stem;
    return numbered && (is(u"COM") || is(u"LPT"));
}

#ifndef _WIN32

namespace {

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

void Fill(const struct stat& st, FileStatus& out) {
    out.kind = KindOf(st.st_mode);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.permissions = st.st_mode & 07777;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.index = static_cast<std::uint64_t>(st.st_ino);
    out.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    out.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
}

}  // namespace

const char* KindName(FileKind kind) {
    switch (kind) {
        case FileKind::Directory:
            return "a directory";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Device:
            return "a device";
        default:
            return "not a regular file";
    }
}

int StatusOf(const fs::path& path, bool followLinks, FileStatus& out) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return errno;
    Fill(st, out);
    return 0;
}

int OpenToRead(const fs::path& path, FileStatus& opened, int& err) {
    opened = {};
    // Non-blocking, so that opening a FIFO returns at once; no terminal becomes ours by opening it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0) Fill(st, opened);
    if (opened.kind == FileKind::Regular) {
        // A regular file never blocks; cleared so that callers' own reads behave as usual.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

int MakeTempFile(const fs::path& prefix, unsigned permissions, fs::path& made, int& err) {
    std::string name = prefix.string() + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        err = errno;
        return -1;
    }
    // mkstemp makes its file 0600 whatever the umask.
    (void)::fchmod(fd, static_cast<mode_t>(permissions));
    made = name;
    return fd;
}

long ReadSome(int fd, char* into, std::size_t size, int& err) {
    const ssize_t n = ::read(fd, into, size);
    if (n < 0) err = errno;
    return static_cast<long>(n);
}

bool WriteAll(int fd, std::string_view data, int& err) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncFile(int fd, int& err) {
    if (::fsync(fd) == 0) return true;
    err = errno;
    return false;
}

int CloseFile(int fd) {
    return ::close(fd) == 0 ? 0 : errno;
}

int MoveIntoPlace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
    // The browser's in-memory file system keeps a file that rename() replaced alive under its name:
    // once the new one is deleted, the old contents come back. There the old file goes first; nothing
    // else runs between the two calls on that single thread, and its storage is synced only between
    // frames.
    if (::unlink(to.c_str()) != 0 && errno != ENOENT) return errno;
#endif
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const fs::path& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int MakeFolder(const fs::path& dir) {
    return ::mkdir(dir.c_str(), 0700) == 0 ? 0 : errno;
}

void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The file is already in place; some filesystems refuse a folder fsync, which is fine.
    (void)::fsync(fd);
    ::close(fd);
}

int FolderWritable(const fs::path& dir) {
    return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::string PathText(const fs::path& path) {
    return path.string();
}

fs::path PathFromText(std::string_view text) {
    return fs::path(text);
}

std::tm UtcTime(std::time_t t) {
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    return utc;
}

int OpenFolderLock(const fs::path& dir, std::intptr_t& handle) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    handle = fd;
    return 0;
}

int TryFolderLock(std::intptr_t handle) {
    return ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

void CloseFolderLock(std::intptr_t handle) {
    ::close(static_cast<int>(handle));
}

bool IsFolderLockFile(std::string_view) {
    return false;
}

#else  // _WIN32

namespace {

// The errno a POSIX system gives for the same trouble, so callers judge both systems one way.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_NOT_READY:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_CURRENT_DIRECTORY:
        case ERROR_NETWORK_ACCESS_DENIED:
            return EACCES;
        case ERROR_LOCK_VIOLATION:
            return EWOULDBLOCK;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
            return ENOSYS;
        default:
            return EIO;
    }
}

int LastErrno() {
    return ErrnoOf(::GetLastError());
}

bool DeviceNamed(const fs::path& path) {
    const std::wstring name = path.filename().native();
    return IsWindowsDeviceName(std::u16string(name.begin(), name.end()));
}

// What an open handle is; the handle is never followed past a reparse point (see StatusOf).
void Fill(HANDLE h, FileStatus& out) {
    out = {};
    switch (::GetFileType(h)) {
        case FILE_TYPE_CHAR:
            out.kind = FileKind::Device;
            return;
        case FILE_TYPE_PIPE:
            out.kind = FileKind::Fifo;
            return;
        case FILE_TYPE_DISK:
            break;
        default:
            out.kind = FileKind::Other;
            return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        out.kind = FileKind::Other;
        return;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        out.kind = FileKind::ReparsePoint;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        out.kind = FileKind::Directory;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
        out.kind = FileKind::Device;
    else
        out.kind = FileKind::Regular;
    out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    out.device = info.dwVolumeSerialNumber;
    out.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // 100 ns steps since 1601.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                info.ftLastWriteTime.dwLowDateTime;
    constexpr std::uint64_t kTicksTo1970 = 116444736000000000ull;
    const std::int64_t since1970 = static_cast<std::int64_t>(ticks - kTicksTo1970);
    out.modifiedSeconds = since1970 / 10000000;
    out.modifiedNanoseconds = (since1970 % 10000000) * 100;
}

constexpr wchar_t kLockFile[] = L".lock";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A C runtime descriptor that owns `h`, in binary mode; -1 (and `h` closed) when none can be had.
int DescriptorOf(HANDLE h, int flags, int& err) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
    if (fd < 0) {
        err = EMFILE;
        ::CloseHandle(h);
        return -1;
    }
    ::_setmode(fd, _O_BINARY);
    return fd;
}

}  // namespace

const char* KindName(FileKind kind) {
    switch (kind) {
        case FileKind::Directory:
            return "a directory";
        case FileKind::Fifo:
            return "a pipe";
        case FileKind::Device:
            return "a device";
        case FileKind::ReparsePoint:
            return "a reparse point";
        default:
            return "not a regular file";
    }
}

// A link, junction or other reparse point is a kind of its own, never followed at the path's end:
// where it leads is the system's business, not a settings file's. `followLinks` has no work to do.
int StatusOf(const fs::path& path, bool /*followLinks*/, FileStatus& out) {
    out = {};
    if (DeviceNamed(path)) {
        // Asking the system would open the device.
        out.kind = FileKind::Device;
        return 0;
    }
    const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastErrno();
    Fill(h, out);
    ::CloseHandle(h);
    return 0;
}

int OpenToRead(const fs::path& path, FileStatus& opened, int& err) {
    opened = {};
    if (DeviceNamed(path)) {
        // Refused unopened: opening CON or COM1 is never a read of a file.
        err = ENXIO;
        return -1;
    }
    // Shared for deleting too, so that a save may replace the file while it is read. A folder opens
    // (and is then refused by its kind) rather than failing as "access denied".
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        err = LastErrno();
        return -1;
    }
    Fill(h, opened);
    return DescriptorOf(h, _O_RDONLY, err);
}

int MakeTempFile(const fs::path& prefix, unsigned /*permissions*/, fs::path& made, int& err) {
    // Windows has no permission bits: a new file takes its folder's access list (the user's own
    // under %APPDATA%).
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = prefix.native();
        for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(kLetters[random() % (sizeof kLetters - 1)]);
        const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            err = LastErrno();
            if (err == EEXIST) continue;
            return -1;
        }
        made = name;
        return DescriptorOf(h, 0, err);
    }
    err = EEXIST;
    return -1;
}

long ReadSome(int fd, char* into, std::size_t size, int& err) {
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    const int n = ::_read(fd, into, chunk);
    if (n < 0) err = errno;
    return n;
}

bool WriteAll(int fd, std::string_view data, int& err) {
    while (!data.empty()) {
        const unsigned chunk = data.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(data.size());
        const int n = ::_write(fd, data.data(), chunk);
        if (n < 0) {
            err = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncFile(int fd, int& err) {
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (h != INVALID_HANDLE_VALUE && ::FlushFileBuffers(h)) return true;
    err = LastErrno();
    return false;
}

int CloseFile(int fd) {
    return ::_close(fd) == 0 ? 0 : errno;
}

int MoveIntoPlace(const fs::path& from, const fs::path& to) {
    // Write-through: the move is on the disk when this returns, as a synced folder is elsewhere.
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastErrno();
}

int RemoveFile(const fs::path& path) {
    return ::DeleteFileW(path.c_str()) ? 0 : LastErrno();
}

int MakeFolder(const fs::path& dir) {
    if (DeviceNamed(dir)) return EEXIST;
    return ::CreateDirectoryW(dir.c_str(), nullptr) ? 0 : LastErrno();
}

void SyncFolder(const fs::path&) {
    // Nothing to do: the replacing move was made write-through.
}

int FolderWritable(const fs::path& dir) {
    // Access lists cannot be judged from outside: a file is made there, and gone once closed.
    fs::path made;
    int err = 0;
    const fs::path prefix = (dir.empty() ? fs::path(".") : dir) / L".cornerclash-probe-";
    const int fd = MakeTempFile(prefix, 0, made, err);
    if (fd < 0) return err;
    ::_close(fd);
    ::DeleteFileW(made.c_str());
    return 0;
}

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathFromText(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::tm UtcTime(std::time_t t) {
    std::tm utc{};
    ::gmtime_s(&utc, &t);
    return utc;
}

int OpenFolderLock(const fs::path& dir, std::intptr_t& handle) {
    // Windows locks ranges of files, not folders: the lock is on a file of its own there, made once
    // and left (deleting it would let two holders lock two different files).
    const fs::path file = (dir.empty() ? fs::path(".") : dir) / kLockFile;
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastErrno();
    handle = reinterpret_cast<std::intptr_t>(h);
    return 0;
}

int TryFolderLock(std::intptr_t handle) {
    OVERLAPPED at{};
    if (::LockFileEx(reinterpret_cast<HANDLE>(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                     1, 0, &at))
        return 0;
    return LastErrno();
}

void CloseFolderLock(std::intptr_t handle) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool IsFolderLockFile(std::string_view name) {
    // Names are told apart regardless of case there.
    constexpr std::string_view lock = ".lock";
    if (name.size() != lock.size()) return false;
    for (std::size_t i = 0; i < lock.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
        if (c != lock[i]) return false;
    }
    return true;
}

#endif

}  // namespace engine::io::sys
