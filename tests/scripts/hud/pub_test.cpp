#include "scripts/hud/pub.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "support/scene_fixture.h"

namespace {

using engine::LogLevel;
using engine::PlacementContent;
using engine::ShowResult;

// An advertising service that records what it is asked and reports a result when told to.
struct FakeAds : engine::AdService {
    bool supported = true;
    bool ready = false;
    std::shared_ptr<PlacementContent> content =
        std::make_shared<PlacementContent>(PlacementContent{PlacementContent::Kind::ShowableAd, "Pub"});

    int initCalls = 0;
    std::string initGameId;
    bool initTestMode = false;
    std::vector<std::string> readyAsked, contentAsked;
    int shows = 0;
    std::function<void(ShowResult)> pendingFinish;

    bool IsSupported() const override { return supported; }
    void Initialize(std::string_view gameId, bool testMode) override {
        ++initCalls;
        initGameId = gameId;
        initTestMode = testMode;
    }
    bool IsReady(std::string_view placementId) const override {
        const_cast<FakeAds*>(this)->readyAsked.emplace_back(placementId);
        return ready;
    }
    std::shared_ptr<PlacementContent> GetPlacementContent(std::string_view placementId) override {
        contentAsked.emplace_back(placementId);
        return content;
    }
    void Show(const PlacementContent&, engine::ShowOptions options) override {
        ++shows;
        pendingFinish = std::move(options.onFinish);
    }

    void Finish(ShowResult r) {
        auto f = std::move(pendingFinish);
        pendingFinish = nullptr;
        f(r);
    }
};

class AdvertTest : public testing_support::SceneFixture {
protected:
    AdvertTest() {
        engine.SetAds(&ads);
        Make(true);
    }
    ~AdvertTest() override { engine.SetAds(nullptr); }

    // A fresh scene with one trigger, with or without a button on its object.
    void Make(bool withButton) {
        engine.LoadEmptyScene("Test");
        engine::Object& o = scene().CreateObject("Advert");
        button = withButton ? &o.AddComponent<engine::Button>() : nullptr;
        pub = &o.AddScript<game::Pub>("1234567");
    }
    int Lines(LogLevel level) const {
        int n = 0;
        for (const auto& l : log.captured()) n += l.level == level;
        return n;
    }

    FakeAds ads;
    engine::Button* button = nullptr;
    game::Pub* pub = nullptr;
};

TEST_F(AdvertTest, InitialisedOnceInTestModeOnlyWhereSupported) {
    for (bool supported : {true, false}) {
        SCOPED_TRACE(supported);
        ads = FakeAds{};
        ads.supported = supported;
        Make(true);
        Step(5);
        EXPECT_EQ(ads.initCalls, supported ? 1 : 0);
        if (supported) {
            EXPECT_EQ(ads.initGameId, "1234567");
            EXPECT_TRUE(ads.initTestMode);
        }
        for (const auto& l : log.captured()) EXPECT_EQ(l.text.find("1234567"), std::string::npos);
    }
}

TEST_F(AdvertTest, ButtonFollowsReadinessOfItsPlacementEvenWhereUnsupported) {
    for (bool supported : {true, false}) {
        SCOPED_TRACE(supported);
        ads = FakeAds{};
        ads.supported = supported;
        Make(true);
        pub->placementId = "Interstitial";
        Step();
        EXPECT_FALSE(button->interactable);
        ads.ready = true;
        Step();
        EXPECT_TRUE(button->interactable);
        ASSERT_FALSE(ads.readyAsked.empty());
        EXPECT_EQ(ads.readyAsked.back(), "Interstitial");
    }
}

TEST_F(AdvertTest, RequestIsCarriedOutOnceEvenWhenNotReady) {
    int clicks = 0;
    Step();
    button->AddListener([&] { ++clicks; });
    ads.ready = false;
    pub->goPub = true;
    Step();
    EXPECT_FALSE(pub->goPub);
    EXPECT_EQ(clicks, 1) << "the request clicks the trigger's own button";
    EXPECT_EQ(ads.shows, 1);
    EXPECT_EQ(ads.contentAsked, (std::vector<std::string>{"Pub"}));
    Step(5);
    EXPECT_EQ(ads.shows, 1);

    // A player's press shows it in the same way.
    button->Invoke();
    EXPECT_EQ(ads.shows, 2);
}

TEST_F(AdvertTest, ResultsOnlyLeaveALogLine) {
    const struct {
        ShowResult result;
        LogLevel level;
        const char* line;
    } cases[] = {
        {ShowResult::Failed, LogLevel::Error, "Video failed to show"},
        {ShowResult::Skipped, LogLevel::Warning, "The player skipped the video - DO NOT REWARD!"},
        {ShowResult::Finished, LogLevel::Info, nullptr},
    };
    Step();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        log.ClearCapture();
        pub->goPub = true;
        Step();
        ads.Finish(c.result);
        if (c.line) {
            ASSERT_EQ(log.captured().size(), 1u);
            EXPECT_EQ(log.captured()[0].level, c.level);
            EXPECT_EQ(log.captured()[0].text, c.line);
        } else {
            EXPECT_TRUE(log.captured().empty());
        }
    }
}

// A request, or a click, that has no advert to show does nothing at all.
TEST_F(AdvertTest, SkipsTheAdvertWithoutAButtonOrAShowableAdvert) {
    const struct {
        const char* name;
        bool button;
        std::shared_ptr<PlacementContent> content;
    } cases[] = {
        {"no button", false,
         std::make_shared<PlacementContent>(PlacementContent{PlacementContent::Kind::ShowableAd, "Pub"})},
        {"no content", true, nullptr},
        {"another kind of content", true,
         std::make_shared<PlacementContent>(PlacementContent{PlacementContent::Kind::Other, "Pub"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ads = FakeAds{};
        ads.content = c.content;
        Make(c.button);
        Step();
        pub->goPub = true;
        Step();
        EXPECT_FALSE(pub->goPub);
        pub->ShowAd();
        EXPECT_EQ(ads.shows, 0);
        EXPECT_EQ(Lines(LogLevel::Error), 0);
    }
}

TEST_F(AdvertTest, NoServiceCountsAsUnsupportedAndNeverReady) {
    engine.SetAds(nullptr);
    Make(true);
    Step();
    EXPECT_FALSE(button->interactable);
    pub->goPub = true;
    Step();
    EXPECT_FALSE(pub->goPub);
    pub->ShowAd();
    EXPECT_EQ(ads.initCalls, 0);
    EXPECT_EQ(ads.shows, 0);
}

// The flag is cleared before the click: a listener that fails leaves no request behind to be
// clicked again on every later frame.
TEST_F(AdvertTest, AFailingListenerDoesNotMakeTheRequestRepeat) {
    int clicks = 0;
    Step();
    button->AddListener([&] {
        ++clicks;
        throw std::runtime_error("listener failed");
    });
    pub->goPub = true;
    EXPECT_THROW(Step(), std::runtime_error);
    EXPECT_FALSE(pub->goPub);
    Step(3);
    EXPECT_EQ(clicks, 1);
}

// The service outlives the match scene: a result reported after the trigger is gone is still
// logged, and the trigger is not touched.
TEST_F(AdvertTest, ResultAfterTheTriggerIsGoneIsStillLogged) {
    Step();
    pub->goPub = true;
    Step();
    ASSERT_TRUE(ads.pendingFinish);
    engine.LoadEmptyScene("Next");
    Step();
    ads.Finish(ShowResult::Skipped);
    EXPECT_EQ(log.Count("The player skipped the video - DO NOT REWARD!"), 1);
}

}  // namespace
