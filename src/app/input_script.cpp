#include "app/input_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "app/numbers.h"
#include "engine/core/log.h"
#include "engine/io/read_file.h"
#include "engine/platform/platform.h"

namespace game::app {
namespace {

// Far beyond any screen, but small enough that nothing overflows on the way.
constexpr float kMaxPixels = 100000.f;
constexpr float kMaxFraction = 100.f;
// A script is a few hundred lines; anything this big is a wrong path.
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey kNamedKeys[] = {
    {"escape", engine::Key::Escape},       {"back", engine::Key::Escape},
    {"return", engine::Key::Return},       {"enter", engine::Key::Return},
    {"space", engine::Key::Space},         {"tab", engine::Key::Tab},
    {"backspace", engine::Key::Backspace}, {"left", engine::Key::Left},
    {"right", engine::Key::Right},         {"up", engine::Key::Up},
    {"down", engine::Key::Down},           {"f11", engine::Key::F11},
    {"lalt", engine::Key::LeftAlt},        {"ralt", engine::Key::RightAlt},
    {"lshift", engine::Key::LeftShift},    {"rshift", engine::Key::RightShift},
    {"lctrl", engine::Key::LeftCtrl},      {"rctrl", engine::Key::RightCtrl},
};

struct NamedButton {
    const char* name;
    int code;
};
constexpr NamedButton kPadButtons[] = {
    {"a", engine::PadButton::A},       {"b", engine::PadButton::B},
    {"x", engine::PadButton::X},       {"y", engine::PadButton::Y},
    {"back", engine::PadButton::Back}, {"start", engine::PadButton::Start},
    {"up", engine::PadButton::Up},     {"down", engine::PadButton::Down},
    {"left", engine::PadButton::Left}, {"right", engine::PadButton::Right},
};

std::string Quote(std::string_view s) {
    constexpr size_t kShown = 40;
    std::string q(s.substr(0, kShown));
    if (s.size() > kShown) q += "...";
    return "\"" + q + "\"";
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The bounds a coordinate must keep, as its messages state them.
std::string Limits() {
    const std::string px = std::to_string(static_cast<long>(kMaxPixels)),
                      fr = std::to_string(static_cast<long>(kMaxFraction));
    return "-" + px + " to " + px + " pixels or -" + fr + " to " + fr + " screens";
}

bool ParseCoord(std::string_view text, char fractionOf, ScreenCoord& out) {
    ScreenCoord c;
    std::string_view number = text;
    if (!text.empty() && text.back() == fractionOf) {
        number.remove_suffix(1);
        c.unit = fractionOf == 'w' ? ScreenCoord::Unit::Width : ScreenCoord::Unit::Height;
    }
    if (!ParseReal(number, c.value)) return false;
    const float limit = c.unit == ScreenCoord::Unit::Pixels ? kMaxPixels : kMaxFraction;
    if (std::fabs(c.value) > limit) return false;
    out = c;
    return true;
}

// One line's events (a tap is two), or an error message without the line prefix.
bool ParseLine(std::string_view line, int lineNo, std::vector<ScriptEvent>& out, std::string& error) {
    const auto t = Tokens(line);
    if (t.empty()) return true;

    ScriptEvent e;
    e.line = lineNo;
    long long frame = 0;
    if (t[0][0] == '+' || t[0][0] == '-' || !ParseInteger(t[0], 0, kMaxScriptFrame, frame)) {
        error = "expected a frame number from 0 to " + std::to_string(kMaxScriptFrame) + " first, got " +
                Quote(t[0]);
        return false;
    }
    e.frame = static_cast<uint64_t>(frame);
    if (t.size() < 2) {
        error = "expected an event after the frame number";
        return false;
    }

    const std::string_view verb = t[1];
    auto arity = [&](size_t n, const std::string& usage) {
        if (t.size() == n) return true;
        error = Quote(verb) + " takes " + usage + " (" + std::to_string(t.size() - 2) + " given)";
        return false;
    };
    auto pointerId = [&](std::string_view s) {
        long long id = 0;
        if (s[0] != '+' && s[0] != '-' && ParseInteger(s, 0, kMaxPointerId, id)) {
            e.pointerId = static_cast<int>(id);
            return true;
        }
        error = "expected a pointer id from 0 to " + std::to_string(kMaxPointerId) + ", got " + Quote(s);
        return false;
    };
    auto position = [&](std::string_view xs, std::string_view ys) {
        if (!ParseCoord(xs, 'w', e.x)) {
            error = "expected x in pixels (640) or as a fraction of the width (0.5w), within " + Limits() +
                    ", got " + Quote(xs);
            return false;
        }
        if (!ParseCoord(ys, 'h', e.y)) {
            error = "expected y in pixels (360) or as a fraction of the height (0.5h), within " + Limits() +
                    ", got " + Quote(ys);
            return false;
        }
        return true;
    };
    auto keyName = [&](std::string_view s) {
        e.key = KeyFromName(s);
        if (e.key >= 0) return true;
        error =
            "unknown key " + Quote(s) +
            " (keys: a-z, 0-9, escape, back, return, enter, space, tab, backspace, left, right, up, down, "
            "f11, lalt, ralt, lshift, rshift, lctrl, rctrl, kp0-kp9)";
        return false;
    };
    // "at PLACE": the key a US keyboard has at PLACE types NAME here (another layout's key).
    auto keyPlace = [&](std::string_view word, std::string_view place) {
        if (word != "at") {
            error = "expected \"at\" and the key's place after the key name, got " + Quote(word);
            return false;
        }
        const int symbol = e.key;
        if (!keyName(place)) return false;
        e.at = e.key;
        e.key = symbol;
        return true;
    };

    using engine::PointerPhase;
    if (verb == "down" || verb == "move" || verb == "up") {
        if (!arity(5, "a pointer id and a position: FRAME " + std::string(verb) + " ID X Y")) return false;
        if (!pointerId(t[2]) || !position(t[3], t[4])) return false;
        e.phase = verb == "down"   ? PointerPhase::Down
                  : verb == "move" ? PointerPhase::Move
                                   : PointerPhase::Up;
        out.push_back(e);
    } else if (verb == "cancel") {
        if (!arity(3, "a pointer id: FRAME cancel ID") || !pointerId(t[2])) return false;
        e.phase = PointerPhase::Cancel;
        out.push_back(e);
    } else if (verb == "key") {
        const std::string usage = "a key name and down or up: FRAME key NAME [at PLACE] down|up";
        if (t.size() != 4 && !arity(6, usage)) return false;
        if (!keyName(t[2]) || (t.size() == 6 && !keyPlace(t[3], t[4]))) return false;
        const std::string_view state = t.back();
        if (state != "down" && state != "up") {
            error = "expected down or up after the key, got " + Quote(state);
            return false;
        }
        e.kind = ScriptEvent::Kind::Key;
        e.down = state == "down";
        out.push_back(e);
    } else if (verb == "tap") {
        if (t.size() != 3 && !arity(5, "a key name: FRAME tap NAME [at PLACE]")) return false;
        if (!keyName(t[2]) || (t.size() == 5 && !keyPlace(t[3], t[4]))) return false;
        e.kind = ScriptEvent::Kind::Key;
        e.down = true;
        out.push_back(e);
        e.frame += 1;
        e.down = false;
        out.push_back(e);
    } else if (verb == "pad") {
        if (t.size() < 4) {
            error =
                "\"pad\" takes a pad number and an action: FRAME pad N attach|detach|press B|release B|stick "
                "X Y";
            return false;
        }
        long long n = 0;
        if (t[2][0] == '+' || t[2][0] == '-' || !ParseInteger(t[2], 1, kMaxScriptPads, n)) {
            error =
                "expected a pad number from 1 to " + std::to_string(kMaxScriptPads) + ", got " + Quote(t[2]);
            return false;
        }
        e.kind = ScriptEvent::Kind::Pad;
        e.pad = static_cast<int>(n);
        const std::string_view action = t[3];
        using A = ScriptEvent::PadAction;
        if (action == "attach" || action == "detach") {
            if (t.size() != 4) {
                error = Quote(action) + " takes nothing more: FRAME pad N " + std::string(action);
                return false;
            }
            e.padAction = action == "attach" ? A::Attach : A::Detach;
        } else if (action == "press" || action == "release") {
            if (t.size() != 5) {
                error = Quote(action) + " takes a button: FRAME pad N " + std::string(action) + " BUTTON";
                return false;
            }
            e.button = PadButtonFromName(t[4]);
            if (e.button < 0) {
                error = "unknown pad button " + Quote(t[4]) +
                        " (buttons: a, b, x, y, back, start, up, down, left, right)";
                return false;
            }
            e.padAction = action == "press" ? A::Press : A::Release;
        } else if (action == "stick") {
            if (t.size() != 6) {
                error = "\"stick\" takes x and y from -1 to 1: FRAME pad N stick X Y";
                return false;
            }
            float x = 0, y = 0;
            if (!ParseReal(t[4], x) || !ParseReal(t[5], y) || std::fabs(x) > 1 || std::fabs(y) > 1) {
                error = "expected a stick position with x and y from -1 to 1 (y up), got " + Quote(t[4]) +
                        " " + Quote(t[5]);
                return false;
            }
            e.padAction = A::Stick;
            e.stick = {x, y};
        } else {
            error =
                "unknown pad action " + Quote(action) + " (expected attach, detach, press, release or stick)";
            return false;
        }
        out.push_back(e);
    } else {
        error = "unknown event " + Quote(verb) + " (expected down, move, up, cancel, key, tap or pad)";
        return false;
    }
    return true;
}

// Pads too: attached before anything else, and not attached twice.
bool CheckPadOrder(const std::vector<ScriptEvent>& events, int& badLine, std::string& error) {
    std::set<int> attached;
    for (const auto& e : events) {
        if (e.kind != ScriptEvent::Kind::Pad) continue;
        const std::string id = "pad " + std::to_string(e.pad);
        const bool on = attached.count(e.pad) > 0;
        if (e.padAction == ScriptEvent::PadAction::Attach) {
            if (on) {
                error =
                    id + " is attached at frame " + std::to_string(e.frame) + " while it is already attached";
                badLine = e.line;
                return false;
            }
            attached.insert(e.pad);
        } else if (!on) {
            error = id + " is not attached at frame " + std::to_string(e.frame);
            badLine = e.line;
            return false;
        } else if (e.padAction == ScriptEvent::PadAction::Detach) {
            attached.erase(e.pad);
        }
    }
    return true;
}

// Pointer events must make sense in frame order: no move, up or cancel without a down, no second down.
bool CheckPointerOrder(const std::vector<ScriptEvent>& events, int& badLine, std::string& error) {
    std::set<int> down;
    for (const auto& e : events) {
        if (e.kind != ScriptEvent::Kind::Pointer) continue;
        const bool isDown = down.count(e.pointerId) > 0;
        const std::string id = "pointer " + std::to_string(e.pointerId);
        if (e.phase == engine::PointerPhase::Down) {
            if (isDown) {
                error = id + " goes down at frame " + std::to_string(e.frame) + " while it is already down";
                badLine = e.line;
                return false;
            }
            down.insert(e.pointerId);
        } else if (!isDown) {
            error = id + " is not down at frame " + std::to_string(e.frame);
            badLine = e.line;
            return false;
        } else if (e.phase != engine::PointerPhase::Move) {
            down.erase(e.pointerId);
        }
    }
    return true;
}

}  // namespace

float ScreenCoord::Resolve(int screenW, int screenH) const {
    switch (unit) {
        case Unit::Width:
            return value * static_cast<float>(screenW);
        case Unit::Height:
            return value * static_cast<float>(screenH);
        case Unit::Pixels:
            break;
    }
    return value;
}

int KeyFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.size() == 1 && ((lower[0] >= 'a' && lower[0] <= 'z') || (lower[0] >= '0' && lower[0] <= '9')))
        return lower[0];
    if (lower.size() == 3 && lower.starts_with("kp") && lower[2] >= '0' && lower[2] <= '9')
        return engine::Key::Keypad0 + (lower[2] - '0');
    for (const auto& k : kNamedKeys)
        if (lower == k.name) return k.code;
    return -1;
}

int PadButtonFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const auto& b : kPadButtons)
        if (lower == b.name) return b.code;
    return -1;
}

bool ParseInputScript(std::string_view text, std::string_view name, std::vector<ScriptEvent>& events,
                      std::string& error) {
    std::vector<ScriptEvent> out;
    int lineNo = 0;
    auto fail = [&](int line, const std::string& message) {
        error = std::string(name) + ":" + std::to_string(line) + ": " + message;
        return false;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return fail(lineNo, "control character in the line");
        std::string message;
        if (!ParseLine(line, lineNo, out, message)) return fail(lineNo, message);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    int badLine = 0;
    std::string message;
    if (!CheckPointerOrder(out, badLine, message)) return fail(badLine, message);
    if (!CheckPadOrder(out, badLine, message)) return fail(badLine, message);
    events = std::move(out);
    return true;
}

bool LoadInputScript(const std::filesystem::path& file, std::vector<ScriptEvent>& events,
                     std::string& error) {
    const std::string name = engine::Shortened(file.string());
    std::string data;
    const engine::io::ReadResult read = engine::io::ReadRegularFile(file, kMaxScriptBytes, data);
    if (!read.ok()) {
        switch (read.status) {
            case engine::io::ReadStatus::TooLarge:
                error = name + ": too large for an input script (at most " +
                        std::to_string(kMaxScriptBytes >> 20) + " MiB)";
                break;
            case engine::io::ReadStatus::Failed:
                error = name + ": could not be read";
                break;
            default:
                error = name + ": not a readable file";
                break;
        }
        return false;
    }
    return ParseInputScript(data, name, events, error);
}

ScriptedInput::ScriptedInput(std::vector<ScriptEvent> events) {
    for (auto& e : events) (e.kind == ScriptEvent::Kind::Pad ? pads_ : events_).push_back(std::move(e));
}

void ScriptedInput::InjectPads(engine::Platform& platform, uint64_t frame, engine::Log& log) {
    for (; nextPad_ < pads_.size() && pads_[nextPad_].frame <= frame; ++nextPad_) {
        const ScriptEvent& e = pads_[nextPad_];
        using A = ScriptEvent::PadAction;
        if (e.padAction == A::Attach) {
            const int handle = platform.AttachVirtualPad();
            if (handle >= 0) {
                padHandles_[e.pad] = handle;
            } else if (!padWarned_) {
                padWarned_ = true;
                log.Warning("--input: this platform cannot make pads; the script's pad lines do nothing");
            }
            continue;
        }
        auto it = padHandles_.find(e.pad);
        if (it == padHandles_.end()) continue;
        switch (e.padAction) {
            case A::Detach:
                platform.DetachVirtualPad(it->second);
                padHandles_.erase(it);
                break;
            case A::Press:
            case A::Release:
                platform.SetVirtualPadButton(it->second, e.button, e.padAction == A::Press);
                break;
            case A::Stick:
                platform.SetVirtualPadStick(it->second, e.stick);
                break;
            case A::Attach:
                break;
        }
    }
}

void ScriptedInput::Inject(engine::Input& input, uint64_t frame, int screenW, int screenH) {
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const ScriptEvent& e = events_[next_];
        if (e.kind == ScriptEvent::Kind::Key) {
            if (e.at >= 0)
                input.SetKey(e.key, e.at, e.down);
            else
                input.SetKey(e.key, e.down);
            continue;
        }
        engine::Vec2 p;
        if (e.phase == engine::PointerPhase::Cancel) {
            p = lastPosition_[e.pointerId];
        } else {
            p = {e.x.Resolve(screenW, screenH), e.y.Resolve(screenW, screenH)};
        }
        if (e.phase == engine::PointerPhase::Up || e.phase == engine::PointerPhase::Cancel)
            lastPosition_.erase(e.pointerId);
        else
            lastPosition_[e.pointerId] = p;
        input.QueuePointer(e.pointerId, e.phase, p);
    }
}

}  // namespace game::app
