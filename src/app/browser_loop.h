#pragma once
#include <memory>

#include "scenes/menu_scene.h"

namespace game::app {

class GameRun;

// Sets up what the browser's C library leaves odd; call before anything is written. Does nothing
// elsewhere.
void PrepareBrowser();

// In a browser build, a performance mark named `name` on the page's timeline, where the page and
// its tests read how start-up went; does nothing elsewhere.
void MarkStartUp(const char* name);

// In a browser build, what the page found out about the browser: what the title tells the players
// (storage missing, a better way to play) and whether the screen is a phone's; the defaults elsewhere.
FrontEndSetup PageFrontEnd();

// In a browser build, hands `run` to the page's animation frames and returns true: the run then
// lives as long as the page. Elsewhere returns false and leaves `run` to the caller's own loop.
bool StartBrowserLoop(std::unique_ptr<GameRun>& run);

}  // namespace game::app
