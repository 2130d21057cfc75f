#include "scripts/hud/move_text.h"

#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "scripts/match/winner_player.h"

namespace game {

namespace {
constexpr float kFull = 1.25f;   // full size of the banner
constexpr float kHold = 0.5f;    // seconds held at full size
constexpr float kSwitch = 0.5f;  // scale at which the round text gives way to "GO!"
constexpr const char* kGo = "GO!";
}  // namespace

bool MoveText::ShowsGo() const {
    return text && text->text() == kGo;
}

void MoveText::OnStart() {
    winner = scene().FindActive<WinnerPlayer>();
    if (Manche) moveManche = Manche->localScale();
    if (text) text->SetText("Manche 1");
    all = true;
}

void MoveText::OnUpdate(float dt) {
    if (!Manche) return;
    // The scale on screen, not moveManche, drives the phases: a scale set elsewhere counts too.
    float s = Manche->localScale().x;

    if (winner && winner->reset) {
        go = false;
        all = false;
        turn = false;
        timerok = 0;
        ok = true;
        moveManche = {0, 0, 1};
        Manche->SetLocalScale(moveManche);
        s = 0;
        all = true;
        winner->reset = false;
    }

    if (all) {
        if (s < kFull && ok) {
            moveManche.x += dt;
            moveManche.y += dt;
        }

        bool shrink;
        if (s < kFull) {
            shrink = !ok;
        } else if (ok) {
            moveManche.x = kFull;
            moveManche.y = kFull;
            if (ShowsGo()) go = true;
            if (timerok < kHold) {
                timerok += dt;
                shrink = false;
            } else {
                ok = false;
                timerok = 0;
                shrink = true;
            }
        } else {
            shrink = true;
        }

        if (shrink) {
            if (s > 0) {
                moveManche.x -= 2 * dt;
                moveManche.y -= 2 * dt;
                // "GO!" leaves faster than it came.
                if (ShowsGo() && go) {
                    moveManche.x -= 4 * dt;
                    moveManche.y -= 4 * dt;
                }
            }
            if (s <= 0 && go) {
                moveManche.x = 0;
                moveManche.y = 0;
                all = false;
                turn = false;
            }
            if (s <= kSwitch && !go) {
                moveManche.x = 1;
                moveManche.y = 1;
                turn = true;
                if (!ShowsGo()) {
                    if (text) text->SetText(kGo);
                    ok = true;
                }
            }
        }
    }

    Manche->SetLocalScale(moveManche);
}

}  // namespace game
