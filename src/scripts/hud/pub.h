#pragma once
#include <memory>
#include <string>

#include "engine/ads/ad_service.h"
#include "engine/core/script.h"

namespace engine {
class Button;
class Log;
}  // namespace engine

namespace game {

// Shows an advert when its button is clicked or when the referee asks for one.
class Pub : public engine::Script {
public:
    std::string placementId = "Pub";
    bool goPub = false;

    Pub() = default;
    // The identifier comes from the app (a setting); the trigger only passes it on.
    explicit Pub(std::string gameId_) : gameId(std::move(gameId_)) {}

    void OnStart() override;
    void OnUpdate(float dt) override;
    void ShowAd();
    void HandleShowResult(engine::ShowResult result);

private:
    engine::Button* adButton = nullptr;
    std::string gameId;
    // Lets a finish callback that arrives after this trigger is gone skip it.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    static void LogResult(engine::Log& log, engine::ShowResult result);
};

}  // namespace game
