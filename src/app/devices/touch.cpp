/*
 * Follows pending pointer events frame by frame to know which touch or mouse pointers are held,
 * leaving out ids from kFirstOwnPointer up.
 */
#include "app/devices/touch.h"

#include "app/devices/pointers.h"
#include "app/devices/seating.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace game::app {

// A pointer held across a scene change counts again only after its next Down.
void Touch::NewScene(DeviceContext&) {
    down_.clear();
}

void Touch::BeginFrame(DeviceContext& c) {
    for (const auto& p : c.e.input().pendingPointers()) {
        if (p.pointerId >= pointers::kFirstOwnPointer) continue;
        if (p.phase == engine::PointerPhase::Down)
            down_.insert(p.pointerId);
        else if (p.phase != engine::PointerPhase::Move)
            down_.erase(p.pointerId);
    }
}

void Touch::Steer(DeviceContext& c, int slot, const MatchFrame&) {
    c.seating.fingers().Lift(c.e, slot);
}

}  // namespace game::app
