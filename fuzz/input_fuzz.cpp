// Arbitrary text as a scripted-input file. The parser either names a line that holds something, and
// leaves the caller's events alone, or gives events that obey the format's rules and that survive being
// written out again and read back.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_script.h"
#include "engine/core/input.h"
#include "fuzz_check.h"

namespace {

using engine::PointerPhase;
using game::app::ParseInputScript;
using game::app::ScreenCoord;
using game::app::ScriptEvent;

constexpr std::string_view kName = "in.txt";

// Lines as the format counts them: split at '\n', comment and a trailing '\r' dropped.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        line = line.substr(0, line.find('#'));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

bool Blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Names of every key the format knows, by code, from the parser's own lookup.
const std::map<int, std::string>& KeyNames() {
    static const std::map<int, std::string> names = [] {
        std::map<int, std::string> m;
        std::vector<std::string> all = {"escape", "return", "space", "tab",  "backspace", "left",
                                        "right",  "up",     "down",  "f11",  "lalt",      "ralt",
                                        "lshift", "rshift", "lctrl", "rctrl"};
        for (char c = '0'; c <= '9'; ++c) all.push_back(std::string("kp") + c);
        for (char c = 'a'; c <= 'z'; ++c) all.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) all.emplace_back(1, c);
        for (const auto& n : all) {
            const int code = game::app::KeyFromName(n);
            FUZZ_CHECK(code >= 0, "a documented key name is known");
            m.emplace(code, n);
        }
        return m;
    }();
    return names;
}

std::string Number(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Coord(const ScreenCoord& c) {
    const char* unit = c.unit == ScreenCoord::Unit::Width    ? "w"
                       : c.unit == ScreenCoord::Unit::Height ? "h"
                                                             : "";
    return Number(c.value) + unit;
}

const std::map<int, std::string>& PadButtonNames() {
    static const std::map<int, std::string> names = [] {
        std::map<int, std::string> m;
        for (const char* n : {"a", "b", "x", "y", "back", "start", "up", "down", "left", "right"}) {
            const int code = game::app::PadButtonFromName(n);
            FUZZ_CHECK(code >= 0, "a documented pad button is known");
            m.emplace(code, n);
        }
        return m;
    }();
    return names;
}

// The events of one source line written back as that line.
std::string Render(const std::vector<const ScriptEvent*>& fromLine) {
    const ScriptEvent& e = *fromLine.front();
    std::string out = std::to_string(e.frame) + " ";
    if (e.kind == ScriptEvent::Kind::Pad) {
        using A = ScriptEvent::PadAction;
        out += "pad " + std::to_string(e.pad) + " ";
        switch (e.padAction) {
            case A::Attach:
                return out + "attach\n";
            case A::Detach:
                return out + "detach\n";
            case A::Press:
            case A::Release: {
                const auto name = PadButtonNames().find(e.button);
                FUZZ_CHECK(name != PadButtonNames().end(), "a pad event holds a button the format can name");
                return out + (e.padAction == A::Press ? "press " : "release ") + name->second + "\n";
            }
            case A::Stick:
                return out + "stick " + Number(e.stick.x) + " " + Number(e.stick.y) + "\n";
        }
    }
    if (e.kind == ScriptEvent::Kind::Key) {
        const auto name = KeyNames().find(e.key);
        FUZZ_CHECK(name != KeyNames().end(), "a key event holds a key the format can name");
        if (fromLine.size() == 2) return out + "tap " + name->second + "\n";
        return out + "key " + name->second + (e.down ? " down\n" : " up\n");
    }
    const std::string id = std::to_string(e.pointerId);
    switch (e.phase) {
        case PointerPhase::Down:
            return out + "down " + id + " " + Coord(e.x) + " " + Coord(e.y) + "\n";
        case PointerPhase::Move:
            return out + "move " + id + " " + Coord(e.x) + " " + Coord(e.y) + "\n";
        case PointerPhase::Up:
            return out + "up " + id + " " + Coord(e.x) + " " + Coord(e.y) + "\n";
        case PointerPhase::Cancel:
            return out + "cancel " + id + "\n";
    }
    return out;
}

bool SameCoord(const ScreenCoord& a, const ScreenCoord& b) {
    return a.unit == b.unit && a.value == b.value && std::signbit(a.value) == std::signbit(b.value);
}

bool SameEvent(const ScriptEvent& a, const ScriptEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.phase == b.phase && a.pointerId == b.pointerId &&
           SameCoord(a.x, b.x) && SameCoord(a.y, b.y) && a.key == b.key && a.down == b.down &&
           a.pad == b.pad && a.padAction == b.padAction && a.button == b.button && a.stick.x == b.stick.x &&
           a.stick.y == b.stick.y && std::signbit(a.stick.x) == std::signbit(b.stick.x) &&
           std::signbit(a.stick.y) == std::signbit(b.stick.y);
}

void CheckFailure(std::string_view error, const std::vector<std::string_view>& lines) {
    const std::string prefix = std::string(kName) + ":";
    FUZZ_CHECK(error.starts_with(prefix), "an error starts with the file's name");
    std::string_view rest = error.substr(prefix.size());
    int line = 0;
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), line);
    FUZZ_CHECK(r.ec == std::errc() && r.ptr != rest.data(), "an error names a line");
    rest.remove_prefix(static_cast<size_t>(r.ptr - rest.data()));
    FUZZ_CHECK(rest.starts_with(": ") && rest.size() > 2, "an error says what is wrong");
    FUZZ_CHECK(line >= 1 && line <= static_cast<int>(lines.size()), "the line named is in the file");
    FUZZ_CHECK(!Blank(lines[static_cast<size_t>(line - 1)]), "a blank line or comment is never at fault");
}

void CheckEvents(const std::vector<ScriptEvent>& events, const std::vector<std::string_view>& lines) {
    std::map<int, bool> down;
    std::map<int, bool> attached;
    for (size_t n = 0; n < events.size(); ++n) {
        const ScriptEvent& e = events[n];
        FUZZ_CHECK(e.line >= 1 && e.line <= static_cast<int>(lines.size()), "an event comes from a line");
        FUZZ_CHECK(!Blank(lines[static_cast<size_t>(e.line - 1)]), "an event comes from a line with text");
        if (n > 0) {
            const ScriptEvent& prev = events[n - 1];
            FUZZ_CHECK(prev.frame <= e.frame, "events come in frame order");
            if (prev.frame == e.frame) FUZZ_CHECK(prev.line <= e.line, "file order within a frame");
        }
        if (e.kind == ScriptEvent::Kind::Key) {
            FUZZ_CHECK(KeyNames().count(e.key) == 1, "a key the format can name");
            continue;
        }
        if (e.kind == ScriptEvent::Kind::Pad) {
            using A = ScriptEvent::PadAction;
            FUZZ_CHECK(e.pad >= 1 && e.pad <= game::app::kMaxScriptPads, "pad number in range");
            if (e.padAction == A::Press || e.padAction == A::Release)
                FUZZ_CHECK(PadButtonNames().count(e.button) == 1, "a button the format can name");
            if (e.padAction == A::Stick)
                FUZZ_CHECK(std::isfinite(e.stick.x) && std::isfinite(e.stick.y) &&
                               std::fabs(e.stick.x) <= 1 && std::fabs(e.stick.y) <= 1,
                           "a stick position in range");
            bool& on = attached[e.pad];
            if (e.padAction == A::Attach) {
                FUZZ_CHECK(!on, "no second attach");
                on = true;
            } else {
                FUZZ_CHECK(on, "nothing happens to a pad that is not attached");
                if (e.padAction == A::Detach) on = false;
            }
            continue;
        }
        FUZZ_CHECK(e.pointerId >= 0 && e.pointerId <= game::app::kMaxPointerId, "pointer id in range");
        FUZZ_CHECK(e.frame <= game::app::kMaxScriptFrame, "a pointer event's frame is in range");
        if (e.phase != PointerPhase::Cancel) {
            for (const ScreenCoord* c : {&e.x, &e.y}) {
                const float limit = c->unit == ScreenCoord::Unit::Pixels ? 100000.f : 100.f;
                FUZZ_CHECK(std::isfinite(c->value) && std::fabs(c->value) <= limit, "a position in range");
            }
            FUZZ_CHECK(e.x.unit != ScreenCoord::Unit::Height && e.y.unit != ScreenCoord::Unit::Width,
                       "x is never a height fraction, y never a width one");
        }
        bool& isDown = down[e.pointerId];
        if (e.phase == PointerPhase::Down) {
            FUZZ_CHECK(!isDown, "no second down");
            isDown = true;
        } else {
            FUZZ_CHECK(isDown, "no move, up or cancel without a down");
            if (e.phase != PointerPhase::Move) isDown = false;
        }
    }
}

// Injection frame by frame: each frame's pointer events arrive once, a cancel where the pointer was.
void CheckInjection(const std::vector<ScriptEvent>& events) {
    game::app::ScriptedInput scripted(events);
    engine::Input input;
    std::map<int, engine::Vec2> last;
    for (size_t n = 0; n < events.size();) {
        const uint64_t frame = events[n].frame;
        scripted.Inject(input, frame, 1280, 720);
        size_t pointers = 0;
        for (; n < events.size() && events[n].frame == frame; ++n) {
            const ScriptEvent& e = events[n];
            if (e.kind != ScriptEvent::Kind::Pointer) continue;
            FUZZ_CHECK(pointers < input.pendingPointers().size(), "every pointer event is queued");
            const auto& raw = input.pendingPointers()[pointers++];
            FUZZ_CHECK(raw.pointerId == e.pointerId && raw.phase == e.phase, "queued as written");
            const engine::Vec2 at = e.phase == PointerPhase::Cancel
                                        ? last[e.pointerId]
                                        : engine::Vec2{e.x.Resolve(1280, 720), e.y.Resolve(1280, 720)};
            FUZZ_CHECK(raw.position.x == at.x && raw.position.y == at.y, "queued where it happened");
            last[e.pointerId] = at;
        }
        FUZZ_CHECK(pointers == input.pendingPointers().size(), "nothing queued twice or early");
        input.EndFrame();
        input.ClearPointers();
    }
    FUZZ_CHECK(scripted.done(), "every event was sent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = Lines(text);

    ScriptEvent mark;
    mark.frame = 7;
    mark.key = 42;
    std::vector<ScriptEvent> events{mark};
    std::string error;
    if (!ParseInputScript(text, kName, events, error)) {
        FUZZ_CHECK(events.size() == 1 && SameEvent(events[0], mark), "a failed parse leaves events alone");
        CheckFailure(error, lines);
        return 0;
    }
    CheckEvents(events, lines);
    CheckInjection(events);

    // Written out line by line in file order, the script must parse to the same events.
    std::map<int, std::vector<const ScriptEvent*>> byLine;
    for (const auto& e : events) byLine[e.line].push_back(&e);
    std::string canonical;
    for (const auto& [line, fromLine] : byLine) {
        FUZZ_CHECK(fromLine.size() <= 2, "a line gives one event, or two for a tap");
        canonical += Render(fromLine);
    }
    std::vector<ScriptEvent> again;
    std::string againError;
    FUZZ_CHECK(ParseInputScript(canonical, kName, again, againError), againError.c_str());
    FUZZ_CHECK(again.size() == events.size(), "the same number of events");
    for (size_t n = 0; n < events.size(); ++n)
        FUZZ_CHECK(SameEvent(again[n], events[n]), "the same events in the same order");
    return 0;
}
