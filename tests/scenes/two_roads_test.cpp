// A match launched from the menu plays exactly like the same match loaded directly: same input,
// same state, frame for frame. The menu's scene leaves the heap in another shape, so anything that
// orders by address (contact events did) shows up here as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/bots.h"
#include "app/game_state.h"
#include "app/state_writer.h"
#include "assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_store.h"
#include "scenes/scenes.h"
#include "scripts/frontend/menu.h"
#include "scripts/match/match_facts.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

struct Road {
    testing_support::TempDir dir;
    engine::Log log;
    engine::PrefsStore prefs{log};
    engine::Engine engine{log, prefs};

    explicit Road(float mode) {
        log.StartCapture();
        log.SetQuiet(true);
        prefs.Open(dir.path() / "prefs.json");
        for (int i = 0; i < game::kSlotCount; ++i)
            prefs.Set(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        prefs.Set(game::keys::kPlayerScriptMode, mode);
        engine.SetScreenSize(1280, 720);
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterScenes(engine.catalog());
    }
    void Step() { engine.Frame(1.0f / 60.0f); }
};

// Every contact and trigger event heard by the scene's objects, in delivery order.
struct EventLog : engine::Script {
    std::vector<std::string>* out = nullptr;
    void Note(const char* kind, engine::Collider& other) {
        out->push_back(object().name() + " " + kind + " " + other.object().name());
    }
    void OnContactBegin(engine::Collider& o) override { Note("begin", o); }
    void OnTriggerEnter(engine::Collider& o) override { Note("enter", o); }
    void OnTriggerExit(engine::Collider& o) override { Note("exit", o); }
};

void Listen(engine::Object& o, std::vector<std::string>& out) {
    if (o.GetComponent<engine::Collider>()) o.AddScript<EventLog>().out = &out;
    for (engine::Object* c : o.children()) Listen(*c, out);
}

struct Played {
    std::vector<json> states;          // one per frame
    std::vector<std::string> events;   // every event of the match
    std::vector<size_t> eventsBefore;  // per frame, how many events came before it
};

// Four computer players, started with the match and seeded alike, press the sticks as fingers would.
Played Play(Road& road, int frames) {
    Played p;
    for (engine::Object* o : std::vector<engine::Object*>(road.engine.scene()->roots())) Listen(*o, p.events);
    auto bots = game::app::Bots::Make(road.engine, game::app::BotSetup{{1, 2, 3, 4}, 7, false});
    for (int f = 0; f < frames; ++f) {
        p.eventsBefore.push_back(p.events.size());
        bots->BeforeFrame(road.engine);
        road.Step();
        p.states.push_back(game::app::BuildState(road.engine, game::app::GameStateWriters())["match"]);
    }
    return p;
}

struct RoadCase {
    const char* scene;
    float mode;
};

void PrintTo(const RoadCase& c, std::ostream* os) {
    *os << c.scene << " (mode " << c.mode << ")";
}

class TwoRoads : public ::testing::TestWithParam<RoadCase> {};

TEST_P(TwoRoads, TheMenuAndADirectLoadPlayTheSameMatch) {
    const RoadCase c = GetParam();
    constexpr int kFrames = 1800;

    Road viaMenu(c.mode);
    ASSERT_TRUE(viaMenu.engine.LoadSceneNow(game::scenes::kMenu));
    for (int i = 0; i < 30; ++i) viaMenu.Step();
    auto* menu = viaMenu.engine.scene()->FindActive<game::Menu>();
    ASSERT_NE(menu, nullptr);
    menu->chargegame(static_cast<int>(c.mode));
    menu->StartGame(true);
    viaMenu.Step();  // the menu asks for the match; it loads at the end of this frame
    ASSERT_EQ(viaMenu.engine.scene()->name(), c.scene);

    Road direct(c.mode);
    ASSERT_TRUE(direct.engine.LoadSceneNow(c.scene));

    const Played pa = Play(viaMenu, kFrames), pb = Play(direct, kFrames);
    const std::vector<json>&a = pa.states, &b = pb.states;
    int firstDifference = -1;
    for (int f = 0; f < kFrames && firstDifference < 0; ++f)
        if (a[static_cast<size_t>(f)] != b[static_cast<size_t>(f)]) firstDifference = f;
    EXPECT_EQ(firstDifference, -1) << "via the menu:\n"
                                   << a[static_cast<size_t>(std::max(firstDifference, 0))].dump()
                                   << "\ndirect:\n"
                                   << b[static_cast<size_t>(std::max(firstDifference, 0))].dump();
    ASSERT_FALSE(pa.events.empty());
    const auto [ea, eb] =
        std::mismatch(pa.events.begin(), pa.events.end(), pb.events.begin(), pb.events.end());
    EXPECT_TRUE(ea == pa.events.end() && eb == pb.events.end())
        << "the same events in the same order; first difference at event " << (ea - pa.events.begin()) << ": "
        << (ea == pa.events.end() ? "none" : *ea) << " via the menu, "
        << (eb == pb.events.end() ? "none" : *eb) << " direct";
    EXPECT_TRUE(pa.eventsBefore == pb.eventsBefore) << "on the same frames";
    float scored = 0;
    for (const json& slot : a.back()["slots"]) scored += slot["score"].get<float>();
    EXPECT_GE(scored, 1.0f) << "the bots should score, or the test shows little";
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoRoads,
                         ::testing::Values(RoadCase{"Rumble", 1}, RoadCase{"ModeTron", 2},
                                           RoadCase{"Bomb", 3}),
                         [](const auto& i) { return std::string(i.param.scene); });

}  // namespace
