#include "engine/ads/local_ad_service.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace engine {
namespace {
// A time setting that is negative or not a number counts as zero.
float Sane(float seconds) {
    return std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
}
}  // namespace

LocalAdService::LocalAdService(Mode mode, float readyDelay, float adLength)
    : mode_(mode), readyDelay_(Sane(readyDelay)), adLength_(Sane(adLength)) {}

bool LocalAdService::IsSupported() const {
    return mode_ != Mode::Unsupported;
}

void LocalAdService::Initialize(std::string_view /*gameId*/, bool testMode) {
    if (!IsSupported() || initialized_) return;
    initialized_ = true;
    testMode_ = testMode;
    sinceReset_ = 0.f;
}

bool LocalAdService::IsReady(std::string_view placementId) const {
    return initialized_ && !placementId.empty() && !showing_ && sinceReset_ >= readyDelay_;
}

std::shared_ptr<PlacementContent> LocalAdService::GetPlacementContent(std::string_view placementId) {
    if (!IsSupported() || placementId.empty()) return nullptr;
    return std::make_shared<PlacementContent>(
        PlacementContent{PlacementContent::Kind::ShowableAd, std::string(placementId)});
}

void LocalAdService::Show(const PlacementContent& content, ShowOptions options) {
    const bool showable = content.kind == PlacementContent::Kind::ShowableAd && IsReady(content.placementId);
    if (mode_ == Mode::Failing || !showable) {
        // Reported on the next Update, like every other result.
        pending_.push_back({std::move(options.onFinish), ShowResult::Failed});
        return;
    }
    showing_ = true;
    elapsed_ = 0.f;
    current_ = std::move(options.onFinish);
}

void LocalAdService::Finish(ShowResult result) {
    showing_ = false;
    sinceReset_ = 0.f;  // the next advert needs the full delay again
    pending_.push_back({std::move(current_), result});
    current_ = nullptr;
}

void LocalAdService::Update(float dt) {
    dt = Sane(dt);
    if (showing_) {
        elapsed_ += dt;
        if (elapsed_ >= adLength_) Finish(ShowResult::Finished);
    } else if (initialized_) {
        sinceReset_ += dt;
    }
    // A callback may call Show again: what it queues waits for the next Update.
    std::vector<Pending> due;
    due.swap(pending_);
    for (Pending& p : due)
        if (p.onFinish) p.onFinish(p.result);
}

bool LocalAdService::HandlePointerDown(float x, float y, int screenW, int screenH) {
    if (!showing_) return false;
    if (SkipShown() && SkipButtonRect(screenW, screenH).Contains({x, y})) Finish(ShowResult::Skipped);
    return true;  // the card covers the screen: nothing reaches the game underneath
}

void LocalAdService::Describe(int screenW, int screenH, OverlayPicture& out) const {
    if (!showing_) return;
    constexpr Color kCard{0.07f, 0.08f, 0.10f, 1.f};
    constexpr Color kSkip{0.90f, 0.90f, 0.92f, 1.f};
    constexpr Color kWords{0.92f, 0.92f, 0.95f, 1.f};
    const float fw = static_cast<float>(screenW), fh = static_cast<float>(screenH), k = fh / 720.f;
    out.fills.push_back({{0, 0, fw, fh}, kCard});
    out.texts.push_back({words_.title, {0, fh * 0.70f, fw, fh * 0.16f}, 56 * k, true, kWords});
    out.texts.push_back({std::to_string(static_cast<int>(std::ceil(SecondsLeft()))),
                         {0, fh * 0.30f, fw, fh * 0.36f},
                         150 * k,
                         true,
                         kWords});
    if (SkipShown()) {
        const Rect b = SkipButtonRect(screenW, screenH);
        out.fills.push_back({b, kSkip});
        out.texts.push_back({words_.skip, b, 34 * k, true, kCard});
    }
}

float LocalAdService::SecondsLeft() const {
    return showing_ ? std::max(0.f, adLength_ - elapsed_) : 0.f;
}

Rect LocalAdService::SkipButtonRect(int screenW, int screenH) const {
    const float k = static_cast<float>(std::max(screenH, 0)) / 720.f;
    const float w = 200.f * k, h = 72.f * k, margin = 24.f * k;
    return {static_cast<float>(screenW) - margin - w, static_cast<float>(screenH) - margin - h, w, h};
}

}  // namespace engine
