#pragma once
#include <memory>

#include "engine/ads/ad_service.h"

namespace game::app {

// The offline advert service; with `noAds` it reports itself unsupported and is never ready.
std::unique_ptr<engine::AdService> MakeAdService(bool noAds);

}  // namespace game::app
