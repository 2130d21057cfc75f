#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Pictures the renderer made for a first frame, kept on disk between runs so that the next start
// reads them instead of painting them again. A picture is found again only by the build that made
// it (the loaded code's build identities are part of the folder's name) and only whole: anything
// short, foreign or damaged counts as absent, and the picture is painted as before.
class SavedPictures {
public:
    struct Span {
        int y, h, x0, x1;
    };
    struct Picture {
        int w = 0, h = 0;
        bool opaque = false;
        std::vector<uint32_t> argb;  // w * h
        std::vector<Span> cores;
    };

    // Keeps nothing when `folder` or `build` is empty.
    SavedPictures(std::filesystem::path folder, std::string build);
    // The folder for this process's build, under `parent`: empty when the build cannot be told apart.
    static SavedPictures ForThisBuild(const std::filesystem::path& parent);
    // What identifies the code loaded in this process (every object's build identity), as hex; empty
    // where there is none to read.
    static std::string BuildIdentity();
    // The same for the loaded libraries whose file names contain any of `names`: empty when none is
    // loaded or one of them has no identity.
    static std::string LibraryIdentity(const std::vector<std::string_view>& names);
    // A name for anything keyed by a long or arbitrary string: its length and a 64-bit mix of it.
    static std::string NameFor(std::string_view prefix, std::string_view bytes);

    bool enabled() const { return !folder_.empty(); }
    // `variant` tells apart pictures made differently from the same name and size. A picture whose
    // size is known only once it is made (a text) is asked for with `w` and `h` 0, and then kept
    // with `anySize`; it is at most kMaxSide square.
    bool Load(std::string_view name, int w, int h, char variant, Picture& out) const;
    // Best effort: a folder that cannot be written only means the next start paints again.
    void Save(std::string_view name, char variant, const Picture& p, bool anySize = false) const;
    // What the folder keeps beside the pictures this start used: a window's pictures grow with its
    // size (about 2 MB at 1280x720, 20 MB at 3840x2160), and each size seen would add its own set.
    static constexpr std::uintmax_t kKeptBytes = 8u << 20;
    // Deletes the least recently used pictures until the folder holds at most `limit` bytes, never
    // one that this start (this object or a copy) read or wrote. Best effort.
    void Prune(std::uintmax_t limit = kKeptBytes) const;
    static constexpr int kMaxSide = 8192;
    std::filesystem::path FileFor(std::string_view name, int w, int h, char variant) const;

private:
    std::filesystem::path parent_, folder_;
    // Files used since then are this start's. A little before the start: a file's time is the
    // system's coarse clock, which may lag behind the fine one.
    std::filesystem::file_time_type since_;
};

}  // namespace engine
