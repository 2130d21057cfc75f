#include "scripts/frontend/rules_panel.h"

namespace game {

void RulesPanel::Show(int mode) {
    pending = mode;
}

void RulesPanel::OnUpdate(float) {
    // Leaving the mode screen closes it, so it is not there on the way back.
    if (open != 0 && pending < 0 && panels[static_cast<size_t>(open - 1)] &&
        !panels[static_cast<size_t>(open - 1)]->activeInTree())
        pending = 0;
    if (pending < 0) return;
    open = pending >= 1 && pending <= 3 ? pending : 0;
    pending = -1;
    for (int m = 1; m <= 3; ++m)
        if (engine::Object* p = panels[static_cast<size_t>(m - 1)]) p->SetActive(m == open);
}

}  // namespace game
