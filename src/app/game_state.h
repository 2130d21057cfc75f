#pragma once

namespace game::app {

// Adds the match and the front end to the --state summary. Safe to call more than once.
void RegisterGameState();

}  // namespace game::app
