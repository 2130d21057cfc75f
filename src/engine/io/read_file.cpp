#include "engine/io/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace engine::io {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    return "is not a regular file";
}

}  // namespace

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

int OpenRegularFile(const std::filesystem::path& file, ReadResult& result, std::size_t& size) {
    result = {};
    size = 0;
    // Non-blocking, so that opening a FIFO returns at once; no terminal becomes ours by opening it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        result.status = err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        // A FIFO with no writer opens; one that cannot be opened without waiting gives ENXIO.
        if (err == ENXIO) result.status = ReadStatus::NotAFile;
        result.error =
            err == ENXIO ? "is not a regular file" : std::error_code(err, std::generic_category()).message();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotAFile;
        result.error = KindOf(st.st_mode);
        ::close(fd);
        return -1;
    }
    // A regular file never blocks; cleared so that callers' own reads behave as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<std::size_t>(st.st_size);
    result.status = ReadStatus::Ok;
    return fd;
}

ReadResult ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out) {
    ReadResult result;
    std::size_t size = 0;
    const int fd = OpenRegularFile(file, result, size);
    if (fd < 0) return result;
    auto tooLarge = [&] {
        ::close(fd);
        result.status = ReadStatus::TooLarge;
        result.error = "is larger than " + SizeText(maxBytes);
        return result;
    };
    if (size > maxBytes) return tooLarge();
    std::string data;
    try {
        // Sized to the file, growing only if it grows while read, to one byte past the limit.
        data.resize(size + 1);
        std::size_t got = 0;
        while (true) {
            if (got == data.size()) {
                if (data.size() > maxBytes) return tooLarge();
                data.resize(std::min(data.size() * 2, maxBytes + 1));
            }
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.status = ReadStatus::Failed;
                result.error = std::error_code(errno, std::generic_category()).message();
                ::close(fd);
                return result;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got > maxBytes) return tooLarge();
        data.resize(got);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        result.status = ReadStatus::Failed;
        result.error = std::error_code(ENOMEM, std::generic_category()).message();
        return result;
    }
    ::close(fd);
    out = std::move(data);
    result.status = ReadStatus::Ok;
    return result;
}

}  // namespace engine::io
