// The application icon: two avatars clashing on the arena, on a tile of water. Bold shapes only, so
// that it still reads at 16 pixels.
#include "assets/icon.h"

#include "assets/painters.h"

namespace game::assets {

void PaintIcon(engine::Bitmap& out, int size) {
    out.Resize(size, size);
    Canvas c(out);
    const float px = c.Pixel();
    // Desktop icons keep a small margin; the tile's corners are rounded like its neighbours'.
    const float half = 0.94f;
    c.RoundRect({}, {half, half}, 0.3f, palette::kInk);
    c.RoundRect({}, {half - 0.04f - px, half - 0.04f - px}, 0.27f,
                Paint::Radial({0, 0.2f}, 1.3f, Hex(0x49b8e8), Hex(0x1476b8)));
    DrawArenaFloor(c, {0, 0}, 0.7f);
    // Facing each other, meeting in the middle.
    DrawAvatar(c, 8, {-0.34f, 0.19f}, 0.32f, -kPi / 2 - 0.5f);
    DrawAvatar(c, 10, {0.34f, -0.19f}, 0.32f, kPi / 2 - 0.5f);
    // Small icons blur the burst into a smudge: only large ones get it.
    if (size >= 48) DrawBurst(c, {0.03f, 0.02f}, 0.2f, palette::kGold);
}

}  // namespace game::assets
