/*
 * Turns a run of the game into text and back, and captures and replays the outside events that
 * drove it. Recorder collects events frame by frame into a Replay. WriteReplay prints that as a
 * fixed header, the settings, a frame count and one line per event, and ParseReplay reads the same
 * layout back under strict bounds. ReplayFeed then hands the events to the engine before the
 * frames they belong to. Writer and parser share words, letters and order, so a change on one side
 * needs the same change on the other.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/numbers.h"
#include "engine/core/engine.h"
#include "engine/core/float_chars.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "scripts/match/match_facts.h"

namespace game::app {
namespace {

// Compared with the whole first line, so changing even the trailing number makes files written
// before the change unreadable.
constexpr std::string_view kMagic = "cornerclash-replay 1";
constexpr size_t kMaxKeyLength = 64;

using engine::InputEvent;
using engine::PointerPhase;
using Kind = ReplayEvent::Kind;

// Text that reads back to the same bits.
std::string Exact(float v) {
    char buf[128];
    // The text ends at r.ptr, and the string is built from that end rather than from a terminating
    // zero.
    const auto r = engine::FloatToCharsFixed(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Seventeen significant digits are enough to tell any two doubles apart, so 0.1 goes out as
// 0.10000000000000001 and comes back as the same value.
std::string Exact(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// The letters are those ParseEvent takes as verbs. Cancel leaves the switch and shares the final
// return.
char PhaseLetter(PointerPhase p) {
    switch (p) {
        case PointerPhase::Down:
            return 'd';
        case PointerPhase::Move:
            return 'm';
        case PointerPhase::Up:
            return 'u';
        case PointerPhase::Cancel:
            break;
    }
    return 'c';
}

// These words are compared literally by the "ads" line in ParseReplay.
const char* AdsName(AdChoice a) {
    switch (a) {
        case AdChoice::Test:
            return "test";
        case AdChoice::Off:
            return "off";
        case AdChoice::Platform:
            break;
    }
    return "platform";
}

// The cast keeps bytes from 0x80 up, such as those of UTF-8 text, from looking negative and so
// below 0x20 where char is signed. A tab does count as a control character.
bool Control(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// A leading plus is turned away here, before the number parser sees it, and so is an empty word.
bool Whole(std::string_view s, long long min, long long max, long long& out) {
    return !s.empty() && s[0] != '+' && ParseInteger(s, min, max, out);
}

// Parses into a wider local first, so out changes only on success. The cast loses nothing because
// min and max are themselves ints.
bool Int(std::string_view s, int min, int max, int& out) {
    long long v = 0;
    if (!Whole(s, min, max, v)) return false;
    out = static_cast<int>(v);
    return true;
}

bool Flag(std::string_view s, bool& out) {
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
}

// Bounds both pointer positions and stick axes. Sticks get a tighter limit on top of this one, in
// ParseEvent's position helper.
bool Coordinate(std::string_view s, float& out) {
    float v = 0;
    if (!ParseReal(s, v) || std::fabs(v) > kMaxReplayPixels) return false;
    out = v;
    return true;
}

// The cast matters: isalnum is undefined for negative values other than EOF, and a plain char can
// be negative.
bool Plain(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

// Used for the scene's name in the header. Setting keys go through DecodeKey instead, which allows
// other bytes and sets no length of its own.
bool KeyName(std::string_view key) {
    return !key.empty() && key.size() <= kMaxKeyLength && std::all_of(key.begin(), key.end(), Plain);
}

// A setting's key as one word: the settings file may hold any key, spaces and all; every byte but
// the plain ones is written %XX.
std::string EncodeKey(std::string_view key) {
    // The key "a b" becomes "a%20b". The percent sign is not a plain byte either, so it is written
    // %25 and a percent in the output can only start an escape.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : key) {
        if (Plain(c)) {
            out += c;
        } else {
            // Taken as unsigned so that both halves index kHex from 0 to 15: byte 0xE9 gives 14
            // and 9, hence "%E9". A negative char would index outside the table.
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// Accepts just the spelling EncodeKey produces, so each key has one written form. Lower-case hex
// digits are refused, and key is left alone on failure.
bool DecodeKey(std::string_view word, std::string& key) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        if (Plain(word[i])) {
            out += word[i];
            continue;
        }
        // Both hex digits must lie inside the word. For "%2" the index i + 2 is 2 and the size is
        // 2, so it is refused; "%20" has size 3 and passes.
        if (word[i] != '%' || i + 2 >= word.size() || hex(word[i + 1]) < 0 || hex(word[i + 2]) < 0)
            return false;
        const char c = static_cast<char>(hex(word[i + 1]) * 16 + hex(word[i + 2]));
        if (Plain(c)) return false;  // written plain, or it would read back two ways
        out += c;
        // Skips the two digits; the loop's own increment steps past the percent sign.
        i += 2;
    }
    if (out.empty()) return false;
    key = std::move(out);
    return true;
}

// Reads one digit per slot and keeps their order: "13" gives 1 and 3, while "11", "5" and an empty
// text are refused.
bool Slots(std::string_view text, std::vector<int>& out) {
    std::vector<int> slots;
    for (char c : text) {
        const int slot = c - '0';
        if (c < '1' || c > '4' || std::find(slots.begin(), slots.end(), slot) != slots.end()) return false;
        slots.push_back(slot);
    }
    out = std::move(slots);
    return !out.empty();
}

// Reads the file's lines one at a time, counting them.
class Lines {
public:
    // Holds a view, not a copy. The text must outlive this object and every line taken from it.
    explicit Lines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        // A newline at the very end does not start another line, so "a\n" yields one line and then
        // false.
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        // A file passed through a Windows editor reads the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // When the last line has no newline this lands one past the end of the text, which the
        // check at the top of the next call still catches.
        pos_ = end + 1;
        // After a call this is the number of the line just returned, counted from 1, which is what
        // ParseReplay puts in its messages.
        ++number_;
        return true;
    }
    int number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int number_ = 0;
};

// One event line (after its frame number), or an error message.
bool ParseEvent(std::string_view line, const std::vector<std::string_view>& t, ReplayEvent& e,
                std::string& error) {
    // The caller has made sure of at least two words: t[0] is the frame number, already checked,
    // and t[1] the verb. The counts given to arity include both, so a pointer line with id, x and
    // y has 5.
    const std::string_view verb = t[1];
    auto arity = [&](size_t n, const char* usage) {
        if (t.size() == n) return true;
        error = Quote(verb) + " takes " + usage;
        return false;
    };
    auto id = [&](std::string_view s, const char* what) {
        if (Int(s, 0, INT_MAX, e.input.id)) return true;
        error =
            std::string("expected ") + what + " from 0 to " + std::to_string(INT_MAX) + ", got " + Quote(s);
        return false;
    };
    // The limit is kMaxReplayPixels for pointers and 1 for sticks. The position is stored only
    // once both numbers have passed.
    auto position = [&](std::string_view xs, std::string_view ys, float limit) {
        float x = 0, y = 0;
        if (!Coordinate(xs, x) || !Coordinate(ys, y) || std::fabs(x) > limit || std::fabs(y) > limit) {
            error = "expected two numbers within " + Exact(limit) + " either side of 0, got " + Quote(xs) +
                    " " + Quote(ys);
            return false;
        }
        e.input.at = {x, y};
        return true;
    };
    auto flag = [&](std::string_view s, bool& out) {
        if (Flag(s, out)) return true;
        error = "expected 1 (down) or 0 (up), got " + Quote(s);
        return false;
    };
    using K = InputEvent::Kind;
    // Most verbs are input events, so that is set first; size, int, sg and fs replace it in their
    // own branches.
    e.kind = Kind::Input;
    if (verb == "d" || verb == "m" || verb == "u" || verb == "c") {
        if (!arity(5, "a pointer id and a position: FRAME d|m|u|c ID X Y")) return false;
        e.input.kind = K::Pointer;
        e.input.phase = verb == "d"   ? PointerPhase::Down
                        : verb == "m" ? PointerPhase::Move
                        : verb == "u" ? PointerPhase::Up
                                      : PointerPhase::Cancel;
        return id(t[2], "a pointer id") && position(t[3], t[4], kMaxReplayPixels);
    }
    if (verb == "k") {
        if (!arity(4, "a key code and 1 or 0: FRAME k CODE 1|0")) return false;
        e.input.kind = K::Key;
        // A key by what it types, or by where it sits (Key::At).
        if (!Int(t[2], 0, 2 * engine::Key::Count - 1, e.input.id)) {
            error = "expected a key code from 0 to " + std::to_string(2 * engine::Key::Count - 1) + ", got " +
                    Quote(t[2]);
            return false;
        }
        return flag(t[3], e.input.down);
    }
    if (verb == "pc") {
        // The name is the rest of the line, spaces and all.
        if (t.size() < 3) {
            error = "\"pc\" takes a pad id and its name: FRAME pc ID NAME";
            return false;
        }
        e.input.kind = K::PadConnect;
        if (!id(t[2], "a pad id")) return false;
        // Finds where the name starts by pointer distance, which works because the words are views
        // into this same line. In "12 pc 3 My Pad" the id sits at offset 6 with length 1, so the
        // rest starts at 7, and dropping one space leaves "My Pad". Further leading spaces belong
        // to the name, and an empty name is allowed.
        const size_t at = static_cast<size_t>(t[2].data() - line.data()) + t[2].size();
        std::string_view name = line.substr(at);
        if (!name.empty()) name.remove_prefix(1);
        if (name.size() > kMaxPadName) {
            error = "a pad name is at most " + std::to_string(kMaxPadName) + " bytes";
            return false;
        }
        e.input.name = std::string(name);
        return true;
    }
    if (verb == "pd") {
        if (!arity(3, "a pad id: FRAME pd ID")) return false;
        e.input.kind = K::PadDisconnect;
        return id(t[2], "a pad id");
    }
    if (verb == "pb") {
        if (!arity(5, "a pad id, a button and 1 or 0: FRAME pb ID BUTTON 1|0")) return false;
        e.input.kind = K::PadButton;
        if (!id(t[2], "a pad id")) return false;
        if (!Int(t[3], 0, engine::PadButton::Count - 1, e.input.button)) {
            error = "expected a pad button from 0 to " + std::to_string(engine::PadButton::Count - 1) +
                    ", got " + Quote(t[3]);
            return false;
        }
        return flag(t[4], e.input.down);
    }
    if (verb == "ps") {
        if (!arity(5, "a pad id and the stick: FRAME ps ID X Y")) return false;
        e.input.kind = K::PadStick;
        // The id is checked first, so when both are wrong the message is about the id. Each stick
        // axis must lie from -1 to 1.
        return id(t[2], "a pad id") && position(t[3], t[4], 1.0f);
    }
    if (verb == "rk" || verb == "rp") {
        if (!arity(2, "nothing more")) return false;
        e.input.kind = verb == "rk" ? K::ReleaseKeys : K::ReleasePads;
        return true;
    }
    if (verb == "size") {
        if (!arity(4, "a width and a height: FRAME size W H")) return false;
        e.kind = Kind::Screen;
        if (!Int(t[2], 1, kMaxReplayScreenSide, e.width) || !Int(t[3], 1, kMaxReplayScreenSide, e.height)) {
            error = "expected a screen of 1 to " + std::to_string(kMaxReplayScreenSide) +
                    " pixels a side, got " + Quote(t[2]) + " " + Quote(t[3]);
            return false;
        }
        return true;
    }
    if (verb == "int") {
        if (!arity(2, "nothing more")) return false;
        e.kind = Kind::Interrupt;
        return true;
    }
    if (verb == "sg") {
        if (!arity(2, "nothing more")) return false;
        e.kind = Kind::Gesture;
        return true;
    }
    if (verb == "fs") {
        if (!arity(3, "1 or 0: FRAME fs 1|0")) return false;
        e.kind = Kind::Fullscreen;
        if (Flag(t[2], e.on)) return true;
        error = "expected 1 (fullscreen) or 0, got " + Quote(t[2]);
        return false;
    }
    // An unknown verb fails the whole file instead of being skipped, since a run missing one of
    // its events could play out differently.
    error = "unknown event " + Quote(verb);
    return false;
}

// The reverse of ParseEvent: every form written here has a branch there with the same verb and
// word order.
std::string Line(uint64_t frame, const ReplayEvent& e) {
    std::string s = std::to_string(frame) + " ";
    switch (e.kind) {
        case Kind::Screen:
            return s + "size " + std::to_string(e.width) + " " + std::to_string(e.height) + "\n";
        case Kind::Interrupt:
            return s + "int\n";
        case Kind::Gesture:
            return s + "sg\n";
        case Kind::Fullscreen:
            return s + "fs " + (e.on ? "1\n" : "0\n");
        case Kind::Input:
            // Input events leave this switch and are told apart by their own kind in the next one.
            break;
    }
    const InputEvent& i = e.input;
    const std::string id = std::to_string(i.id);
    switch (i.kind) {
        case InputEvent::Kind::Key:
            return s + "k " + id + (i.down ? " 1\n" : " 0\n");
        case InputEvent::Kind::Pointer:
            return s + PhaseLetter(i.phase) + " " + id + " " + Exact(i.at.x) + " " + Exact(i.at.y) + "\n";
        case InputEvent::Kind::PadConnect:
            return s + "pc " + id + " " + i.name + "\n";
        case InputEvent::Kind::PadDisconnect:
            return s + "pd " + id + "\n";
        case InputEvent::Kind::PadButton:
            return s + "pb " + id + " " + std::to_string(i.button) + (i.down ? " 1\n" : " 0\n");
        case InputEvent::Kind::PadStick:
            return s + "ps " + id + " " + Exact(i.at.x) + " " + Exact(i.at.y) + "\n";
        case InputEvent::Kind::ReleaseKeys:
            return s + "rk\n";
        case InputEvent::Kind::ReleasePads:
            return s + "rp\n";
    }
    return s + "\n";
}

// A pad's name as the file can hold it: one line, within the bound.
std::string Printable(std::string name) {
    // A newline in a name would split its event over two lines, and the parser refuses lines with
    // other control characters, so each becomes a space.
    for (char& c : name)
        if (Control(c)) c = ' ';
    // The parser refuses longer names outright, so the cut has to happen while writing. The bound
    // counts bytes, not characters.
    if (name.size() > kMaxPadName) name.resize(kMaxPadName);
    return name;
}

}  // namespace

// The header lines must come in the order ParseReplay asks for them, because it expects each one
// by name.
std::string WriteReplay(const Replay& r) {
    const ReplayStart& s = r.start;
    std::string out;
    out += std::string(kMagic) + "\n";
    out += "version " + s.version + "\n";
    // Every header line must have its exact number of values, so an empty build is written as a
    // dash and read back as empty. The bots line does the same.
    out += "build " + (s.build.empty() ? std::string("-") : s.build) + "\n";
    out += "seed " + std::to_string(s.seed) + "\n";
    out += "dt " + Exact(s.dt) + "\n";
    out += "screen " + std::to_string(s.width) + " " + std::to_string(s.height) + "\n";
    out += "scene " + s.scene + "\n";
    out += std::string("test-scenes ") + (s.testScenes ? "1" : "0") + "\n";
    std::string bots;
    // Slots are written as digits with nothing between them, so 1 and 3 become "13", the form
    // Slots reads.
    for (int b : s.bots) bots += std::to_string(b);
    out += "bots " + (bots.empty() ? std::string("-") : bots) + "\n";
    out += std::string("soak ") + (s.soak ? "1" : "0") + "\n";
    out += std::string("ads ") + AdsName(s.ads) + "\n";
    for (const PrefAssignment& p : s.prefs) {
        if (const int* i = std::get_if<int>(&p.value))
            out += "set int " + EncodeKey(p.key) + " " + std::to_string(*i) + "\n";
        else
            out += "set float " + EncodeKey(p.key) + " " + Exact(std::get<float>(p.value)) + "\n";
    }
    // Comes before the events because the parser checks each event's frame against this count.
    out += "frames " + std::to_string(r.frames) + "\n";
    out += "events\n";
    for (const ReplayEvent& e : r.events) {
        if (e.kind == Kind::Input && e.input.kind == InputEvent::Kind::PadConnect) {
            // Only pad connections need their name cleaned, so only they are copied; other events
            // are written from the original.
            ReplayEvent named = e;
            named.input.name = Printable(e.input.name);
            out += Line(e.frame, named);
        } else {
            out += Line(e.frame, e);
        }
    }
    out += "end\n";
    return out;
}

bool ParseReplay(std::string_view text, std::string_view name, Replay& out, std::string& error) {
    // Everything is built in this local and moved to the caller at the very end, so a failure
    // halfway leaves out untouched.
    Replay r;
    Lines lines(text);
    std::string_view line;
    // Returns false so that callers can report and leave in one statement. The line number is that
    // of the last line read.
    auto fail = [&](const std::string& message) {
        error = std::string(name) + ":" + std::to_string(lines.number()) + ": " + message;
        return false;
    };
    // Checked before any line is read, so the message names the file without a line number.
    if (text.size() > kMaxReplayBytes) {
        error = std::string(name) + ": too large for a replay (at most " +
                std::to_string(kMaxReplayBytes >> 20) + " MiB)";
        return false;
    }
    // The header: each line once, in this order.
    auto header = [&](std::string_view key, size_t args, std::vector<std::string_view>& t) {
        if (!lines.Next(line)) {
            error = std::string(name) + ": ends before its \"" + std::string(key) + "\" line";
            return false;
        }
        if (line.size() > kMaxReplayLine)
            return fail("a line is at most " + std::to_string(kMaxReplayLine) + " bytes");
        if (std::any_of(line.begin(), line.end(), Control)) return fail("control character in the line");
        t = Tokens(line);
        if (t.empty() || t[0] != key) return fail("expected the \"" + std::string(key) + "\" line");
        // The key itself is the first word, hence one more than the number of values.
        if (t.size() != args + 1)
            return fail("\"" + std::string(key) + "\" takes " + std::to_string(args) +
                        (args == 1 ? " value" : " values"));
        return true;
    };
    std::vector<std::string_view> t;
    if (!lines.Next(line) || line != kMagic) {
        lines = Lines(text);
        lines.Next(line);
        return fail("not a replay of this game (it starts with \"" + std::string(kMagic) + "\")");
    }
    ReplayStart& s = r.start;
    if (!header("version", 1, t)) return false;
    s.version = std::string(t[1]);
    if (!header("build", 1, t)) return false;
    s.build = t[1] == "-" ? std::string() : std::string(t[1]);
    if (!header("seed", 1, t)) return false;
    // Read into a wider type because seeds go up to 4294967295, beyond what a 32-bit int holds.
    long long seed = 0;
    if (!Whole(t[1], 0, UINT32_MAX, seed))
        return fail("expected a seed from 0 to 4294967295, got " + Quote(t[1]));
    s.seed = static_cast<uint32_t>(seed);
    if (!header("dt", 1, t)) return false;
    // Written as not-greater-than-zero so that a NaN, which fails every comparison, is refused
    // along with zero and negative values.
    if (!ParseReal(t[1], s.dt) || !(s.dt > 0) || s.dt > kMaxDt)
        return fail("expected a frame time above 0 and at most 0.25, got " + Quote(t[1]));
    if (!header("screen", 2, t)) return false;
    if (!Int(t[1], kMinScreenSide, kMaxScreenSide, s.width) ||
        !Int(t[2], kMinScreenSide, kMaxScreenSide, s.height))
        return fail("expected a screen of " + std::to_string(kMinScreenSide) + " to " +
                    std::to_string(kMaxScreenSide) + " pixels a side, got " + Quote(t[1]) + " " +
                    Quote(t[2]));
    if (!header("scene", 1, t)) return false;
    if (!KeyName(t[1])) return fail("expected a scene name, got " + Quote(t[1]));
    s.scene = std::string(t[1]);
    if (!header("test-scenes", 1, t)) return false;
    if (!Flag(t[1], s.testScenes)) return fail("expected 1 or 0, got " + Quote(t[1]));
    if (!header("bots", 1, t)) return false;
    // A dash leaves the list empty, meaning no slot is given to the bots.
    if (t[1] != "-" && !Slots(t[1], s.bots))
        return fail("expected player slots 1 to 4, each at most once, or -");
    if (!header("soak", 1, t)) return false;
    if (!Flag(t[1], s.soak)) return fail("expected 1 or 0, got " + Quote(t[1]));
    if (!header("ads", 1, t)) return false;
    if (t[1] == "platform")
        s.ads = AdChoice::Platform;
    else if (t[1] == "test")
        s.ads = AdChoice::Test;
    else if (t[1] == "off")
        s.ads = AdChoice::Off;
    else
        return fail("expected platform, test or off, got " + Quote(t[1]));

    // The settings, then the frame count.
    for (;;) {
        // The number of settings is not known ahead, so this loop reads lines itself until it
        // meets "frames".
        if (!lines.Next(line)) {
            error = std::string(name) + ": ends before its \"frames\" line";
            return false;
        }
        t = Tokens(line);
        // Leaves the loop with the words of the "frames" line still in t; the checks after the
        // loop use them.
        if (!t.empty() && t[0] == "frames") break;
        if (line.size() > kMaxReplayLine)
            return fail("a line is at most " + std::to_string(kMaxReplayLine) + " bytes");
        if (std::any_of(line.begin(), line.end(), Control)) return fail("control character in the line");
        if (t.size() != 4 || t[0] != "set" || (t[1] != "int" && t[1] != "float"))
            return fail("expected a setting (set int KEY VALUE, set float KEY VALUE) or the \"frames\" line");
        if (s.prefs.size() >= kMaxReplayPrefs)
            return fail("more than " + std::to_string(kMaxReplayPrefs) + " settings");
        PrefAssignment a;
        if (!DecodeKey(t[2], a.key))
            return fail(
                "expected a setting's key (bytes other than letters, digits, '_', '.' and '-' as %XX), got " +
                Quote(t[2]));
        // Compares decoded keys. The search is linear over the settings so far, which
        // kMaxReplayPrefs keeps short.
        if (std::any_of(s.prefs.begin(), s.prefs.end(),
                        [&](const PrefAssignment& p) { return p.key == a.key; }))
            return fail("the setting " + Quote(a.key) + " is given twice");
        if (t[1] == "int") {
            int v = 0;
            if (!Int(t[3], INT_MIN, INT_MAX, v)) return fail("expected a 32-bit integer, got " + Quote(t[3]));
            a.value = v;
        } else {
            float v = 0;
            if (!ParseReal(t[3], v)) return fail("expected a finite float, got " + Quote(t[3]));
            a.value = v;
        }
        s.prefs.push_back(std::move(a));
    }
    if (t.size() != 2) return fail("\"frames\" takes 1 value");
    long long frames = 0;
    // Zero frames is accepted, but then every event line is refused, as no frame number is below
    // zero.
    if (!Whole(t[1], 0, static_cast<long long>(kMaxFrames), frames))
        return fail("expected a frame count from 0 to " + std::to_string(kMaxFrames) + ", got " +
                    Quote(t[1]));
    r.frames = static_cast<uint64_t>(frames);
    if (!header("events", 0, t)) return false;

    bool ended = false;
    uint64_t last = 0;
    while (lines.Next(line)) {
        // Even a blank line after "end" is refused, though the newline that closes the "end" line
        // is not a line of its own.
        if (ended) return fail("nothing may follow the \"end\" line");
        if (line == "end") {
            ended = true;
            continue;
        }
        if (line.size() > kMaxReplayLine)
            return fail("a line is at most " + std::to_string(kMaxReplayLine) + " bytes");
        if (std::any_of(line.begin(), line.end(), Control)) return fail("control character in the line");
        t = Tokens(line);
        if (t.size() < 2) return fail("expected FRAME EVENT, or the \"end\" line");
        long long frame = 0;
        if (!Whole(t[0], 0, static_cast<long long>(kMaxFrames), frame))
            return fail("expected a frame number first, got " + Quote(t[0]));
        const auto f = static_cast<uint64_t>(frame);
        // Equal numbers are fine, as one frame can have several events: 5, 5, 9 passes, while 9
        // then 5 does not. ReplayFeed moves forward only and depends on this order.
        if (f < last)
            return fail("frame " + std::to_string(f) + " comes after frame " + std::to_string(last));
        // Frames count from 0, so a run of 100 frames has events up to frame 99. Recorder::Finish
        // cuts at the same point.
        if (f >= r.frames)
            return fail("frame " + std::to_string(f) + " is not played: the run had " +
                        std::to_string(r.frames) + " frames");
        last = f;
        if (r.events.size() >= kMaxReplayEvents)
            return fail("more than " + std::to_string(kMaxReplayEvents) + " events");
        ReplayEvent e;
        e.frame = f;
        std::string message;
        // ParseEvent says only what is wrong; fail adds the file and line.
        if (!ParseEvent(line, t, e, message)) return fail(message);
        r.events.push_back(std::move(e));
    }
    // The closing line is how a file cut off between two events is told from a whole one.
    if (!ended) {
        error = std::string(name) + ": ends without its \"end\" line (cut short?)";
        return false;
    }
    out = std::move(r);
    return true;
}

bool LoadReplay(const std::filesystem::path& file, Replay& out, std::string& error) {
    const std::string name = engine::Shortened(file.string());
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Settled before opening, so directories, pipes and devices are turned away without being read
    // from.
    if (ec || !std::filesystem::is_regular_file(status)) {
        error = name + ": not a readable file";
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    auto tooLarge = [&] {
        error = name + ": too large for a replay (at most " + std::to_string(kMaxReplayBytes >> 20) + " MiB)";
        return false;
    };
    if (ec) {
        error = name + ": could not be read";
        return false;
    }
    if (size > kMaxReplayBytes) return tooLarge();
    // Binary mode stops newline translation on Windows, so the bytes read can be compared with the
    // file's size.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = name + ": could not be read";
        return false;
    }
    // Read within the bound whatever the file grew to since its size was asked.
    std::string data(static_cast<size_t>(size) + 1, '\0');
    // Asks for one byte more than the size. A file of 100 bytes delivers 100 and hits its end,
    // which also sets the stream's fail bit, so only bad() counts as an error here.
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.bad()) {
        error = name + ": could not be read";
        return false;
    }
    data.resize(static_cast<size_t>(in.gcount()));
    // The extra byte arrives only if the file grew after its size was asked, and then it is
    // refused rather than parsed in part.
    if (data.size() > size) return tooLarge();
    return ParseReplay(data, name, out, error);
}

std::string ReplayRefusal(const ReplayStart& start, std::string_view version, std::string_view build) {
    // The file's words are cut short in the message, like any value shown back.
    auto shown = [](std::string_view w) {
        constexpr size_t kShown = 40;
        // A word of 41 bytes or more shows its first 40 and three dots. This affects the message
        // alone.
        return std::string(w.substr(0, kShown)) + (w.size() > kShown ? "..." : "");
    };
    auto named = [&](std::string_view v, std::string_view b) {
        return "cornerclash " + shown(v) + (b.empty() ? "" : " (build " + shown(b) + ")");
    };
    // Both words are compared in full and must match exactly, and two empty builds count as equal.
    if (start.version == version && start.build == build) return {};
    return "made by " + named(start.version, start.build) + ", and this is " + named(version, build) +
           ": a replay plays only on the build that recorded it";
}

Recorder::Recorder(engine::Engine& engine, ReplayStart start)
    : engine_(engine),
      width_(engine.screenWidth()),
      height_(engine.screenHeight()),
      interruptions_(engine.interruptions()),
      gestures_(engine.systemGestures()) {
    // The size given by the caller is replaced by the engine's own, the same values Take later
    // compares against to notice a change.
    start.width = width_;
    start.height = height_;
    replay_.start = std::move(start);
    Resume();
}

Recorder::~Recorder() {
    // The input holds a pointer to this object's journal, so it must let go before the journal is
    // destroyed. The engine therefore has to outlive the recorder.
    engine_.input().SetJournal(nullptr);
}

void Recorder::Resume() {
    engine_.input().SetJournal(&journal_);
}

void Recorder::NoteFullscreen(bool on) {
    fullscreen_.push_back(on);
}

void Recorder::Take(uint64_t frame) {
    // Stops listening first, so what the devices queue during the frame is not recorded. Resume
    // must be called after the frame, or later input is lost.
    engine_.input().SetJournal(nullptr);
    auto add = [&](ReplayEvent e) {
        e.frame = frame;
        replay_.events.push_back(std::move(e));
    };
    // Compares with the last recorded size, so several resizes between two frames become one
    // event, and a change that is undone in between leaves none.
    if (engine_.screenWidth() != width_ || engine_.screenHeight() != height_) {
        width_ = engine_.screenWidth();
        height_ = engine_.screenHeight();
        add({.kind = Kind::Screen, .width = width_, .height = height_});
    }
    // The engine only counts these, so one event is added for each step since the last call: from
    // 3 to 5 gives two. Testing for inequality also carries on past a counter that wraps to zero.
    for (; interruptions_ != engine_.interruptions(); ++interruptions_) add({.kind = Kind::Interrupt});
    for (; gestures_ != engine_.systemGestures(); ++gestures_) add({.kind = Kind::Gesture});
    for (bool on : fullscreen_) add({.kind = Kind::Fullscreen, .on = on});
    fullscreen_.clear();
    // Input goes in last, after size, interruptions, gestures and fullscreen choices, and
    // ReplayFeed applies a frame's events in this stored order.
    for (engine::InputEvent& i : journal_) add({.kind = Kind::Input, .input = std::move(i)});
    journal_.clear();
}

// Works on a copy, so it can be called while recording goes on.
Replay Recorder::Finish(uint64_t frames) const {
    Replay r = replay_;
    r.frames = frames;
    // Anything that came after the last frame was never played: it stays out.
    std::erase_if(r.events, [&](const ReplayEvent& e) { return e.frame >= frames; });
    return r;
}

void ReplayFeed::BeforeFrame(engine::Engine& engine, uint64_t frame) {
    // The position is kept between calls and only moves forward, so frames must be asked for in
    // rising order. Events of a frame that was passed over are played at the next call, since the
    // test is less-or-equal.
    for (; next_ < replay_.events.size() && replay_.events[next_].frame <= frame; ++next_) {
        const ReplayEvent& e = replay_.events[next_];
        switch (e.kind) {
            case Kind::Input:
                engine.input().Apply(e.input);
                break;
            case Kind::Screen:
                engine.SetScreenSize(e.width, e.height);
                break;
            case Kind::Interrupt:
                engine.Interrupt();
                break;
            case Kind::Gesture:
                engine.NoteSystemGesture();
                break;
            case Kind::Fullscreen:
                // Replays the player's choice by writing the stored setting, as the game's frames
                // may read it from there.
                engine.prefs().SetInt(keys::kFullscreen, e.on ? 1 : 0);
                break;
        }
    }
}

}  // namespace game::app
