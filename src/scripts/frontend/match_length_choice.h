#pragma once
#include <array>
#include <string>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class Label;
}

namespace game {

// The mode screen's choice of the points a match is played to: 3, 5 or 10. The choice is kept in
// the store for the next launch, written only when a player makes it, and the how-to-play panels'
// titles follow it.
class MatchLengthChoice : public engine::Script {
public:
    std::array<engine::Object*, 3> marks{};      // scene: the frame on entry i for kMatchLengths[i]
    std::array<engine::Label*, 3> ruleTitles{};  // scene: the how-to-play panels' titles, mode m - 1
    engine::Object* click = nullptr;             // scene: the click sound object

    void OnStart() override;
    void OnUpdate(float dt) override;
    // UI handler: one of kMatchLengths; the frame step carries it out.
    void Choose(int points) { pending = points; }
    int chosen() const { return shown; }

private:
    void Show(int points);
    int pending = 0;
    int shown = 0;
};

}  // namespace game
