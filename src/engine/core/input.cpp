#include "engine/core/input.h"

namespace engine {

void Input::SetKey(int key, bool down) {
    if (!Valid(key)) return;
    auto k = static_cast<size_t>(key);
    if (down && !held_[k]) pressed_[k] = true;
    held_[k] = down;
}

void Input::QueuePointer(int pointerId, PointerPhase phase, Vec2 position) {
    pointers_.push_back({pointerId, phase, position});
}

void Input::EndFrame() {
    pressed_.fill(false);
    pointers_.clear();
}

void Input::ReleaseAllKeys() {
    held_.fill(false);
}

}  // namespace engine
