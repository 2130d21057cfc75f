#include "engine/render/saved_pictures.h"

#include <math.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/io/file_open.h"
#include "engine/io/read_file.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <elf.h>
#include <link.h>
#include <unistd.h>
#define CC_BUILD_IDS 1
#endif

namespace engine {
namespace {

constexpr char kMagic[8] = {'C', 'C', 'P', 'I', 'C', 'S', '1', '\n'};

struct Header {
    char magic[8];
    uint32_t w, h, opaque, cores;
    uint64_t check;
};

// A quick mix of 64-bit words: enough to tell a damaged or half-written file from a whole one.
struct Mix {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    void Add(uint64_t v) {
        h ^= v * 0xff51afd7ed558ccdull;
        h = (h << 31 | h >> 33) * 0xc4ceb9fe1a85ec53ull;
    }
    void AddBytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            Add(v);
        }
        uint64_t tail = 0;
        if (n) std::memcpy(&tail, p, n);  // an empty vector's data may be null
        Add(tail ^ n);
    }
};

uint64_t CheckOf(const SavedPictures::Picture& p) {
    Mix m;
    m.Add(static_cast<uint64_t>(p.w) << 32 | static_cast<uint32_t>(p.h));
    m.Add(p.opaque ? 1 : 0);
    m.AddBytes(p.argb.data(), p.argb.size() * sizeof(uint32_t));
    m.AddBytes(p.cores.data(), p.cores.size() * sizeof(SavedPictures::Span));
    return m.h;
}

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

#ifdef CC_BUILD_IDS
struct Wanted {
    uintptr_t math = 0;  // an address inside the maths library
    Mix mix;
    bool program = false;
};

bool Holds(const dl_phdr_info* info, uintptr_t address) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && address >= start && address - start < ph.p_memsz) return true;
    }
    return false;
}

// The GNU build identity notes of one loaded object, into the mix; true when it has one.
bool AddBuildId(const dl_phdr_info* info, Mix& mix) {
    bool found = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) n;
            std::memcpy(&n, p, sizeof n);
            const unsigned char* name = p + sizeof n;
            const unsigned char* desc = name + ((n.n_namesz + 3) & ~3u);
            if (desc + n.n_descsz > end) break;
            if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                mix.AddBytes(desc, n.n_descsz);
                found = true;
            }
            p = desc + ((n.n_descsz + 3) & ~3u);
        }
    }
    return found;
}
#endif

}  // namespace

SavedPictures::SavedPictures(std::filesystem::path folder, std::string build) {
    if (folder.empty() || build.empty()) return;
    parent_ = std::move(folder);
    folder_ = parent_ / build;
    since_ = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
}

std::string SavedPictures::BuildIdentity() {
#ifdef CC_BUILD_IDS
    // The pictures are the work of this program's code and of the maths library's functions: their
    // builds name the folder. (Objects loaded later, on demand, draw nothing and are left out.)
    Wanted wanted{};
    wanted.math = reinterpret_cast<uintptr_t>(&::sinf);
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& w = *static_cast<Wanted*>(data);
            const bool isProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
            if (isProgram && !w.program) {
                w.program = AddBuildId(info, w.mix);
                return 0;
            }
            if (Holds(info, w.math)) AddBuildId(info, w.mix);
            return 0;
        },
        &wanted);
    // Without the program's own identity a rebuilt game could not be told from this one.
    return wanted.program ? Hex(wanted.mix.h) : std::string();
#else
    return {};
#endif
}

std::string SavedPictures::LibraryIdentity(const std::vector<std::string_view>& names) {
#ifdef CC_BUILD_IDS
    struct Found {
        const std::vector<std::string_view>* names;
        Mix mix;
        int count = 0;
        bool missing = false;
    } found{&names, {}, 0, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& f = *static_cast<Found*>(data);
            const std::string_view file = info->dlpi_name ? info->dlpi_name : "";
            const auto slash = file.rfind('/');
            const std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
            for (std::string_view n : *f.names)
                if (!n.empty() && base.find(n) != std::string_view::npos) {
                    ++f.count;
                    f.missing = f.missing || !AddBuildId(info, f.mix);
                    break;
                }
            return 0;
        },
        &found);
    return found.count > 0 && !found.missing ? Hex(found.mix.h) : std::string();
#else
    (void)names;
    return {};
#endif
}

std::string SavedPictures::NameFor(std::string_view prefix, std::string_view bytes) {
    Mix m;
    m.AddBytes(bytes.data(), bytes.size());
    return std::string(prefix) + std::to_string(bytes.size()) + "-" + Hex(m.h);
}

SavedPictures SavedPictures::ForThisBuild(const std::filesystem::path& parent) {
    return SavedPictures(parent, parent.empty() ? std::string() : BuildIdentity());
}

std::filesystem::path SavedPictures::FileFor(std::string_view name, int w, int h, char variant) const {
    std::string file;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (plain) {
            file += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02x", static_cast<unsigned char>(c));
            file += buf;
        }
    }
    file += "-" + (w == 0 && h == 0 ? std::string("any") : std::to_string(w) + "x" + std::to_string(h)) +
            "-" + std::string(1, variant) + ".px";
    return folder_ / file;
}

bool SavedPictures::Load(std::string_view name, int w, int h, char variant, Picture& out) const {
    const bool anySize = w == 0 && h == 0;
    if (!enabled() || (!anySize && (w <= 0 || h <= 0))) return false;
    const std::filesystem::path file = FileFor(name, w, h, variant);
    // Opened without waiting and checked as opened: a FIFO in the cache is no picture.
    io::ReadResult opened;
    std::size_t size = 0;
    const int fd = io::OpenRegularFile(file, opened, size);
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
    Header head{};
    Picture p;
    bool ok = std::fread(&head, sizeof head, 1, f) == 1 && std::memcmp(head.magic, kMagic, 8) == 0;
    if (ok && anySize) {
        ok = head.w >= 1 && head.h >= 1 && head.w <= kMaxSide && head.h <= kMaxSide;
        w = static_cast<int>(head.w);
        h = static_cast<int>(head.h);
    }
    ok = ok && head.w == static_cast<uint32_t>(w) && head.h == static_cast<uint32_t>(h) && head.opaque <= 1 &&
         head.cores <= static_cast<uint32_t>(h);
    if (ok) {
        p.w = w;
        p.h = h;
        p.opaque = head.opaque == 1;
        p.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        p.cores.resize(head.cores);
        ok = std::fread(p.argb.data(), sizeof(uint32_t), p.argb.size(), f) == p.argb.size() &&
             (p.cores.empty() ||
              std::fread(p.cores.data(), sizeof(Span), p.cores.size(), f) == p.cores.size()) &&
             std::fgetc(f) == EOF && CheckOf(p) == head.check;
        // Bands of opaque pixels are copied blind: each must lie inside the picture.
        for (const Span& c : p.cores)
            ok = ok && c.y >= 0 && c.h > 0 && c.h <= h - c.y && c.x0 >= 0 && c.x0 < c.x1 && c.x1 <= w;
    }
    // Marked as used, so that pruning takes the pictures no start asks for any more first.
#ifdef CC_BUILD_IDS
    if (ok) ::futimens(::fileno(f), nullptr);
#endif
    std::fclose(f);
#ifndef CC_BUILD_IDS
    std::error_code ec;
    if (ok) std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
#endif
    if (ok) out = std::move(p);
    return ok;
}

void SavedPictures::Save(std::string_view name, char variant, const Picture& p, bool anySize) const {
    if (!enabled() || p.w <= 0 || p.h <= 0 ||
        p.argb.size() != static_cast<size_t>(p.w) * static_cast<size_t>(p.h))
        return;
    if (anySize && (p.w > kMaxSide || p.h > kMaxSide)) return;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) {
        // A new build: the pictures of any other are of no more use.
        for (const auto& e : std::filesystem::directory_iterator(parent_, ec))
            if (e.path().filename() != folder_.filename()) std::filesystem::remove_all(e.path(), ec);
        std::filesystem::create_directories(folder_, ec);
    }
    const std::filesystem::path file =
        anySize ? FileFor(name, 0, 0, variant) : FileFor(name, p.w, p.h, variant);
#ifdef CC_BUILD_IDS
    const std::string pid = std::to_string(getpid());
#else
    const std::string pid = "0";
#endif
    std::filesystem::path temp = file;
    temp += ".tmp" + pid;
    Header head{};
    std::memcpy(head.magic, kMagic, 8);
    head.w = static_cast<uint32_t>(p.w);
    head.h = static_cast<uint32_t>(p.h);
    head.opaque = p.opaque ? 1 : 0;
    head.cores = static_cast<uint32_t>(p.cores.size());
    head.check = CheckOf(p);
    std::FILE* f = io::FileOpen(temp, "wb");
    if (!f) return;
    bool ok =
        std::fwrite(&head, sizeof head, 1, f) == 1 &&
        std::fwrite(p.argb.data(), sizeof(uint32_t), p.argb.size(), f) == p.argb.size() &&
        (p.cores.empty() || std::fwrite(p.cores.data(), sizeof(Span), p.cores.size(), f) == p.cores.size());
    ok = std::fclose(f) == 0 && ok;
    // Whole or not at all: a reader never sees a file being written.
    if (ok) std::filesystem::rename(temp, file, ec);
    if (!ok || ec) std::filesystem::remove(temp, ec);
}

void SavedPictures::Prune(std::uintmax_t limit) const {
    if (!enabled()) return;
    struct Kept {
        std::filesystem::path file;
        std::filesystem::file_time_type used;
        std::uintmax_t bytes;
    };
    std::vector<Kept> old;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code fileEc;
        if (!e.is_regular_file(fileEc)) continue;
        const std::uintmax_t bytes = e.file_size(fileEc);
        if (fileEc) continue;
        total += bytes;
        const auto used = e.last_write_time(fileEc);
        if (!fileEc && used < since_) old.push_back({e.path(), used, bytes});
    }
    if (total <= limit) return;
    std::sort(old.begin(), old.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const Kept& k : old) {
        if (total <= limit) break;
        if (std::filesystem::remove(k.file, ec)) total -= k.bytes;
    }
}

}  // namespace engine
