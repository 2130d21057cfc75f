#pragma once
// A headless match for the benchmarks: a real engine with our art and scenes, four bots on the
// sticks, preferences in a throwaway directory, no renderer.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/bots.h"
#include "assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_store.h"
#include "scenes/match_scene.h"
#include "scenes/scenes.h"
#include "scripts/avatars/avatar.h"
#include "scripts/hud/move_text.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/test.h"

namespace bench {

inline constexpr float kFrameDt = 1.0f / 60.0f;

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ccbench-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The scene's mode value, as the front end stores it before loading a match.
inline float ModeOf(std::string_view scene) {
    if (scene == game::scenes::kModeTron) return game::modes::kTrail;
    if (scene == game::scenes::kBomb) return game::modes::kFlag;
    return game::modes::kPush;
}

// Live trail segments: objects carrying the segment script.
inline int SegmentCount(const engine::Scene& scene) {
    int n = 0;
    for (const game::test* t : scene.FindAll<game::test>())
        if (!t->object().destroyed()) ++n;
    return n;
}

class MatchRig {
public:
    // `levels`: one computer level per slot (all normal when left empty).
    explicit MatchRig(std::string scene, uint32_t seed = 1, std::vector<int> levels = {})
        : sceneName_(std::move(scene)),
          prefs_(log_),
          engine_(log_, prefs_),
          bots_({1, 2, 3, 4}, seed, false, std::move(levels)) {
        log_.SetQuiet(true);
        prefs_.Open(dir_.path() / "prefs.json");
        engine_.SetScreenSize(1280, 720);
        engine_.SetSeed(seed);
        game::assets::RegisterAll(engine_.sprites(), engine_.sounds());
        game::RegisterScenes(engine_.catalog());
        // Four different skins, as the character board would leave them.
        for (int i = 0; i < 4; ++i) prefs_.SetFloat(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        prefs_.SetFloat(game::keys::kPlayerScriptMode, ModeOf(sceneName_));
        engine_.LoadSceneNow(sceneName_);
    }

    engine::Engine& engine() { return engine_; }
    engine::Scene& scene() { return *engine_.scene(); }
    game::app::Bots& bots() { return bots_; }
    const std::string& sceneName() const { return sceneName_; }

    // A frame in three parts, so that a benchmark can time the engine's share alone.
    void Bots() { bots_.BeforeFrame(engine_); }
    void Step() { engine_.Frame(kFrameDt); }
    void AfterFrame() {
        if (spareTrailHits_)
            for (int k = 0; k < 4; ++k)
                if (game::Avatar* a = game::Avatar::FindActiveSlot(scene(), k)) a->traildeath = false;
        RestartIfOver();
    }
    void Frame() {
        Bots();
        Step();
        AfterFrame();
    }

    // Trail hits still happen (contacts, events, scripts) but nobody dies of them, so four avatars
    // keep the arena full of segments instead of the round ending within seconds.
    void SpareTrailHits(bool on) { spareTrailHits_ = on; }

    // Four avatars in play, no banner, no match-end menu.
    bool AllInPlay() {
        game::WinnerPlayer* ref = referee();
        if (!ref || ref->winner) return false;
        for (bool dead : ref->isDeath)
            if (dead) return false;
        game::Avatar* a = game::Avatar::FindActiveSlot(scene(), 0);
        return !(a && a->move && a->move->all);
    }

    game::WinnerPlayer* referee() { return scene().FindActive<game::WinnerPlayer>(); }

    // A match that has ended waits on its menu; press "play again" as a player would.
    bool RestartIfOver() {
        game::WinnerPlayer* ref = referee();
        if (!ref || !ref->winner) return false;
        ref->restartmenu(2);
        return true;
    }

private:
    ScratchDir dir_;
    std::string sceneName_;
    engine::Log log_;
    engine::PrefsStore prefs_;
    engine::Engine engine_;
    game::app::Bots bots_;
    bool spareTrailHits_ = false;
};

}  // namespace bench
