#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/input.h"

namespace engine {

// Binds press, drag and release of a UI control to handlers chosen by the scene.
class PointerTrigger : public Component {
public:
    std::vector<std::function<void(const PointerEvent&)>> onDown, onDrag, onUp;

    std::unique_ptr<Component> Clone() const override {
        auto c = std::make_unique<PointerTrigger>();
        c->CopyBaseFrom(*this);
        c->onDown = onDown;
        c->onDrag = onDrag;
        c->onUp = onUp;
        return c;
    }
};

}  // namespace engine
