#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game::app {

// Adds fields to the --state summary of the scene running at exit. Writers run in the order given,
// after the app's own fields ("scene", "frame", "prefs"), and should leave a scene alone that is not
// theirs.
using StateWriter = std::function<void(engine::Scene&, nlohmann::json&)>;

// The summary: scene name, frame count, every preference with its type, then the writers' fields.
nlohmann::json BuildState(engine::Engine& engine, const std::vector<StateWriter>& writers);
// Written whole or not at all (see engine::io::WriteFileAtomically); never through a FIFO or device.
bool WriteStateFile(const std::filesystem::path& file, const nlohmann::json& state, std::string& error);

}  // namespace game::app
