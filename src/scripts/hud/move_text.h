#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class Label;
}

namespace game {

class WinnerPlayer;

// The round banner: "Manche N" grows, holds, shrinks, then "GO!" and it vanishes.
class MoveText : public engine::Script {
public:
    engine::Object* Manche = nullptr;
    engine::Label* text = nullptr;
    bool ok = true;
    bool go = false;
    bool all = true;
    bool turn = false;

    void OnStart() override;
    void OnUpdate(float dt) override;

private:
    engine::Vec3 moveManche;
    float timerok = 0;
    WinnerPlayer* winner = nullptr;

    bool ShowsGo() const;
};

}  // namespace game
