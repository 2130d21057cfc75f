#include "app/ad_setup.h"

#include "engine/ads/local_ad_service.h"

namespace game::app {

bool PlatformHasAdNetwork() {
    // No build of the game links an advert network yet: desktop and web have none.
    return false;
}

Adverts MakeAdService(AdChoice choice) {
    using Mode = engine::LocalAdService::Mode;
    const bool card = choice == AdChoice::Test || (choice == AdChoice::Platform && PlatformHasAdNetwork());
    auto local = std::make_unique<engine::LocalAdService>(card ? Mode::Supported : Mode::Unsupported);
    local->SetWords({"Publicité", "Passer"});  // in the game's language, like every word on its screens
    engine::ModalOverlay* overlay = local.get();
    return {std::move(local), overlay};
}

}  // namespace game::app
