#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Whole numbers that live as long as the program and are never saved: what one sitting of players
// remembers from scene to scene. A missing key reads 0.
class SessionValues {
public:
    int Get(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void Set(std::string_view key, int value) {
        auto it = values_.find(key);
        if (it == values_.end())
            values_.emplace(std::string(key), value);
        else
            it->second = value;
    }

private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace engine
