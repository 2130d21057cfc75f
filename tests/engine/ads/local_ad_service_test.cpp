// The offline advert service: support, readiness on the game clock, and exactly one result per show.
#include "engine/ads/local_ad_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Mode = LocalAdService::Mode;
constexpr float kDt = 1.f / 60.f;
constexpr int kW = 1280, kH = 720;

void Advance(LocalAdService& ads, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) ads.Update(kDt);
}

// Records every result with the advert time at which it arrived.
struct Results {
    struct Entry {
        ShowResult result;
        float at;
    };
    std::vector<Entry> got;
    float clock = 0.f;
    ShowOptions Options() {
        return {[this](ShowResult r) { got.push_back({r, clock}); }};
    }
    void Run(LocalAdService& ads, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) {
            clock += kDt;
            ads.Update(kDt);
        }
    }
};

Vec2 Centre(Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST(LocalAdService, SupportFollowsTheMode) {
    for (auto [mode, supported] :
         {std::pair{Mode::Supported, true}, {Mode::Failing, true}, {Mode::Unsupported, false}}) {
        LocalAdService ads(mode);
        EXPECT_EQ(ads.IsSupported(), supported);
        ads.Initialize("1234567", true);
        EXPECT_EQ(ads.initialized(), supported);
        EXPECT_EQ(ads.GetPlacementContent("Pub") != nullptr, supported);
    }
}

TEST(LocalAdService, BecomesReadyAfterTheDelayOfGameTime) {
    struct Case {
        const char* name;
        Mode mode;
        bool initialise;
        float wait;
        bool ready;
    };
    const Case cases[] = {
        {"just before the delay", Mode::Supported, true, 1.9f, false},
        {"once the delay has run", Mode::Supported, true, 2.05f, true},
        {"never initialised", Mode::Supported, false, 10.f, false},
        {"unsupported", Mode::Unsupported, true, 10.f, false},
        {"failing mode still reports ready", Mode::Failing, true, 2.05f, true},
    };
    for (const Case& c : cases) {
        LocalAdService ads(c.mode);
        if (c.initialise) ads.Initialize("1234567", true);
        Advance(ads, c.wait);
        EXPECT_EQ(ads.IsReady("Pub"), c.ready) << c.name;
        EXPECT_EQ(ads.IsReady("any other placement"), c.ready) << c.name;
    }
    // Frames of nonsense length do not count.
    LocalAdService ads;
    ads.Initialize("1234567", true);
    ads.Update(-5.f);
    ads.Update(std::numeric_limits<float>::quiet_NaN());
    Advance(ads, 1.9f);
    EXPECT_FALSE(ads.IsReady("Pub"));
}

TEST(LocalAdService, ShowReportsExactlyOneResultFromUpdate) {
    struct Case {
        const char* name;
        Mode mode;
        float waitBeforeShow;
        std::optional<float> pressAt;  // seconds into the advert
        bool pressOnSkip;
        ShowResult want;
        float wantFrom, wantTo;  // advert time the result arrives in
    };
    const Case cases[] = {
        {"watched to the end", Mode::Supported, 2.1f, std::nullopt, true, ShowResult::Finished, 4.99f, 5.05f},
        {"skipped", Mode::Supported, 2.1f, 1.5f, true, ShowResult::Skipped, 1.5f, 1.55f},
        {"skip pressed before it shows", Mode::Supported, 2.1f, 0.5f, true, ShowResult::Finished, 4.99f,
         5.05f},
        {"press beside the skip button", Mode::Supported, 2.1f, 2.f, false, ShowResult::Finished, 4.99f,
         5.05f},
        {"failing service", Mode::Failing, 2.1f, std::nullopt, true, ShowResult::Failed, 0.f, 0.02f},
        {"not ready yet", Mode::Supported, 0.5f, std::nullopt, true, ShowResult::Failed, 0.f, 0.02f},
    };
    for (const Case& c : cases) {
        LocalAdService ads(c.mode);
        ads.Initialize("1234567", true);
        Advance(ads, c.waitBeforeShow);
        auto content = ads.GetPlacementContent("Pub");
        ASSERT_NE(content, nullptr) << c.name;
        EXPECT_EQ(content->kind, PlacementContent::Kind::ShowableAd) << c.name;
        Results res;
        ads.Show(*content, res.Options());
        EXPECT_TRUE(res.got.empty()) << c.name << ": called back from inside Show";
        if (c.pressAt) {
            res.Run(ads, *c.pressAt);
            Rect skip = ads.SkipButtonRect(kW, kH);
            Vec2 p = c.pressOnSkip ? Centre(skip) : Vec2{skip.x - 40.f, skip.y - 40.f};
            EXPECT_TRUE(ads.HandlePointerDown(p.x, p.y, kW, kH))
                << c.name << ": a press went through the card";
            EXPECT_TRUE(res.got.empty()) << c.name << ": called back from inside the press";
        }
        res.Run(ads, 7.f);
        ASSERT_EQ(res.got.size(), 1u) << c.name;
        EXPECT_EQ(res.got[0].result, c.want) << c.name;
        EXPECT_GE(res.got[0].at, c.wantFrom) << c.name;
        EXPECT_LE(res.got[0].at, c.wantTo) << c.name;
        EXPECT_FALSE(ads.IsShowing()) << c.name;
        EXPECT_FALSE(ads.HandlePointerDown(0, 0, kW, kH)) << c.name << ": took a press with no card up";
    }
}

TEST(LocalAdService, CardStateCountsDownAndOffersSkipAfterASecond) {
    LocalAdService ads;
    ads.Initialize("1234567", true);
    Advance(ads, 2.1f);
    Results res;
    ads.Show(*ads.GetPlacementContent("Pub"), res.Options());
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_FALSE(ads.IsReady("Pub"));
    EXPECT_FLOAT_EQ(ads.SecondsLeft(), 5.f);
    // The card's words, as the game gives them: the skip button only once it may be used.
    auto words = [&ads] {
        engine::OverlayPicture pic;
        ads.Describe(1280, 720, pic);
        std::vector<std::string> w;
        for (const auto& t : pic.texts) w.push_back(t.text);
        return w;
    };
    res.Run(ads, 0.9f);
    EXPECT_FALSE(ads.SkipShown());
    EXPECT_EQ(words(), (std::vector<std::string>{"Advert", "5"}));
    ads.SetWords({"Publicité", "Passer"});
    res.Run(ads, 0.2f);
    EXPECT_TRUE(ads.SkipShown());
    EXPECT_EQ(words(), (std::vector<std::string>{"Publicité", "4", "Passer"}));
    EXPECT_NEAR(ads.SecondsLeft(), 3.9f, 0.02f);
    // The skip button sits in the top-right corner of any screen and grows with it.
    for (auto [w, h] : {std::pair{1280, 720}, {2560, 1440}, {1024, 768}}) {
        Rect r = ads.SkipButtonRect(w, h);
        EXPECT_GT(r.x, w / 2.f);
        EXPECT_GT(r.y, h / 2.f);
        EXPECT_LE(r.x + r.w, static_cast<float>(w));
        EXPECT_LE(r.y + r.h, static_cast<float>(h));
        EXPECT_NEAR(r.h, 72.f * h / 720.f, 1e-3f);
    }
}

TEST(LocalAdService, ReadinessStartsOverAfterEachAdvert) {
    LocalAdService ads;
    ads.Initialize("1234567", true);
    Advance(ads, 2.1f);
    Results res;
    ads.Show(*ads.GetPlacementContent("Pub"), res.Options());
    res.Run(ads, 5.1f);
    ASSERT_EQ(res.got.size(), 1u);
    EXPECT_FALSE(ads.IsReady("Pub"));
    Advance(ads, 1.9f);
    EXPECT_FALSE(ads.IsReady("Pub"));
    Advance(ads, 0.2f);
    EXPECT_TRUE(ads.IsReady("Pub"));
    // Initialising again changes nothing.
    ads.Initialize("1234567", true);
    EXPECT_TRUE(ads.IsReady("Pub"));
}

TEST(LocalAdService, RefusesWhatItCannotShow) {
    LocalAdService ads;
    ads.Initialize("1234567", true);
    Advance(ads, 2.1f);
    EXPECT_EQ(ads.GetPlacementContent(""), nullptr);

    // Content of another kind, and a second advert while one is on screen, both fail; the one on
    // screen carries on to its own end.
    Results other, first, second;
    ads.Show(PlacementContent{PlacementContent::Kind::Other, "Pub"}, other.Options());
    ads.Show(*ads.GetPlacementContent("Pub"), first.Options());
    ads.Show(*ads.GetPlacementContent("Pub"), second.Options());
    first.Run(ads, 0.05f);
    ASSERT_EQ(other.got.size(), 1u);
    EXPECT_EQ(other.got[0].result, ShowResult::Failed);
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_EQ(second.got[0].result, ShowResult::Failed);
    EXPECT_TRUE(first.got.empty());
    first.Run(ads, 5.f);
    ASSERT_EQ(first.got.size(), 1u);
    EXPECT_EQ(first.got[0].result, ShowResult::Finished);

    // Unsupported has no content, and a show forced on it fails rather than hanging.
    LocalAdService off(Mode::Unsupported);
    Results forced;
    off.Show(PlacementContent{PlacementContent::Kind::ShowableAd, "Pub"}, forced.Options());
    forced.Run(off, 0.05f);
    ASSERT_EQ(forced.got.size(), 1u);
    EXPECT_EQ(forced.got[0].result, ShowResult::Failed);
}

TEST(LocalAdService, ACallbackMayAskForTheNextAdvert) {
    // A result handler that shows again must not recurse into itself from inside Update.
    LocalAdService ads;
    ads.Initialize("1234567", true);
    int calls = 0;
    std::function<void(ShowResult)> again = [&](ShowResult) {
        ++calls;
        ads.Show(*ads.GetPlacementContent("Pub"), {again});
    };
    ads.Show(*ads.GetPlacementContent("Pub"), {again});  // not ready: fails
    ads.Update(kDt);
    EXPECT_EQ(calls, 1);
    ads.Update(kDt);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
