#include "engine/core/input.h"

#include <algorithm>
#include <utility>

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
    if (shut_ || !Valid(key)) return;
    auto k = static_cast<size_t>(key);
    if (held_[k] == down) return;
    if (down) pressed_[k] = true;
    held_[k] = down;
    Note({.kind = InputEvent::Kind::Key, .id = key, .down = down});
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
    if (shut_) return;
    pointers_.push_back({pointerId, phase, position});
    Note({.kind = InputEvent::Kind::Pointer, .id = pointerId, .phase = phase, .at = position});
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
    if (shut_ || FindPad(id)) return;
    Note({.kind = InputEvent::Kind::PadConnect, .id = id, .name = name});
    Pad p;
    p.id = id;
    p.name = std::move(name);
    pads_.push_back(std::move(p));
}

void Input::DisconnectPad(int id) {
    if (shut_ || !FindPad(id)) return;
    std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
    Note({.kind = InputEvent::Kind::PadDisconnect, .id = id});
}

void Input::SetPadButton(int id, int button, bool down) {
    Pad* p = FindPad(id);
    if (shut_ || !p || button < 0 || button >= PadButton::Count) return;
    const auto b = static_cast<size_t>(button);
    if (p->held[b] == down) return;
    if (down) p->pressed[b] = true;
    p->held[b] = down;
    Note({.kind = InputEvent::Kind::PadButton, .id = id, .button = button, .down = down});
}

void Input::SetPadStick(int id, Vec2 stick) {
    Pad* p = FindPad(id);
    if (shut_ || !p) return;
    // A garbled reading never becomes a deflection beyond the ring or a NaN.
    auto clamp = [](float v) { return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : (v == v ? v : 0.0f); };
    const Vec2 s{clamp(stick.x), clamp(stick.y)};
    if (s.x == p->stick.x && s.y == p->stick.y) return;
    p->stick = s;
    Note({.kind = InputEvent::Kind::PadStick, .id = id, .at = s});
}

void Input::ReleasePads() {
    if (shut_ || pads_.empty()) return;
    for (Pad& p : pads_) {
        p.held.fill(false);
        p.stick = {0, 0};
    }
    Note({.kind = InputEvent::Kind::ReleasePads});
}

void Input::ReleaseAllKeys() {
    if (shut_ || std::find(held_.begin(), held_.end(), true) == held_.end()) return;
    held_.fill(false);
    Note({.kind = InputEvent::Kind::ReleaseKeys});
}

void Input::Apply(const InputEvent& e) {
    const bool shut = std::exchange(shut_, false);
    switch (e.kind) {
        case InputEvent::Kind::Key:
            // As noted: a key's symbol and its place are each an event of their own.
            Set(e.id, e.down);
            break;
        case InputEvent::Kind::Pointer:
            QueuePointer(e.id, e.phase, e.at);
            break;
        case InputEvent::Kind::PadConnect:
            ConnectPad(e.id, e.name);
            break;
        case InputEvent::Kind::PadDisconnect:
            DisconnectPad(e.id);
            break;
        case InputEvent::Kind::PadButton:
            SetPadButton(e.id, e.button, e.down);
            break;
        case InputEvent::Kind::PadStick:
            SetPadStick(e.id, e.at);
            break;
        case InputEvent::Kind::ReleaseKeys:
            ReleaseAllKeys();
            break;
        case InputEvent::Kind::ReleasePads:
            ReleasePads();
            break;
    }
    shut_ = shut;
}

}  // namespace engine
