// Every key the game reads, set to values a hand-edited file or --set can give it, in every scene the
// game opens. Under the sanitizer build any overflow or out-of-range cast on the way aborts the run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "engine/prefs/pref_number.h"
#include "scenes/match_scene.h"
#include "scenes/menu_scene.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What an int key may hold after a hand edit: the ends of the type, and just outside the game's own.
const std::vector<int> kHostileInts = {kIntMin, kIntMax, -1, 99, 21474837};
// 1e39 is past float range: the store holds it as an infinity.
const std::vector<float> kHostileFloats = {2147483648.0f, -2147483648.0f, 1e30f,  -1e30f, kInf, -kInf,
                                           std::nanf(""), -0.0f,          1e-45f, 10.5f,  11.0f};

struct SceneCase {
    const char* scene;
    float mode;
};
constexpr SceneCase kScenes[] = {{"Menu", 0}, {"Rumble", 1}, {"ModeTron", 2}, {"Bomb", 3}};

class HostileValues : public testing_support::SceneFixture {
public:
    void SetUp() override {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterMenuScene(engine.catalog());
        game::RegisterMatchScenes(engine.catalog());
    }

    // A fresh store with four players in the scene's mode, then the one hostile value.
    template <class Put>
    void Play(const SceneCase& c, Put put, int row) {
        prefs.Open(dir.path() / ("row" + std::to_string(row) + ".json"));
        for (int i = 0; i < game::kSlotCount; ++i)
            prefs.Set(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        prefs.Set(game::keys::kPlayerScriptMode, c.mode);
        put();
        ASSERT_TRUE(engine.LoadSceneNow(c.scene));
        Step(90);
        // Leaving a match moves the match counter on.
        if (auto* ref = scene().FindActive<game::WinnerPlayer>()) {
            ref->restartmenu(1);
            Step(2);
        }
    }
};

TEST_F(HostileValues, EveryKeyInEverySceneRunsWithoutFault) {
    int row = 0;
    for (const SceneCase& c : kScenes) {
        for (const game::keys::Known& k : game::keys::kKnown) {
            if (k.type == engine::PrefType::Int) {
                for (int v : kHostileInts) {
                    SCOPED_TRACE(std::string(c.scene) + " " + k.name + "=" + std::to_string(v));
                    Play(
                        c, [&] { prefs.SetInt(k.name, v); }, ++row);
                }
            } else {
                for (float v : kHostileFloats) {
                    SCOPED_TRACE(std::string(c.scene) + " " + k.name + "=" + std::to_string(v));
                    Play(
                        c, [&] { prefs.SetFloat(k.name, v); }, ++row);
                }
            }
        }
    }
}

TEST(CheckedNumbers, WholeNumbersInRangeOnly) {
    struct Case {
        float v;
        int lo, hi;
        std::optional<int> want;
    };
    const Case cases[] = {
        {1.0f, 1, 10, 1},
        {10.0f, 1, 10, 10},
        {-0.0f, 0, 3, 0},
        {0.0f, 1, 10, std::nullopt},
        {10.5f, 1, 10, std::nullopt},
        {1e-45f, 0, 3, std::nullopt},
        {2147483648.0f, kIntMin, kIntMax, std::nullopt},
        {-2147483648.0f, kIntMin, kIntMax, kIntMin},
        {1e30f, 1, 10, std::nullopt},
        {kInf, kIntMin, kIntMax, std::nullopt},
        {-kInf, kIntMin, kIntMax, std::nullopt},
        {std::nanf(""), kIntMin, kIntMax, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(engine::WholeNumberIn(c.v, c.lo, c.hi), c.want);
    }
    EXPECT_EQ(game::SkinNumberOf(3.0f), 3);
    EXPECT_EQ(game::SkinNumberOf(1e30f), 0);
    EXPECT_EQ(game::ModeNumberOf(2.0f), 2);
    EXPECT_EQ(game::ModeNumberOf(4.0f), 0);
}

TEST(CheckedNumbers, ACountGoesOnFromZeroPastTheLargestInt) {
    EXPECT_EQ(engine::CountOn(0, 1), 1);
    EXPECT_EQ(engine::CountOn(-5, 1), -4);
    EXPECT_EQ(engine::CountOn(kIntMin, 1), kIntMin + 1);
    EXPECT_EQ(engine::CountOn(kIntMax - 1, 1), kIntMax);
    EXPECT_EQ(engine::CountOn(kIntMax, 1), 0) << "even, as the true count would be";
    EXPECT_EQ(engine::CountOn(kIntMax, 0), kIntMax);
    EXPECT_EQ(engine::CountOn(kIntMax - 1, 3), 1);
}

}  // namespace
