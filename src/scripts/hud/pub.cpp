#include "scripts/hud/pub.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game {

void Pub::OnStart() {
    adButton = object().GetComponent<engine::Button>();
    if (adButton) adButton->AddListener([this] { ShowAd(); });
    // No service at all is a platform without adverts.
    engine::AdService* ads = scene().engine().ads();
    if (ads && ads->IsSupported()) ads->Initialize(gameId, true);
}

void Pub::OnUpdate(float) {
    if (goPub) {
        // Cleared first: a listener that asks again, or fails, cannot make the click repeat.
        goPub = false;
        if (adButton) adButton->Invoke();
    }
    if (adButton) {
        engine::AdService* ads = scene().engine().ads();
        adButton->interactable = ads && ads->IsReady(placementId);
    }
}

void Pub::ShowAd() {
    engine::AdService* ads = scene().engine().ads();
    if (!adButton || !ads) return;
    auto content = ads->GetPlacementContent(placementId);
    if (!content || content->kind != engine::PlacementContent::Kind::ShowableAd) return;

    // The service outlives the scene: a result that comes back after the match scene is gone
    // is still logged, without touching this trigger.
    engine::ShowOptions options;
    options.onFinish = [this, token = std::weak_ptr<int>(alive), &log = log()](engine::ShowResult r) {
        if (token.expired())
            LogResult(log, r);
        else
            HandleShowResult(r);
    };
    ads->Show(*content, std::move(options));
}

void Pub::HandleShowResult(engine::ShowResult result) {
    LogResult(log(), result);
}

void Pub::LogResult(engine::Log& log, engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Failed:
            log.Error("Video failed to show");
            break;
        case engine::ShowResult::Skipped:
            log.Warning("The player skipped the video - DO NOT REWARD!");
            break;
        case engine::ShowResult::Finished:
            break;
    }
}

}  // namespace game
