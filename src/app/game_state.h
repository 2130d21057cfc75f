#pragma once
#include <vector>

#include "app/state_writer.h"

namespace game::app {

// The game's own --state fields: the match and the front end.
std::vector<StateWriter> GameStateWriters();

}  // namespace game::app
