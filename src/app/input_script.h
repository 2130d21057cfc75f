#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"

namespace engine {
class Input;
class Log;
class Platform;
}  // namespace engine

namespace game::app {

inline constexpr uint64_t kMaxScriptFrame = 1'000'000'000;
inline constexpr int kMaxPointerId = 9999;
inline constexpr int kMaxScriptPads = 8;

// A coordinate in screen pixels, or a fraction of the screen's width or height resolved when the event
// is injected, so a script survives a change of --window.
struct ScreenCoord {
    enum class Unit { Pixels, Width, Height };
    float value = 0;
    Unit unit = Unit::Pixels;
    float Resolve(int screenW, int screenH) const;
};

struct ScriptEvent {
    enum class Kind { Pointer, Key, Pad };
    enum class PadAction { Attach, Detach, Press, Release, Stick };
    uint64_t frame = 0;
    int line = 0;  // where it was written, for messages
    Kind kind = Kind::Pointer;
    engine::PointerPhase phase = engine::PointerPhase::Down;
    int pointerId = 0;
    ScreenCoord x, y;  // not used by a cancel
    int key = 0;
    int at = -1;  // where the key sits, when not where a US keyboard has it ("key z at w": French Z)
    bool down = false;
    int pad = 0;  // the script's own pad number, 1 to kMaxScriptPads
    PadAction padAction = PadAction::Attach;
    int button = 0;
    engine::Vec2 stick;
};

// Parses a whole script. Events come out sorted by frame, in file order within a frame. On failure
// returns false with `error` as "NAME:LINE: what is wrong".
bool ParseInputScript(std::string_view text, std::string_view name, std::vector<ScriptEvent>& events,
                      std::string& error);
// Reads and parses a file; refuses anything that is not a regular file of reasonable size.
bool LoadInputScript(const std::filesystem::path& file, std::vector<ScriptEvent>& events, std::string& error);

// Key code for a script's key name (case-insensitive), or -1.
int KeyFromName(std::string_view name);
// Pad button for a script's button name (case-insensitive), or -1.
int PadButtonFromName(std::string_view name);

// Feeds a parsed script into the engine's input, frame by frame.
class ScriptedInput {
public:
    explicit ScriptedInput(std::vector<ScriptEvent> events);
    // Queues every pointer and key event of `frame` (and any earlier one not yet sent).
    void Inject(engine::Input& input, uint64_t frame, int screenW, int screenH);
    // Plays the pad events of `frame` on the platform's virtual pads. Called before the platform's
    // events are read for that frame, so the game sees them in that frame, as it would a real pad.
    void InjectPads(engine::Platform& platform, uint64_t frame, engine::Log& log);
    // Every pointer and key event sent; and every pad event played.
    bool done() const { return next_ >= events_.size(); }
    bool padsDone() const { return nextPad_ >= pads_.size(); }

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::vector<ScriptEvent> pads_;
    size_t nextPad_ = 0;
    std::map<int, int> padHandles_;  // script pad number to the platform's handle
    bool padWarned_ = false;
    std::map<int, engine::Vec2> lastPosition_;  // a cancel is reported where the pointer last was
};

}  // namespace game::app
