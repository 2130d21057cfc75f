#pragma once
#include <array>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace game {

class MoveText;

// The first match of a mode on this device opens with its rules: a card for each side of the table
// where someone plays, turned to face that side, shown while the round banner runs and a little
// after. It is remembered, so it shows once per mode. Once the avatars are free a card never hides
// a stick: on a screen too narrow for it to sit between them (4:3) it goes with the banner.
class RuleCard : public engine::Script {
public:
    // scene: the card facing slots 1 and 2 (the near side), and the one facing slots 3 and 4.
    std::array<engine::Object*, 2> cards{};
    MoveText* banner = nullptr;            // scene
    engine::Object* pausePanel = nullptr;  // scene: the cards make way for it
    // scene: each corner's stick at rest (its ring); one that is shown is never covered after the banner
    std::array<engine::Object*, 4> sticks{};
    float linger = 2.5f;  // seconds the cards stay once the banner is over

    void OnStart() override;
    void OnUpdate(float dt) override;
    bool showing() const { return shown; }

private:
    void Hide();
    void Place(bool visible, bool bannerRunning);
    bool CoversAStick(const engine::Object& card) const;
    bool shown = false;
    bool near = false, far = false;
    float after = 0;
};

}  // namespace game
