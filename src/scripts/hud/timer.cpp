#include "scripts/hud/timer.h"

#include <cmath>
#include <string>

#include "engine/ui/label.h"

namespace game {

void Timer::OnStart() {
    curringtime = StartTimer;
}

void Timer::OnUpdate(float dt) {
    if (!TimerOk) return;
    curringtime -= dt;
    std::string shown = std::to_string(std::lround(curringtime));  // halves round away from zero
    if (curringtime <= 0.5f) {
        TimerGo += dt;
        shown = "Go";
    }
    // A long frame may end "Go" in the step that reaches it: the label is then cleared at once.
    if (TimerGo > 1) {
        shown.clear();
        TimerGo = 0;
        curringtime = 0.5f;
        TimerOk = false;
    }
    if (TimerG) TimerG->SetText(std::move(shown));
}

}  // namespace game
