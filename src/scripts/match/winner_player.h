#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/match/match_facts.h"

namespace engine {
class Label;
}

namespace game {

class SkinPlayer;
class MoveText;
class Pub;
class Timer;
class Menu;
class Avatar;

// The referee of a match scene: rounds, scores, match end, restart and leaving.
class WinnerPlayer : public engine::Script {
public:
    SkinPlayer* skin = nullptr;
    std::vector<int> nomberplayeringame;
    std::array<bool, 4> isDeath{};
    std::array<bool, 4> restart{};
    bool winner = false;
    engine::Label* textwinner = nullptr;
    engine::Object* winnerplay = nullptr;
    int choicesur = 0;
    bool reset = false;
    bool pauserestart = false;
    engine::Label* text = nullptr;
    MoveText* move = nullptr;
    engine::Label* j1score = nullptr;
    engine::Label* j2score = nullptr;
    engine::Label* j3score = nullptr;
    engine::Label* j4score = nullptr;
    engine::Object* winnerj1 = nullptr;
    engine::Object* winnerj2 = nullptr;
    engine::Object* winnerj3 = nullptr;
    engine::Object* winnerj4 = nullptr;
    engine::Object* menurestart = nullptr;
    std::array<engine::Object*, 4> dashlist{};
    std::array<engine::Object*, 4> Joysticklist{};
    std::array<bool, 4> drapeaujoueur{};
    engine::Object* Drap = nullptr;
    engine::Object* BoutonSon = nullptr;

    void OnStart() override;
    void OnUpdate(float dt) override;
    // Match-end menu buttons: 1 back to the front end, 2 play again.
    void restartmenu(int choice);

    // Read-only views for the state dump and tests.
    float score(int slot) const;  // slot 0..3
    int roundNumber() const { return round; }
    // The score that wins this match: the length chosen on the mode screen, read at start-up.
    float winScore() const { return winScore_; }

private:
    int playerchiffres = 0;
    float victoirej1 = 0, victoirej2 = 0, victoirej3 = 0, victoirej4 = 0;
    Timer* timer = nullptr;
    int round = 1;
    bool nochoice = false;
    bool victoirego = false;
    Menu* menu = nullptr;
    int Pubnum = 0;
    int Pubnumcd = 0;
    bool pubunefois = false;
    Pub* pub = nullptr;

    // What each score label was last given, so that an unchanged score is not formatted again.
    struct ShownScore {
        uint64_t key = 0;  // what the text depends on, as bits: -0 and 0 read differently
        bool flagMode = false;
        bool valid = false;
        std::string text;
    };
    std::array<ShownScore, 4> shown_{};
    float winScore_ = kWinScore;
    std::string lengthSuffix_;  // after each score in a match of another length than the usual
    const std::string& ScoreText(int slot, bool flagMode);

    float& scoreRef(int slot);
    bool present(int slot) const;
    Avatar* avatarOf(int slot) const;
    float mode() const;
    mutable engine::CachedPref<float> mode_;  // read several times a frame
    mutable bool modeCached_ = false;
    bool allScoresAtMost(float limit) const;
    bool allScoresBelow(float limit) const;
    bool DrawnRound() const;
    void StartNewRound();
    void RestartMatch();
    void EndMatch();
};

}  // namespace game
