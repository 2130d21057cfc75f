#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// What a button is made with. Its click listeners are wired through AddListener, and a copy keeps
// them too, as a scene's wiring of a template would expect.
struct ButtonDef {
    bool interactable = true;

    bool operator==(const ButtonDef&) const = default;
};

// Clicks when a pointer goes down and comes up on it. Code may Invoke it whatever its state.
class Button : public Component, public ButtonDef {
public:
    Button() = default;
    explicit Button(const ButtonDef& def) : ButtonDef(def) {}

    void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() {
        // Copy: a listener may add another or load a scene.
        auto copy = listeners_;
        for (auto& f : copy) f();
    }
    size_t listenerCount() const { return listeners_.size(); }
    // Held down by a pointer (the pressed look); never while not interactable.
    bool pressed() const { return pressed_ && interactable; }

    std::unique_ptr<Component> Clone() const override {
        auto c = CloneFromDef<ButtonDef>(*this);
        c->listeners_ = listeners_;
        return c;
    }

private:
    friend class UiSystem;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;  // held by a pointer right now: never copied
};

}  // namespace engine
