#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The few file calls the io code needs, one side for POSIX systems and one for Windows. Files are C
// runtime descriptors on both, so read(), close() and fdopen() work on them everywhere. Errors are
// errno values (on Windows translated from the system's own), so callers judge them one way.
namespace engine::io::sys {

enum class FileKind { Regular, Directory, Link, Fifo, Socket, Device, ReparsePoint, Other };

struct FileStatus {
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0;
    // Permission bits (07777); Windows has none to keep.
    unsigned permissions = 0;
    // Tells one file from another under two names (a hard link).
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
};

// "a directory", "a FIFO", "a device", "a reparse point", "not a regular file".
const char* KindName(FileKind kind);

// What `path` is, following links or not (on Windows a reparse point is never followed: it is a kind
// of its own). 0, or the errno.
int StatusOf(const std::filesystem::path& path, bool followLinks, FileStatus& out);

// Opens `path` for reading without ever waiting on it, and describes the opened file itself in
// `opened`. A descriptor (in blocking mode when it is a regular file), or -1 with `err` set.
int OpenToRead(const std::filesystem::path& path, FileStatus& opened, int& err);

// A new file `prefix` + six random characters, created exclusively, with `permissions` where the
// system has them. The descriptor, or -1 with `err` set; `made` is the file's path.
int MakeTempFile(const std::filesystem::path& prefix, unsigned permissions, std::filesystem::path& made,
                 int& err);

long ReadSome(int fd, char* into, std::size_t size, int& err);
bool WriteAll(int fd, std::string_view data, int& err);
// The file's data on the disk before this returns.
bool SyncFile(int fd, int& err);
// 0, or the errno.
int CloseFile(int fd);

// Puts `from` in the place of `to`, replacing a file there in one step. 0, or the errno.
int MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);
int RemoveFile(const std::filesystem::path& path);
// Makes one folder (0700 where there are permissions). 0, or the errno (EEXIST when anything is there).
int MakeFolder(const std::filesystem::path& dir);
// Makes a folder's new entries durable, where the system has such a thing.
void SyncFolder(const std::filesystem::path& dir);
// 0 when files can be made in `dir`, or the errno.
int FolderWritable(const std::filesystem::path& dir);

// The folders a walk from the top makes for `dir`, in order: each part added in turn, never the root
// (a "/" or a drive such as "C:\"), which is not ours to make and may not even look like a folder.
std::vector<std::filesystem::path> FoldersOnTheWay(const std::filesystem::path& dir);

// Whether `name` is one of the names Windows keeps for its devices (NUL, CON, COM1, "nul.txt" too):
// such a name in any folder opens the device, never a file. Pure, so it is tested everywhere.
bool IsWindowsDeviceName(std::u16string_view name);

// A path's text in UTF-8 (on POSIX systems its bytes as they are), for messages and names.
std::string PathText(const std::filesystem::path& path);
// The path a UTF-8 text names (on POSIX systems, its bytes).
std::filesystem::path PathFromText(std::string_view text);

std::tm UtcTime(std::time_t t);

// An errno's words ("Permission denied").
std::string ErrorText(int err);

// What an advisory lock on a folder is taken on: the folder itself on POSIX systems, a file ".lock" in it
// on Windows, whose folders take no locks. 0 with `handle` set, or the errno.
int OpenFolderLock(const std::filesystem::path& dir, std::intptr_t& handle);
// One try for the lock, exclusive, never waiting: 0, EWOULDBLOCK while another holder has it, EINTR,
// or another errno when the system takes no locks there.
int TryFolderLock(std::intptr_t handle);
// Closing lets go of the lock.
void CloseFolderLock(std::intptr_t handle);
// Whether `name` is the file a folder's lock is taken on (never on POSIX systems, whose lock is the
// folder itself): replacing it would let two holders lock two different files.
bool IsFolderLockFile(std::string_view name);

}  // namespace engine::io::sys
