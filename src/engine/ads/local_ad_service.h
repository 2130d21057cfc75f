#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/core/math.h"
#include "engine/core/modal_overlay.h"

namespace engine {

// The advertising service without any network: a placeholder card that counts down on the game's
// own clock. Results always reach the finish callback from Update, never from inside Show.
class LocalAdService : public AdService, public ModalOverlay {
public:
    enum class Mode {
        Supported,    // ready a short while after Initialize, shows the placeholder card
        Unsupported,  // --no-ads: never initialised, never ready, no content
        Failing,      // like Supported, but every Show fails (for tests)
    };

    static constexpr float kDefaultReadyDelay = 2.f;
    static constexpr float kDefaultAdLength = 5.f;
    static constexpr float kSkipAfter = 1.f;  // seconds into an advert before it can be skipped

    explicit LocalAdService(Mode mode = Mode::Supported, float readyDelay = kDefaultReadyDelay,
                            float adLength = kDefaultAdLength);

    // The card's words, in the game's language: the game gives its own.
    struct Words {
        std::string title = "Advert";
        std::string skip = "Skip";
    };
    void SetWords(Words words) { words_ = std::move(words); }

    bool IsSupported() const override;
    // The identifier is not kept or logged; only the fact of initialisation is.
    void Initialize(std::string_view gameId, bool testMode) override;
    // Ready for any placement once the delay has run since Initialize or since the last advert.
    bool IsReady(std::string_view placementId) const override;
    // A showable advert for any named placement, ready or not; null when unsupported or unnamed.
    std::shared_ptr<PlacementContent> GetPlacementContent(std::string_view placementId) override;
    void Show(const PlacementContent& content, ShowOptions options) override;
    void Update(float dt) override;
    bool IsShowing() const override { return showing_; }
    bool HandlePointerDown(float x, float y, int screenW, int screenH) override;

    // The card: its title, the seconds left, and a skip button once it may be skipped.
    void Describe(int screenW, int screenH, OverlayPicture& out) const override;

    bool initialized() const { return initialized_; }
    bool testMode() const { return testMode_; }
    float SecondsLeft() const;
    bool SkipShown() const { return showing_ && elapsed_ >= kSkipAfter; }
    // Skip button in screen pixels (origin bottom-left, y up): top right, sized with the screen height.
    Rect SkipButtonRect(int screenW, int screenH) const;

private:
    struct Pending {
        std::function<void(ShowResult)> onFinish;
        ShowResult result;
    };
    void Finish(ShowResult result);

    Mode mode_;
    Words words_;
    float readyDelay_, adLength_;
    bool initialized_ = false, testMode_ = false;
    float sinceReset_ = 0.f;  // time towards readiness
    bool showing_ = false;
    float elapsed_ = 0.f;  // into the advert on screen
    std::function<void(ShowResult)> current_;
    std::vector<Pending> pending_;
};

}  // namespace engine
