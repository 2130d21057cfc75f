#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/input.h"

namespace engine {

// Binds press, drag and release of a UI control to handlers chosen by the scene.
class PointerTrigger : public Component {
public:
    std::vector<std::function<void(const PointerEvent&)>> onDown, onDrag, onUp;
};

}  // namespace engine
