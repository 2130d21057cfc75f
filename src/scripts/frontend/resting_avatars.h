#pragma once
#include <array>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace game {

class Menu;

// The avatars resting on the front end's arena belong to the title view: on the selection and mode
// screens they would peek out beside the token plate and the mode cards and pass for spare tokens.
class RestingAvatars : public engine::Script {
public:
    Menu* menu = nullptr;                      // scene
    std::array<engine::Object*, 4> avatars{};  // scene

    void OnUpdate(float dt) override;
};

}  // namespace game
