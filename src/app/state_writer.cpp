#include "app/state_writer.h"

#include <exception>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/io/atomic_file.h"
#include "engine/prefs/prefs_store.h"

namespace game::app {
nlohmann::json BuildState(engine::Engine& engine, const std::vector<StateWriter>& writers) {
    nlohmann::json state = nlohmann::json::object();
    engine::Scene* scene = engine.scene();
    state["scene"] = scene ? scene->name() : std::string();
    state["frame"] = engine.frameCount();
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& [key, value] : engine.prefs().values()) {
        if (const int* i = std::get_if<int>(&value)) {
            prefs[key] = {{"type", "int"}, {"value", *i}};
        } else {
            // Widened exactly, so a reader narrowing back to float gets the stored bits. JSON has no
            // NaN or infinity: those are written as null.
            prefs[key] = {{"type", "float"}, {"value", static_cast<double>(std::get<float>(value))}};
        }
    }
    state["prefs"] = std::move(prefs);
    if (!scene) return state;
    for (const auto& write : writers) {
        try {
            write(*scene, state);
        } catch (const std::exception& e) {
            engine.log().Warning(std::string("state: a state writer failed: ") + e.what());
        }
    }
    return state;
}

bool WriteStateFile(const std::filesystem::path& file, const nlohmann::json& state, std::string& error) {
    std::string text;
    try {
        text = state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    const engine::io::AtomicWriteResult written = engine::io::WriteFileAtomically(file, text);
    if (!written.ok)
        error = "could not write " + engine::Shortened(file.string()) + " (" + written.error + ")";
    return written.ok;
}

}  // namespace game::app
