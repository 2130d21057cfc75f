#include "app/ad_setup.h"

#include "engine/ads/local_ad_service.h"

namespace game::app {

bool PlatformHasAdNetwork() {
    // No build of the game links an advert network yet: desktop and web have none.
    return false;
}

std::unique_ptr<engine::AdService> MakeAdService(AdChoice choice) {
    using Mode = engine::LocalAdService::Mode;
    const bool card = choice == AdChoice::Test || (choice == AdChoice::Platform && PlatformHasAdNetwork());
    return std::make_unique<engine::LocalAdService>(card ? Mode::Supported : Mode::Unsupported);
}

}  // namespace game::app
