#include "app/state_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"

namespace game::app {
namespace {
std::vector<StateWriter>& Writers() {
    static std::vector<StateWriter> writers;
    return writers;
}
}  // namespace

void RegisterStateWriter(StateWriter writer) {
    if (writer) Writers().push_back(std::move(writer));
}

nlohmann::json BuildState(engine::Engine& engine) {
    return BuildState(engine, Writers());
}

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
    // A fresh temp name, created exclusively: an existing file or link beside the target is never
    // written through.
    std::string tmp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = "could not write beside " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = "could not write " + file.string() + " (" + std::strerror(err) + ")";
    }
    return ok;
}

}  // namespace game::app
