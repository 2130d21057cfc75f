#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game::app {

// Resident memory of this process in bytes, from /proc/self/statm; 0 where that cannot be read.
size_t ResidentBytes();

// What a long run with bots (--soak) watches: matches played to their end, the most trail segments
// each slot had alive at once, and resident memory early on and at the end.
class SoakMonitor {
public:
    // Memory is first sampled once this many frames have run: start-up and the first matches have
    // settled by then.
    static constexpr uint64_t kEarlyFrame = 10'000;

    // After every frame.
    void AfterFrame(engine::Engine& engine);
    // Once, when the run is over.
    void Finish(engine::Engine& engine);

    int matchesFinished() const { return matchesFinished_; }
    // The longest stretch, in frames, that one round or one match lasted: a stuck game shows here.
    uint64_t longestRound() const { return longestRound_; }
    uint64_t longestMatch() const { return longestMatch_; }
    int maxSegments(int slot) const { return maxSegments_[static_cast<size_t>(slot)]; }  // slot 0..3
    size_t residentEarly() const { return rssEarly_; }  // 0 when the run was shorter
    size_t residentEnd() const { return rssEnd_; }

    nlohmann::json ToJson() const;
    // One line for stdout, easy to pick apart in a shell.
    std::string Summary() const;

private:
    std::string scene_;
    uint64_t frames_ = 0;
    int matchesFinished_ = 0;
    std::array<int, 4> maxSegments_{};
    const engine::Scene* lastScene_ = nullptr;
    bool wasOver_ = false;
    int lastRound_ = 0;
    uint64_t roundStart_ = 0, matchStart_ = 0;
    uint64_t longestRound_ = 0, longestMatch_ = 0;
    size_t rssEarly_ = 0;
    size_t rssEnd_ = 0;
};

}  // namespace game::app
