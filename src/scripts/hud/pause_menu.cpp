#include "scripts/hud/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"

namespace game {

namespace {
void SetActive(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

Avatar* PauseMenu::avatar(int slot) const {
    return SlotAt({player1, player2, player3, player4}, slot);
}

void PauseMenu::OnStart() {
    player1 = FindSlotAvatar<0>(scene());
    player2 = FindSlotAvatar<1>(scene());
    player3 = FindSlotAvatar<2>(scene());
    player4 = FindSlotAvatar<3>(scene());
    winner = scene().FindActive<WinnerPlayer>();
    SetActive(PausedMenu, false);
    son = prefs().GetInt(keys::kSon) == 1;
    music = prefs().GetInt(keys::kMusic) == 1;
    pause = false;
    interruptionsSeen = scene().engine().interruptions();
}

void PauseMenu::PausMenu(int num) {
    // The sound-effects button clicks only when it switches them on.
    if (num >= 1 && SonGame && ((num != 2 && sonint == 1) || (num == 2 && sonint == 0))) {
        SonGame->SetActive(false);
        SonGame->SetActive(true);
    }
    buttonnum = num;
}

void PauseMenu::OnUpdate(float) {
    musicint = prefs().GetInt(keys::kMusic);
    sonint = prefs().GetInt(keys::kSon);

    const bool escape = input().KeyPressed(engine::Key::Escape) || pausePressed;
    pausePressed = false;
    const bool won = winner && winner->winner;
    const bool interrupted = scene().engine().interruptions() != interruptionsSeen;
    interruptionsSeen = scene().engine().interruptions();

    if (escape && pause) buttonnum = 3;
    if ((escape || interrupted) && !won && !pause) {
        SetActive(PausedMenu, true);
        pause = true;
    }

    for (int i = 0; i < 4; ++i)
        if (Avatar* a = avatar(i)) a->Pausem = pause;

    // Re-asserted every frame, so a constraint set elsewhere does not survive.
    const auto c =
        (pause || won) ? engine::Body::Constraints::FreezeAll : engine::Body::Constraints::FreezeNone;
    for (int i = 0; i < 4; ++i)
        if (Avatar* a = avatar(i); a && a->rb2dj2) a->rb2dj2->SetConstraints(c);

    if (buttonnum == 1) {
        buttonnum = 0;
        music = !music;
    }
    SetActive(musicBar, !music);
    prefs().SetInt(keys::kMusic, music ? 1 : 0);

    // Follows the value read at the top of the step, so the music lags the mark by one frame.
    if (musicint == 1)
        SetActive(musicGame, true);
    else if (musicint == 0)
        SetActive(musicGame, false);

    if (buttonnum == 2) {
        son = !son;
        buttonnum = 0;
    }
    SetActive(sonBar, !son);
    prefs().SetInt(keys::kSon, son ? 1 : 0);

    switch (buttonnum) {
        case 5:
            // Kept pending: the request repeats until the front end is loaded.
            if (winner) winner->choicesur = 1;
            break;
        case 4:
            if (winner) winner->pauserestart = true;
            [[fallthrough]];
        case 3:
            SetActive(PausedMenu, false);
            pause = false;
            buttonnum = 0;
            break;
        default:
            break;
    }
}

}  // namespace game
