#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/bot_driver.h"
#include "app/devices/computers.h"
#include "app/devices/device.h"
#include "app/devices/key_sets.h"
#include "app/devices/menu_focus.h"
#include "app/devices/pads.h"
#include "app/devices/scene_parts.h"
#include "app/devices/seating.h"
#include "app/devices/touch.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game::app {

// Who plays each corner, and the fingers through which they play. A pad or a key set plays exactly
// as a finger would: on the selection screen its finger drags a skin token onto its circle, in a match
// it presses, drags and lifts on its corner's stick. Computers chosen on the selection screen get
// their tokens the same way and drive their sticks through the bots. The match never learns who
// plays a corner.
//
// Pads: A takes the first free circle (or the one the stick points at), left and right on the d-pad
// change the token, B leaves. In a push match holding A is the finger down, the left stick its
// deflection, releasing A lifts it there; in trail and flag matches the finger rests on the stick while
// the stick is out of its dead zone. Start pauses. A pad lost in a match pauses it until a pad comes
// back. Everywhere else the d-pad moves a focus between buttons, A presses, B goes back. Key sets do
// the same with their direction, action and back keys.
//
// Each pad and key set moves a focus frame of its own, in its circle's colour once it sits at one,
// and on the selection screen it reaches only its own circle's seat control and those of circles
// nobody holds: a device never pushes another player out.
//
// Within a run, a selection screen shown again after a match gets back the skins the match was
// played with, so nobody's corner goes to a computer. With touch alone it starts empty, as always.
//
// Players runs the frame: the seating says what mode the screen is in, and each kind of device
// (src/app/devices/) takes its turn in that mode, always in the same order.
class Players : public BotDriver {
public:
    using Seat = Seating::Seat;
    // `botSlots`: slots 1-4 that --bots plays; they are left to it.
    explicit Players(std::vector<int> botSlots = {}, uint32_t seed = 1);
    ~Players() override;
    Players(const Players&) = delete;  // the devices point at each other
    Players& operator=(const Players&) = delete;
    void BeforeFrame(engine::Engine& engine) override;

    // Slot 0-3 as things stand (the remembered computer choice included).
    Seat seat(engine::Engine& engine, int slot) const { return seating_.seat(engine, slot); }
    // Per slot, who plays it, for the state dump.
    nlohmann::json Describe(engine::Engine& engine) const { return seating_.Describe(engine); }
    // The focus frames the pads and key sets have moved in this scene: whose, and on which button.
    nlohmann::json DescribeFocus(engine::Engine&) const { return focus_.Describe(seating_); }

    static constexpr int kComputerPatience = Computers::kPatience;

private:
    void NewScene(DeviceContext& c);
    void Joining(DeviceContext& c);
    void Playing(DeviceContext& c);
    void Menus(DeviceContext& c);
    // Return, Space and any pad's Start leave the title as a tap does.
    void TitleKeys(DeviceContext& c);
    // What the screen says about the seats.
    void Hints(DeviceContext& c);
    Device& DeviceOf(Who who);

    Seating seating_;
    MenuFocus focus_;
    Touch touch_;
    Pads pads_;
    KeySets keySets_;
    Computers computers_;
    // Every kind, in the order they take their turns.
    std::array<Device*, 4> devices_;
    uint64_t sceneSeen_ = 0;
    bool steerAlone_ = false;  // trail and flag: a stick out of its dead zone is a finger on it
    SceneParts parts_;
};

}  // namespace game::app
