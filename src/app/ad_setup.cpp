#include "app/ad_setup.h"

#include <vector>

#if __has_include("engine/ads/local_ad_service.h")
#include "engine/ads/local_ad_service.h"
#define CC_HAVE_LOCAL_ADS 1
#endif

namespace game::app {
namespace {

// Stands in until the offline service is part of the build: adverts are simply not offered.
class NoAdService final : public engine::AdService {
public:
    bool IsSupported() const override { return false; }
    void Initialize(std::string_view, bool) override {}
    bool IsReady(std::string_view) const override { return false; }
    std::shared_ptr<engine::PlacementContent> GetPlacementContent(std::string_view) override {
        return nullptr;
    }
    void Show(const engine::PlacementContent&, engine::ShowOptions options) override {
        pending_.push_back(std::move(options.onFinish));
    }
    // Results arrive from Update, never from inside Show, as with any service.
    void Update(float) override {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& f : pending)
            if (f) f(engine::ShowResult::Failed);
    }
    bool IsShowing() const override { return false; }
    bool HandlePointerDown(float, float, int, int) override { return false; }

private:
    std::vector<std::function<void(engine::ShowResult)>> pending_;
};

}  // namespace

std::unique_ptr<engine::AdService> MakeAdService(bool noAds) {
#ifdef CC_HAVE_LOCAL_ADS
    using Mode = engine::LocalAdService::Mode;
    return std::make_unique<engine::LocalAdService>(noAds ? Mode::Unsupported : Mode::Supported);
#else
    (void)noAds;
    return std::make_unique<NoAdService>();
#endif
}

}  // namespace game::app
