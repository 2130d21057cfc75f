#pragma once
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/prefs/prefs_store.h"

namespace game {

class WinnerPlayer;
class Player1re;
class Player2re;
class Player3;
class Player4;
class Avatar;

// The in-match pause menu: Escape opens and resumes; its buttons switch music and sound effects,
// resume, restart or leave. Holds every avatar still while paused and once the match is won. It also
// opens when the player turns away (focus lost, page hidden), and then only a press resumes.
class PauseMenu : public engine::Script {
public:
    engine::Object* PausedMenu = nullptr;
    engine::Object* SonGame = nullptr;
    engine::Object* musicGame = nullptr;
    engine::Object* musicBar = nullptr;
    engine::Object* sonBar = nullptr;

    void OnStart() override;
    void OnUpdate(float dt) override;
    // Buttons: 1 music, 2 sound effects, 3 resume, 4 restart, 5 leave.
    void PausMenu(int num);
    // An on-screen pause button for screens without a Back key: the next frame step acts as if
    // Escape had been pressed in this frame.
    void PressPauseButton() { pausePressed = true; }

    bool paused() const { return pause; }

private:
    WinnerPlayer* winner = nullptr;
    int buttonnum = 0;
    bool pause = false;
    Player1re* player1 = nullptr;
    Player2re* player2 = nullptr;
    Player3* player3 = nullptr;
    Player4* player4 = nullptr;
    bool music = false;
    bool son = false;
    int musicint = 0;
    int sonint = 0;
    // Both read and written every frame.
    engine::CachedPref<int> musicPref_, sonPref_;
    bool pausePressed = false;
    uint32_t interruptionsSeen = 0;

    Avatar* avatar(int slot) const;
};

}  // namespace game
