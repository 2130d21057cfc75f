#pragma once
#include "engine/render/bitmap.h"

namespace game::assets {

// The application icon, `size` pixels square, for the window and the desktop's menus.
void PaintIcon(engine::Bitmap& out, int size);

}  // namespace game::assets
