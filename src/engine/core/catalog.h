#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/render/sprite.h"

namespace engine {

class Scene;

// Everything a run registers before it opens anything: pictures, sounds and scenes by name. It is
// made first and goes last, because the platform's audio thread reads the sounds until the platform
// is gone, and a scene name is checked against it before any window opens.
class Catalog {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    SpriteLibrary sprites;
    SoundLibrary sounds;

    void RegisterScene(std::string name, SceneBuilder builder) {
        scenes_[std::move(name)] = std::move(builder);
    }
    bool HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }
    // The registered name and builder, or null.
    const std::pair<const std::string, SceneBuilder>* FindScene(std::string_view name) const {
        auto it = scenes_.find(name);
        return it == scenes_.end() ? nullptr : &*it;
    }
    // Every registered scene's name, in name order.
    std::vector<std::string> SceneNames() const {
        std::vector<std::string> names;
        for (const auto& [name, builder] : scenes_) names.push_back(name);
        return names;
    }

private:
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
};

}  // namespace engine
