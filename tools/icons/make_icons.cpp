// Build step: paints the application icon at every size the desktop looks for.
//   make_icons OUTDIR SIZE...        writes OUTDIR/SIZExSIZE.png
//   make_icons --ico FILE SIZE...    writes one Windows icon file holding every size
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <sys/stat.h>
#endif

#include "assets/icon.h"
#include "engine/platform/png_file.h"

namespace {

void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8 & 0xff);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// An icon file whose images are PNGs, as Windows has read them since Vista: a header, one entry per
// image (a size of 256 is written as 0), then the images.
int WriteIco(const std::filesystem::path& file, const std::vector<int>& sizes) {
    std::vector<std::string> images;
    for (int size : sizes) {
        engine::Bitmap icon;
        game::assets::PaintIcon(icon, size);
        std::string png, error;
        if (!engine::EncodePng(icon.rgba.data(), icon.w, icon.h, 4, static_cast<size_t>(icon.w) * 4, png,
                               error)) {
            std::cerr << "make_icons: " << error << "\n";
            return 1;
        }
        images.push_back(std::move(png));
    }
    std::string out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(sizes.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const unsigned side = sizes[i] >= 256 ? 0 : static_cast<unsigned>(sizes[i]);
        out += static_cast<char>(side);
        out += static_cast<char>(side);
        out += '\0';  // no palette
        out += '\0';
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::string& png : images) out += png;
    std::ofstream f(file, std::ios::binary);
    f << out;
    if (!f.flush()) {
        std::cerr << "make_icons: cannot write " << file.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons OUTDIR SIZE... | make_icons --ico FILE SIZE...\n";
        return 2;
    }
    if (std::strcmp(argv[1], "--ico") == 0 && argc >= 4) {
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            if (size < 16 || size > 256) {
                std::cerr << "make_icons: bad icon size " << argv[i] << "\n";
                return 2;
            }
            sizes.push_back(size);
        }
        return WriteIco(argv[2], sizes);
    }
#ifdef __EMSCRIPTEN__
    // Run under node, the C library starts with a umask of 0777: the icons came out unreadable to
    // anyone, and a web server running as another user could not send them.
    ::umask(022);
#endif
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::cerr << "make_icons: bad size " << argv[i] << "\n";
            return 2;
        }
        engine::Bitmap icon;
        game::assets::PaintIcon(icon, size);
        const auto file = dir / (std::to_string(size) + "x" + std::to_string(size) + ".png");
        std::string error;
        if (!engine::SavePng(icon, file, error)) {
            std::cerr << "make_icons: " << file.string() << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
