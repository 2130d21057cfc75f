#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::io {

enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    // Why it was not read, in words ("is a FIFO", "is larger than 1 MiB", "Permission denied").
    std::string error;
    bool ok() const { return status == ReadStatus::Ok; }
};

// Opens `file` for reading without ever waiting on it (a FIFO or device swapped in after any earlier
// look is refused, not opened for good), checks the opened file itself and reads it whole, at most
// `maxBytes` (a file that grows past that while read is refused too). Links are followed. Never throws.
ReadResult ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out);

// The same open and check, for a caller that reads the file its own way: a blocking descriptor of a
// regular file (close it), or -1 with `result` set. `size` is the opened file's size.
int OpenRegularFile(const std::filesystem::path& file, ReadResult& result, std::size_t& size);

// "1 MiB", "512 KiB": a limit as the messages give it.
std::string SizeText(std::size_t bytes);

}  // namespace engine::io
