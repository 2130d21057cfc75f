// Arbitrary bytes as a replay file. The reader either names what is wrong and leaves the caller's
// recording alone, or gives one that keeps the format's bounds, plays into the input without harm, and
// reads back the same once written out again.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay.h"
#include "engine/core/input.h"
#include "fuzz_check.h"

namespace {

using game::app::ParseReplay;
using game::app::Replay;
using game::app::ReplayEvent;
using game::app::WriteReplay;

constexpr std::string_view kName = "r.replay";

void CheckBounds(const Replay& r) {
    uint64_t last = 0;
    for (const ReplayEvent& e : r.events) {
        FUZZ_CHECK(e.frame >= last, "events come in frame order");
        FUZZ_CHECK(e.frame < r.frames, "every event is before a frame that is played");
        last = e.frame;
        if (e.kind == ReplayEvent::Kind::Screen)
            FUZZ_CHECK(e.width >= 1 && e.height >= 1 && e.width <= game::app::kMaxReplayScreenSide &&
                           e.height <= game::app::kMaxReplayScreenSide,
                       "a screen size in range");
        if (e.kind != ReplayEvent::Kind::Input) continue;
        const engine::InputEvent& i = e.input;
        FUZZ_CHECK(i.id >= 0, "ids are not negative");
        FUZZ_CHECK(std::isfinite(i.at.x) && std::isfinite(i.at.y), "positions are numbers");
        FUZZ_CHECK(std::fabs(i.at.x) <= game::app::kMaxReplayPixels &&
                       std::fabs(i.at.y) <= game::app::kMaxReplayPixels,
                   "positions in range");
        FUZZ_CHECK(i.name.size() <= game::app::kMaxPadName, "a pad name in range");
        // A key by what it types or by where it sits (Key::At): both halves of the input's range.
        if (i.kind == engine::InputEvent::Kind::Key)
            FUZZ_CHECK(i.id < 2 * engine::Key::Count, "a key in range");
        if (i.kind == engine::InputEvent::Kind::PadButton)
            FUZZ_CHECK(i.button >= 0 && i.button < engine::PadButton::Count, "a button in range");
        if (i.kind == engine::InputEvent::Kind::PadStick)
            FUZZ_CHECK(std::fabs(i.at.x) <= 1 && std::fabs(i.at.y) <= 1, "a stick within its ring");
    }
    FUZZ_CHECK(r.start.prefs.size() <= game::app::kMaxReplayPrefs, "settings in range");
    FUZZ_CHECK(r.start.dt > 0 && r.start.dt <= game::app::kMaxDt, "a frame time in range");
}

// The events as a replay plays them, frame by frame, into an input of its own.
void Play(const Replay& r) {
    engine::Input input;
    input.Shut(true);
    uint64_t frame = 0;
    for (const ReplayEvent& e : r.events) {
        if (e.frame != frame) {
            input.EndFrame();
            frame = e.frame;
        }
        if (e.kind == ReplayEvent::Kind::Input) input.Apply(e.input);
    }
    FUZZ_CHECK(input.shut(), "playing leaves the input shut");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Replay mark;
    mark.frames = 7;
    mark.start.scene = "untouched";
    Replay r = mark;
    std::string error;
    if (!ParseReplay(text, kName, r, error)) {
        FUZZ_CHECK(r.frames == 7 && r.start.scene == "untouched" && r.events.empty(),
                   "a failed read leaves its target alone");
        FUZZ_CHECK(error.starts_with(std::string(kName) + ":") && error.size() > kName.size() + 2,
                   "an error names the file and says what is wrong");
        return 0;
    }
    CheckBounds(r);
    Play(r);

    const std::string written = WriteReplay(r);
    Replay again;
    std::string againError;
    FUZZ_CHECK(ParseReplay(written, kName, again, againError), againError.c_str());
    FUZZ_CHECK(again.events == r.events, "the same events");
    FUZZ_CHECK(again.frames == r.frames && again.start.seed == r.start.seed && again.start.dt == r.start.dt &&
                   again.start.bots == r.start.bots && again.start.prefs.size() == r.start.prefs.size(),
               "the same start");
    FUZZ_CHECK(WriteReplay(again) == written, "written out again, the same text");
    return 0;
}
