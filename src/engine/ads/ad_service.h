#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class ShowResult { Failed, Skipped, Finished };

// What a placement holds. Only a video advert can be shown.
struct PlacementContent {
    enum class Kind { ShowableAd, Other };
    Kind kind = Kind::Other;
    std::string placementId;
};

struct ShowOptions {
    std::function<void(ShowResult)> onFinish;  // called exactly once per Show
};

// The advertising service as the game sees it. Implementations never touch the network.
class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    // Null when the placement has no content.
    virtual std::shared_ptr<PlacementContent> GetPlacementContent(std::string_view placementId) = 0;
    virtual void Show(const PlacementContent& content, ShowOptions options) = 0;
};
// An advert on screen is a ModalOverlay (engine/core/modal_overlay.h): a service that shows one
// also implements that, and the app hands it to the engine as its overlay.

}  // namespace engine
