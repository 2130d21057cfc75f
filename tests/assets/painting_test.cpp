// Pictures come out byte for byte the same whichever way they are painted: whole on one thread or
// in bands of rows on several.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assets/draw.h"
#include "picture_helpers.h"

namespace game::assets {
namespace {

using testing::Library;

int WidthFor(const engine::SpriteInfo& info, int h) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * info.aspect.x / info.aspect.y)));
}

// Restores the number of painting threads a test changed.
struct PaintThreadsScope {
    int before = PaintThreads();
    explicit PaintThreadsScope(int n) { SetPaintThreads(n); }
    ~PaintThreadsScope() { SetPaintThreads(before); }
};

TEST(Painting, BandsMeetWithoutASeam) {
    // Heights and thread counts that put band edges everywhere inside the 16-pixel tiles, and a
    // picture too small to split, each compared with the picture painted whole on one thread.
    const Library& lib = Library::Get();
    for (size_t i = 1; i <= lib.sprites.size(); ++i) {
        const engine::Sprite s{static_cast<uint16_t>(i)};
        const engine::SpriteInfo& info = *lib.sprites.Get(s);
        for (int h : {20, 131, 257}) {
            const int w = std::max(WidthFor(info, h), 130);
            engine::Bitmap whole;
            {
                PaintThreadsScope one(1);
                lib.sprites.Render(s, w, h, whole);
            }
            for (int threads : {2, 5, 7}) {
                PaintThreadsScope scope(threads);
                engine::Bitmap banded;
                lib.sprites.Render(s, w, h, banded);
                EXPECT_TRUE(banded.rgba == whole.rgba)
                    << info.name << " at " << w << "x" << h << " on " << threads << " threads";
            }
        }
    }
}

TEST(Painting, EveryPainterKeepsToItsBand) {
    // Painted within a band of rows, a picture leaves the rows outside it clear (a painter that
    // wrote there would race with the threads painting them) and the ones inside as when whole.
    const Library& lib = Library::Get();
    for (size_t i = 1; i <= lib.sprites.size(); ++i) {
        const engine::Sprite s{static_cast<uint16_t>(i)};
        const engine::SpriteInfo& info = *lib.sprites.Get(s);
        const int h = 300, w = WidthFor(info, h);
        engine::Bitmap whole, part;
        lib.sprites.Render(s, w, h, whole);
        {
            BandScope band({37, 250});
            lib.sprites.Render(s, w, h, part);
        }
        for (int y = 0; y < h; ++y) {
            const bool inside = y >= 37 && y < 250;
            const size_t row = static_cast<size_t>(w) * 4, at = row * static_cast<size_t>(y);
            const bool ok =
                inside ? std::equal(&part.rgba[at], &part.rgba[at] + row, &whole.rgba[at])
                       : std::all_of(&part.rgba[at], &part.rgba[at] + row, [](uint8_t v) { return v == 0; });
            if (!ok) {
                ADD_FAILURE() << info.name << ": row " << y << (inside ? " differs" : " was painted");
                break;
            }
        }
    }
}

}  // namespace
}  // namespace game::assets
