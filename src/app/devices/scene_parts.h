#pragma once
#include <array>
#include <vector>

namespace engine {
class Label;
class Object;
}  // namespace engine

namespace game {
class Buttonplayerselected;
class Menu;
class PauseMenu;
class SelectionPlayer;
class WinnerPlayer;
}  // namespace game

namespace game::app {

// What a scene holds for the devices, looked up once when it loads: it all lives as long as the scene.
struct SceneParts {
    Menu* menu = nullptr;
    SelectionPlayer* board = nullptr;
    WinnerPlayer* referee = nullptr;
    PauseMenu* pause = nullptr;
    engine::Label* joinHint = nullptr;
    engine::Label* padNotice = nullptr;
    engine::Label* readyHint = nullptr;
    engine::Object* tapAnywhere = nullptr;
    std::array<engine::Label*, 4> seatText{};
    std::array<engine::Object*, 4> seatControl{};
    std::vector<Buttonplayerselected*> tokens;
};

}  // namespace game::app
