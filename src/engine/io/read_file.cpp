#include "engine/io/read_file.h"

#include "engine/io/system_file.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace engine::io {

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

int OpenRegularFile(const std::filesystem::path& file, ReadResult& result, std::size_t& size) {
    result = {};
    size = 0;
    sys::FileStatus st;
    int err = 0;
    const int fd = sys::OpenToRead(file, st, err);
    if (fd < 0) {
        result.status = err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        // A FIFO with no writer opens; one that cannot be opened without waiting gives ENXIO.
        if (err == ENXIO) result.status = ReadStatus::NotAFile;
        result.error = err == ENXIO ? "is not a regular file" : sys::ErrorText(err);
        return -1;
    }
    if (st.kind != sys::FileKind::Regular) {
        result.status = ReadStatus::NotAFile;
        result.error = std::string("is ") + sys::KindName(st.kind);
        sys::CloseFile(fd);
        return -1;
    }
    size = static_cast<std::size_t>(st.size);
    result.status = ReadStatus::Ok;
    return fd;
}

ReadResult ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out) {
    ReadResult result;
    std::size_t size = 0;
    const int fd = OpenRegularFile(file, result, size);
    if (fd < 0) return result;
    auto tooLarge = [&] {
        sys::CloseFile(fd);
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
            int err = 0;
            const long n = sys::ReadSome(fd, data.data() + got, data.size() - got, err);
            if (n < 0 && err == EINTR) continue;
            if (n < 0) {
                result.status = ReadStatus::Failed;
                result.error = sys::ErrorText(err);
                sys::CloseFile(fd);
                return result;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got > maxBytes) return tooLarge();
        data.resize(got);
    } catch (const std::bad_alloc&) {
        sys::CloseFile(fd);
        result.status = ReadStatus::Failed;
        result.error = std::error_code(ENOMEM, std::generic_category()).message();
        return result;
    }
    sys::CloseFile(fd);
    out = std::move(data);
    result.status = ReadStatus::Ok;
    return result;
}

}  // namespace engine::io
