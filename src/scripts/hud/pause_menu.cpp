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

// Stores `value` under `key`. A read of anything but 0 proves the store holds that very integer,
// so storing it again would change nothing; 0 may also mean the key is missing, and is stored.
void Keep(const engine::IntKey& key, const engine::CachedPref<int>& seen, int value,
          engine::PrefsStore& prefs) {
    if (value != 0 && seen.Get() == value) return;
    prefs.Set(key, value);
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
    musicPref_ = engine::CachedPref<int>(prefs(), keys::kMusic);
    sonPref_ = engine::CachedPref<int>(prefs(), keys::kSon);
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
    musicint = musicPref_.Get();
    sonint = sonPref_.Get();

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
    Keep(keys::kMusic, musicPref_, music ? 1 : 0, prefs());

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
    Keep(keys::kSon, sonPref_, son ? 1 : 0, prefs());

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
