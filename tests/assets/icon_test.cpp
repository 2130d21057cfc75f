#include "assets/icon.h"

#include <gtest/gtest.h>

namespace game::assets {
namespace {

// The desktop shows the icon on any background at any of these sizes: a tile with clear corners,
// solid inside, and the same picture at every size.
TEST(Icon, EverySizeIsAWholeTileWithClearCorners) {
    for (int size : {16, 22, 32, 48, 64, 256}) {
        SCOPED_TRACE(size);
        engine::Bitmap icon;
        PaintIcon(icon, size);
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.At(x, y)[3], 0) << x << "," << y;
        int opaque = 0;
        for (int y = size / 4; y < size * 3 / 4; ++y)
            for (int x = size / 4; x < size * 3 / 4; ++x) opaque += icon.At(x, y)[3] == 255;
        EXPECT_EQ(opaque, (size * 3 / 4 - size / 4) * (size * 3 / 4 - size / 4));
        // The tile reaches close to every edge, so it sits like its neighbours in a menu.
        EXPECT_EQ(icon.At(size / 2, size / 16 + 1)[3], 255);
        EXPECT_EQ(icon.At(size / 16 + 1, size / 2)[3], 255);
    }
}

}  // namespace
}  // namespace game::assets
