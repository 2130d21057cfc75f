#include "engine/io/atomic_file.h"

#include "engine/core/log.h"
#include "engine/io/system_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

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

using sys::ErrorText;
using sys::FileKind;
using sys::FileStatus;
using sys::PathText;

// The file's name cut short to leave room for the temp file's ending.
std::string_view TempBase(std::string_view fileName) {
    std::size_t cut = std::min(fileName.size(), kTempBaseMax);
#ifdef _WIN32
    // Names are UTF-16 there: never a cut inside a character.
    while (cut > 0 && cut < fileName.size() && (static_cast<unsigned char>(fileName[cut]) & 0xC0) == 0x80)
        --cut;
#endif
    return fileName.substr(0, cut);
}

// mkstemp makes its file 0600 whatever the umask; a new file gets what open() would have given it.
mode_t ProcessUmask() {
#ifdef _WIN32
    return 0;
#else
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
#endif
}

}  // namespace

// A link to a folder counts as the folder. The root is never made, only what lies under it.
bool MakeFolders(const fs::path& dir, std::string& error) {
    for (const fs::path& sofar : sys::FoldersOnTheWay(dir)) {
        const int err = sys::MakeFolder(sofar);
        if (err == 0) continue;
        FileStatus st;
        if (sys::StatusOf(sofar, true, st) == 0 && st.kind == FileKind::Directory) continue;
        FileStatus link;
        if (sys::StatusOf(sofar, false, link) == 0 && link.kind == FileKind::Link)
            error = Shortened(PathText(sofar)) + " is a link to a missing directory";
        else if (err == EEXIST)
            error = Shortened(PathText(sofar)) + " is not a directory";
        else
            error = "cannot make " + Shortened(PathText(sofar)) + " (" + ErrorText(err) + ")";
        return false;
    }
    return true;
}

fs::path WriteTarget(const fs::path& file, std::string& error, bool& notAFile) {
    notAFile = false;
    fs::path at = file;
    for (int hop = 0;; ++hop) {
        FileStatus st;
        if (sys::StatusOf(at, false, st) != 0) return at;  // not there yet: made at the write
        if (st.kind == FileKind::Regular) return at;
        if (st.kind != FileKind::Link) {
            notAFile = true;
            error = at == file ? std::string("is ") + sys::KindName(st.kind)
                               : std::string("is a link to ") + sys::KindName(st.kind);
            return {};
        }
        // What the link leads to, as the system sees it: this also catches the kernel's own links
        // (/dev/stdout, /proc/self/fd/N), whose text names no path.
        FileStatus end;
        if (sys::StatusOf(at, true, end) == 0 && end.kind != FileKind::Regular) {
            notAFile = true;
            error = std::string("is a link to ") + sys::KindName(end.kind);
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
        FileStatus old;
        if (sys::StatusOf(target, true, old) == 0) mode = static_cast<mode_t>(old.permissions);

        const std::string name = PathText(target.filename());
        const fs::path prefix =
            dir / sys::PathFromText(std::string(TempBase(name)) + std::string(kTempInfix));
        fs::path tmp;
        int err = 0;
        const int fd = sys::MakeTempFile(prefix, mode, tmp, err);
        if (fd < 0) {
            result.error = ErrorText(err);
            return result;
        }
        bool ok = sys::WriteAll(fd, data, err) && sys::SyncFile(fd, err);
        if (const int closeErr = sys::CloseFile(fd); closeErr != 0 && ok) {
            ok = false;
            err = closeErr;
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
            } else if (const int moveErr = sys::MoveIntoPlace(tmp, target); moveErr != 0) {
                ok = false;
                err = moveErr;
            }
        }
        if (!ok) {
            sys::RemoveFile(tmp);
            if (result.error.empty()) result.error = ErrorText(err);
            return result;
        }
        sys::SyncFolder(dir);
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
        if (PathText(target.filename()).size() > kNameMax)
            return "has a name longer than " + std::to_string(kNameMax) +
                   " bytes, the most a file name may be";
        FileStatus st;
        if (const int err = sys::StatusOf(dir, true, st); err != 0) {
            if (err == ENAMETOOLONG)
                return "is a path longer than the system takes (" + std::to_string(PATH_MAX) + " bytes)";
            return "is in a directory that does not exist";
        }
        if (st.kind != FileKind::Directory) return "is in a directory that does not exist";
        if (const int err = sys::FolderWritable(dir); err != 0)
            return "is in a directory that cannot be written (" + ErrorText(err) + ")";
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

bool IsTempFileFor(std::string_view name, std::string_view fileName) {
    const std::string_view base = TempBase(fileName);
    return name.size() == base.size() + kTempInfix.size() + kTempRandom && name.starts_with(base) &&
           name.substr(base.size(), kTempInfix.size()) == kTempInfix;
}

}  // namespace engine::io
