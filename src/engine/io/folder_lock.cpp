#include "engine/io/folder_lock.h"

#include "engine/io/system_file.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace engine::io {

FolderLock::FolderLock(const std::filesystem::path& dir, double waitSeconds) {
    std::intptr_t handle = 0;
    if (sys::OpenFolderLock(dir, handle) != 0) return;
    // Polled rather than blocking, so a holder that hangs costs a failed save, not a frozen game. The
    // frame loop's saves only ever try once (see PrefsStore::EndFrame).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (const int err = sys::TryFolderLock(handle)) {
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            taken_ = err != EWOULDBLOCK;  // no locks on this filesystem: nobody to take turns with
            sys::CloseFolderLock(handle);
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    handle_ = handle;
    held_ = true;
}

FolderLock::~FolderLock() {
    if (held_) sys::CloseFolderLock(handle_);  // closing lets go of the lock
}

}  // namespace engine::io
