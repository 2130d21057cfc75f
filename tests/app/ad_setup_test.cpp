#include "app/ad_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/modal_overlay.h"

namespace {

using game::app::AdChoice;

// The engine's card knows no language: the game's card speaks French, as every other screen does.
TEST(AdSetupTest, TheGamesCardIsInTheGamesLanguage) {
    game::app::Adverts ads = game::app::MakeAdService(AdChoice::Test);
    ads.service->Initialize("1234567", true);
    ads.overlay->Update(5);
    auto content = ads.service->GetPlacementContent("Pub");
    ASSERT_NE(content, nullptr);
    ads.service->Show(*content, {[](engine::ShowResult) {}});
    ads.overlay->Update(1.5f);  // the skip button is up
    engine::OverlayPicture pic;
    ads.overlay->Describe(1280, 720, pic);
    std::vector<std::string> words;
    for (const auto& t : pic.texts) words.push_back(t.text);
    EXPECT_THAT(words, ::testing::ElementsAre("Publicité", "4", "Passer"));
}

}  // namespace
