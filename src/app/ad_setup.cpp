#include "app/ad_setup.h"

#include "engine/ads/local_ad_service.h"

namespace game::app {

std::unique_ptr<engine::AdService> MakeAdService(bool noAds) {
    using Mode = engine::LocalAdService::Mode;
    return std::make_unique<engine::LocalAdService>(noAds ? Mode::Unsupported : Mode::Supported);
}

}  // namespace game::app
