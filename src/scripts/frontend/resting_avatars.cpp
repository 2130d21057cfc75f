#include "scripts/frontend/resting_avatars.h"

#include "scripts/frontend/menu.h"

namespace game {

void RestingAvatars::OnUpdate(float) {
    if (!menu) return;
    // From the tap on the title on, the camera glides towards a screen that has no room for them.
    const bool title = menu->scenenumero == 1;
    for (engine::Object* a : avatars)
        if (a) a->SetActive(title);
}

}  // namespace game
