#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/input.h"

namespace engine {

// The handlers a scene binds to a control's press, drag and release; a copy keeps them.
struct PointerTriggerDef {
    std::vector<std::function<void(const PointerEvent&)>> onDown, onDrag, onUp;
};

// Binds press, drag and release of a UI control to handlers chosen by the scene.
class PointerTrigger : public Component, public PointerTriggerDef {
public:
    PointerTrigger() = default;
    explicit PointerTrigger(const PointerTriggerDef& def) : PointerTriggerDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<PointerTriggerDef>(*this); }
};

}  // namespace engine
