#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "support/temp_dir.h"

namespace testing_support {

// A real engine with an empty scene, stepped by hand at a fixed dt. Preferences live in a
// fresh temporary directory.
class SceneFixture : public ::testing::Test {
public:
    SceneFixture() : prefs(log), engine(log, prefs) {
        log.StartCapture();
        log.SetQuiet(true);
        prefs.Open(dir.path() / "prefs.json");
        engine.SetScreenSize(1280, 720);
        engine.LoadEmptyScene("Test");
    }

    engine::Scene& scene() { return *engine.scene(); }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }

    TempDir dir;
    engine::Log log;
    engine::PrefsStore prefs;
    engine::Engine engine;
};

}  // namespace testing_support
