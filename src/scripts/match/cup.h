#pragma once
#include <array>
#include <string>
#include <vector>

namespace engine {
class SessionValues;
}

namespace game {

// La Coupe: the three modes one after another, each to the chosen length, then a podium. What the
// cup has gathered lives in the session's values, for this run only: it has to outlast the scene
// of each match, and a cup left half-way is over, so nothing of it is worth saving.
class Cup {
public:
    static constexpr int kMatches = 3;
    static constexpr int kDone = kMatches + 1;  // every match played: the podium's turn

    explicit Cup(engine::SessionValues& values) : values_(values) {}

    // A fresh cup for the slots whose skin is not 0, at its first match.
    void Start(const std::array<float, 4>& skins);
    void Leave();
    // 0 no cup, 1 to 3 the match being played, kDone once all three are.
    int stage() const;
    bool playing() const { return stage() >= 1 && stage() <= kMatches; }
    // The game mode of match `stage` (1 push, 2 trail, 3 flag), and its scene; 0 and null for none.
    static float ModeOf(int stage);
    static const char* SceneOf(int stage);

    // A finished match of the current stage: each winner gets a match win, everyone their points.
    // Counted once per stage, whatever calls it again.
    void Record(const std::array<float, 4>& scores);
    bool recorded() const;
    // On to the next match, or to the podium after the last; only once the match is recorded.
    void Advance();

    // The evening's figures, gathered while a match of the cup is played.
    void AddFall(int slot);
    void KeepTrail(int slot, float metres);   // the longest a slot has drawn in one life
    void KeepCarry(int slot, float seconds);  // the longest a slot has held the flag at once

    bool plays(int slot) const;
    int skin(int slot) const;
    int wins(int slot) const;
    float points(int slot) const;  // to a tenth, as the labels show them
    int falls(int slot) const;
    float trail(int slot) const;  // metres, to a tenth
    float carry(int slot) const;  // seconds, to a tenth

    struct Place {
        int slot;
        int place;  // 1 first; equal wins and points share a place
    };
    // The players by match wins, then points; slot order among equals.
    std::vector<Place> Ranking() const;

private:
    int Get(const char* key, int slot) const;
    void Set(const char* key, int slot, int value);
    engine::SessionValues& values_;
};

}  // namespace game
