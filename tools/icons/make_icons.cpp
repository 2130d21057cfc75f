// Build step: paints the application icon at every size the desktop looks for.
//   make_icons OUTDIR SIZE...   writes OUTDIR/SIZExSIZE.png
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#ifdef __EMSCRIPTEN__
#include <sys/stat.h>
#endif

#include "assets/icon.h"
#include "engine/platform/png_file.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons OUTDIR SIZE...\n";
        return 2;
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
