#include "scripts/match/cup_round.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/pref_number.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/label.h"
#include "scripts/avatars/avatar.h"
#include "scripts/hud/move_text.h"
#include "scripts/match/cup.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"

namespace game {
namespace {

constexpr float kLongestStep = 1.0f;  // world units in one frame; a trail avatar covers about 0.05

}  // namespace
void CupRound::OnStart() {
    Cup cup(scene().engine().session());
    active = cup.playing() && prefs().Get(keys::kPlayerScriptMode) == Cup::ModeOf(cup.stage());
    if (next) next->SetActive(active);
    if (progressBand) progressBand->SetActive(active);
    if (!active) return;
    if (playAgain) playAgain->SetActive(false);
    const int stage = cup.stage();
    if (nextCaption) nextCaption->SetText(stage < Cup::kMatches ? "Suite" : "Podium");
    if (progress)
        progress->SetText("La Coupe · match " + std::to_string(stage) + " sur " +
                          std::to_string(Cup::kMatches) + " : " +
                          modes::kNames[static_cast<int>(Cup::ModeOf(stage)) - 1]);
    if (referee) wasDead = referee->isDeath;
}

void CupRound::OnUpdate(float dt) {
    if (!active || !referee) return;
    Cup cup(scene().engine().session());
    // Before the count: the fall that ends the match is one of the evening's too.
    Figures(dt);
    if (referee->winner) {
        std::array<float, 4> scores{};
        for (int i = 0; i < kSlotCount; ++i) scores[static_cast<size_t>(i)] = referee->score(i);
        cup.Record(scores);
    }
    if (!nextPending) return;
    nextPending = false;
    if (!cup.recorded()) return;
    // A new scene for the next match, as leaving for the menu would be: the advert counter moves
    // on, so that each match of the cup does not ask for an advert at its end. Kept from wrapping
    // negative; past the largest count it starts again at 0, keeping its even-odd turn.
    const int played = prefs().Get(keys::kCpub);
    prefs().Set(keys::kCpub, engine::CountOn(played, 1));
    cup.Advance();
    if (cup.playing()) {
        prefs().Set(keys::kPlayerScriptMode, Cup::ModeOf(cup.stage()));
        scene().LoadScene(Cup::SceneOf(cup.stage()));
    } else {
        scene().LoadScene(scenes::kPodium);
    }
}

void CupRound::Figures(float dt) {
    Cup cup(scene().engine().session());
    const float mode = prefs().Get(keys::kPlayerScriptMode);
    const bool bannerRunning = banner && banner->all;
    const bool over = referee->winner;  // the panel is up: nothing moves for the records
    for (int i = 0; i < kSlotCount; ++i) {
        const auto k = static_cast<size_t>(i);
        const Avatar* a = Avatar::FindActiveSlot(scene(), i);
        const bool dead = referee->isDeath[k];
        if (a) {
            for (; fallsSeen[k] < a->fallsIntoWater(); ++fallsSeen[k]) cup.AddFall(i);
        }
        const engine::Vec2 at = a ? a->object().position().xy() : engine::Vec2{};
        if (mode == modes::kTrail) {
            // A life's trail: from the end of the banner to the avatar's death. A jump no avatar
            // could make in a frame is its return to the spawn point, not a trail.
            const float step = (at - lastAt[k]).Length();
            if (!a || dead || bannerRunning || over || wasDead[k] || step > kLongestStep) {
                run[k] = 0;
            } else {
                run[k] += step;
                cup.KeepTrail(i, run[k]);
            }
        }
        if (mode == modes::kFlag) {
            if (a && a->drapeau && !a->Pausem && !over) {
                carry[k] += dt;
                cup.KeepCarry(i, carry[k]);
            } else if (!(a && a->drapeau)) {
                carry[k] = 0;
            }
        }
        lastAt[k] = at;
        wasDead[k] = dead;
    }
}

}  // namespace game
