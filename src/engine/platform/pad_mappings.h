#pragma once
#include <cstddef>
#include <filesystem>

namespace engine {

class Log;

// A real mappings database is about half a megabyte; SDL's parser takes time that grows with the
// square of a file's length, so a file four times this size would hold the game for seconds.
inline constexpr std::size_t kMaxPadMappingsBytes = 1 << 20;

// Adds the pad mappings in `file` (SDL's text format) to SDL's pad layer, which must be running. The
// file is read once by us (a FIFO or a device in its place is refused, never waited on; at most
// kMaxPadMappingsBytes) and handed over from memory. The number added; 0 when the file is missing,
// -1 with one warning naming it when it is refused or SDL cannot read it.
int AddPadMappingsFile(const std::filesystem::path& file, Log& log);

// SDL's pad layer on its own, without a window: for the fuzzer, which starts it afresh for every
// input (stopping it drops every mapping added).
bool StartPadLayer();
void StopPadLayer();

}  // namespace engine
