#include "engine/core/input.h"

namespace engine {

namespace {

class UsLabels final : public KeyLabels {
public:
    std::string Label(int position) const override {
        if (position >= Key::Count) position -= Key::Count;
        if (position >= 'a' && position <= 'z')
            return std::string(1, static_cast<char>(position - 'a' + 'A'));
        if (position > Key::Space && position < 127) return std::string(1, static_cast<char>(position));
        return {};
    }
};

}  // namespace

const KeyLabels& UsKeyLabels() {
    static const UsLabels labels;
    return labels;
}

void Input::Set(int key, bool down) {
    if (!Valid(key)) return;
    auto k = static_cast<size_t>(key);
    if (down && !held_[k]) pressed_[k] = true;
    held_[k] = down;
}

void Input::SetKey(int symbol, int position, bool down) {
    if (symbol >= 0 && symbol < Key::Count) Set(symbol, down);
    if (position >= 0 && position < Key::Count) Set(Key::At(position), down);
}

void Input::SetKey(int key, bool down) {
    if (key >= Key::Count)
        SetKey(-1, key - Key::Count, down);
    else
        SetKey(key, key, down);
}

void Input::QueuePointer(int pointerId, PointerPhase phase, Vec2 position) {
    pointers_.push_back({pointerId, phase, position});
}

void Input::EndFrame() {
    pressed_.fill(false);
    pointers_.clear();
    for (Pad& p : pads_) p.pressed.fill(false);
}

Pad* Input::FindPad(int id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

const Pad* Input::pad(int id) const {
    for (const Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

void Input::ConnectPad(int id, std::string name) {
    if (FindPad(id)) return;
    Pad p;
    p.id = id;
    p.name = std::move(name);
    pads_.push_back(std::move(p));
}

void Input::DisconnectPad(int id) {
    std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
}

void Input::SetPadButton(int id, int button, bool down) {
    Pad* p = FindPad(id);
    if (!p || button < 0 || button >= PadButton::Count) return;
    const auto b = static_cast<size_t>(button);
    if (down && !p->held[b]) p->pressed[b] = true;
    p->held[b] = down;
}

void Input::SetPadStick(int id, Vec2 stick) {
    Pad* p = FindPad(id);
    if (!p) return;
    // A garbled reading never becomes a deflection beyond the ring or a NaN.
    auto clamp = [](float v) { return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : (v == v ? v : 0.0f); };
    p->stick = {clamp(stick.x), clamp(stick.y)};
}

void Input::ReleasePads() {
    for (Pad& p : pads_) {
        p.held.fill(false);
        p.stick = {0, 0};
    }
}

void Input::ReleaseAllKeys() {
    held_.fill(false);
}

}  // namespace engine
