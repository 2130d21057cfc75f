#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine::io {

struct AtomicWriteOptions {
    // For a new file, less the umask; a file that exists keeps its own permissions.
    mode_t mode = 0644;
    // Missing folders on the way are made (0700), so a folder appears only once something is saved.
    bool createFolders = false;
    // Tests only: runs once the temp file is complete and synced, before it takes the file's place.
    std::function<void()> beforeRename;
};

struct AtomicWriteResult {
    bool ok = false;
    // Set when the path names something that is not a regular file (a FIFO, device, socket or
    // folder): it was left untouched. Retrying does not help.
    bool notAFile = false;
    // Why it failed, in words ("is a FIFO", "Permission denied"); empty on success.
    std::string error;
};

// Replaces `file` with `data` so that a reader sees the old content or the new, never a mix: the data
// goes to a fresh temp file beside the target, is synced, and is renamed over it, then the folder is
// synced. A link to a regular file (or to a file not yet there) is written through to its target and
// stays a link. Anything else is refused and left as it is. Never throws.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& file, std::string_view data,
                                      const AtomicWriteOptions& options = {});

// What WriteFileAtomically would write to: `file` itself, or the end of its chain of links. Empty with
// `error` set when the target could not be a regular file of ours.
std::filesystem::path WriteTarget(const std::filesystem::path& file, std::string& error, bool& notAFile);

// Why a file cannot be written at `file` now (its folder missing or not writable, or the path not a
// regular file), or empty when it can. For checking output paths before a long run.
std::string WriteProblem(const std::filesystem::path& file);

// Makes the missing folders of `dir` (0700 each); false with `error` set when one cannot be made or a
// part of the path is not a folder.
bool MakeFolders(const std::filesystem::path& dir, std::string& error);

// Whether `name` is one of the temp files WriteFileAtomically makes for `file`'s name.
bool IsTempFileFor(std::string_view name, std::string_view fileName);

}  // namespace engine::io
