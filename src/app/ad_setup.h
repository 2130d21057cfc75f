#pragma once
#include <memory>

#include "engine/ads/ad_service.h"
#include "engine/core/modal_overlay.h"

namespace game::app {

enum class AdChoice {
    Platform,  // the running platform's advert network, where it has one
    Test,      // the local test card, for tests and demos (--ads test)
    Off,       // no adverts at all (--no-ads, --ads off)
};

// Whether this build reaches an advert network on the platform it runs on.
bool PlatformHasAdNetwork();

// The advert service for a choice. Where there is no network, Platform is the same as Off: the
// service reports itself unsupported, so the advert trigger never initialises it and no card shows.
struct Adverts {
    std::unique_ptr<engine::AdService> service;
    // The same object's card on screen, for the engine to route presses to and the renderer to draw.
    engine::ModalOverlay* overlay = nullptr;
};
Adverts MakeAdService(AdChoice choice);

}  // namespace game::app
