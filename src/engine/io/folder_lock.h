#pragma once
#include <cstdint>
#include <filesystem>

namespace engine::io {

// An advisory lock on a folder, held from construction to destruction, so that several instances of
// the game saving into one folder take turns. Where the folder is missing or the filesystem has no
// locks there is nothing to wait for, and the lock counts as taken.
class FolderLock {
public:
    // Waits at most `waitSeconds` for another holder to let go; 0 tries once, without waiting.
    explicit FolderLock(const std::filesystem::path& dir, double waitSeconds);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False only when another holder kept it for the whole wait (or at the one try).
    bool taken() const { return taken_; }

private:
    std::intptr_t handle_ = 0;
    bool held_ = false;
    bool taken_ = true;
};

}  // namespace engine::io
