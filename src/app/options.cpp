#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <ostream>
#include <set>

#include "app/numbers.h"
#include "engine/core/engine.h"
#include "scenes/scenes.h"
#include "scripts/match/match_facts.h"

#ifndef CC_VERSION
#define CC_VERSION "0.0.0"
#endif

namespace game::app {
namespace {

constexpr size_t kMaxKeyLength = 64;

bool IsKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

// A value shown back to the user, cut short so a pasted blob cannot flood the terminal.
std::string Quote(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string s(text.substr(0, kShown));
    if (text.size() > kShown) s += "...";
    return "\"" + s + "\"";
}

template <class T>
using Parser = bool (*)(std::string_view, T&, std::string&);

// A CLI11 check that runs one of our parsers and reports its message.
template <class T>
CLI::Validator Check(Parser<T> parse, std::string description) {
    return CLI::Validator(
        [parse](std::string& text) {
            T ignored{};
            std::string error;
            return parse(text, ignored, error) ? std::string() : error;
        },
        std::move(description));
}

bool ParseFrames(std::string_view text, uint64_t& frames, std::string& error) {
    long long v = 0;
    if (!ParseInteger(text, 1, static_cast<long long>(kMaxFrames), v)) {
        error = "expected a whole number of frames from 1 to " + std::to_string(kMaxFrames) + ", got " +
                Quote(text);
        return false;
    }
    frames = static_cast<uint64_t>(v);
    return true;
}

bool ParseSeed(std::string_view text, uint32_t& seed, std::string& error) {
    long long v = 0;
    if (!ParseInteger(text, 0, std::numeric_limits<uint32_t>::max(), v)) {
        error = "expected a whole number from 0 to 4294967295, got " + Quote(text);
        return false;
    }
    seed = static_cast<uint32_t>(v);
    return true;
}

bool ParseNonEmpty(std::string_view text, std::string& out, std::string& error) {
    if (text.empty()) {
        error = "must not be empty";
        return false;
    }
    out = std::string(text);
    return true;
}

bool ParseSide(std::string_view text, int& out) {
    long long v = 0;
    if (!ParseInteger(text, kMinScreenSide, kMaxScreenSide, v) || text[0] == '+' || text[0] == '-')
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !ParseSide(text.substr(0, x), w) ||
        !ParseSide(text.substr(x + 1), h)) {
        error = "expected WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinScreenSide) + " to " +
                std::to_string(kMaxScreenSide) + " (for example 1280x720), got " + Quote(text);
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool ParseDt(std::string_view text, double& dt, std::string& error) {
    double v = 0;
    // A fraction as the help shows it ("1/60"), or a plain number.
    const size_t slash = text.find('/');
    bool ok = false;
    if (slash == std::string_view::npos) {
        ok = ParseReal(text, v);
    } else {
        double num = 0, den = 0;
        ok = ParseReal(text.substr(0, slash), num) && ParseReal(text.substr(slash + 1), den) && den > 0;
        if (ok) v = num / den;
    }
    if (!ok || !(v > 0) || v > kMaxDt) {
        error =
            "expected a frame time in seconds, above 0 and at most 0.25 (for example 1/60 or 0.0166667), "
            "got " +
            Quote(text);
        return false;
    }
    dt = v;
    return true;
}

bool ParseLogLevel(std::string_view text, engine::LogLevel& level, std::string& error) {
    const auto parsed = engine::ParseLogLevel(text);
    if (!parsed) {
        error = "expected debug, info, warning or error, got " + Quote(text);
        return false;
    }
    level = *parsed;
    return true;
}

bool ParseBotSlots(std::string_view text, std::vector<int>& slots, std::string& error) {
    std::vector<int> out;
    bool ok = !text.empty() && text.size() <= 4;
    for (size_t i = 0; ok && i < text.size(); ++i) {
        const char c = text[i];
        const int slot = c - '0';
        ok = c >= '1' && c <= '4' && std::find(out.begin(), out.end(), slot) == out.end();
        out.push_back(slot);
    }
    if (!ok) {
        error = "expected player slots as digits 1 to 4, each at most once (for example 1234 or 24), got " +
                Quote(text);
        return false;
    }
    slots = std::move(out);
    return true;
}

bool ParseAdChoice(std::string_view text, AdChoice& choice, std::string& error) {
    if (text == "test") {
        choice = AdChoice::Test;
    } else if (text == "off") {
        choice = AdChoice::Off;
    } else {
        error = "expected test (the local test card) or off, got " + Quote(text);
        return false;
    }
    return true;
}

bool ParseAdGameId(std::string_view text, std::string& id, std::string& error) {
    const bool ok = text.size() == 7 &&
                    std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!ok) {
        // The value itself is never repeated: it may be a near miss of the real identifier.
        error = "expected exactly 7 digits";
        return false;
    }
    id = std::string(text);
    return true;
}

bool ParseScreenshot(std::string_view text, ScreenshotRequest& out, std::string& error) {
    const size_t colon = text.find(':');
    long long frame = 0;
    if (colon == std::string_view::npos || colon == 0 ||
        !ParseInteger(text.substr(0, colon), 0, static_cast<long long>(kMaxFrames) - 1, frame) ||
        text[0] == '+' || text[0] == '-') {
        error = "expected FRAME:FILE with FRAME a whole number from 0 to " + std::to_string(kMaxFrames - 1) +
                " (for example 30:shot.png), got " + Quote(text);
        return false;
    }
    const std::filesystem::path file(std::string(text.substr(colon + 1)));
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (file.filename().empty() || ext != ".png") {
        error = "the screenshot file must be a .png file name, got " + Quote(text.substr(colon + 1));
        return false;
    }
    out.frame = static_cast<uint64_t>(frame);
    out.file = file;
    return true;
}

bool ParsePrefAssignment(std::string_view text, PrefAssignment& out, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        error = "expected KEY=VALUE, got " + Quote(text);
        return false;
    }
    const std::string_view key = text.substr(0, eq), value = text.substr(eq + 1);
    if (key.empty() || key.size() > kMaxKeyLength || !std::all_of(key.begin(), key.end(), IsKeyChar)) {
        error = "the key must be 1 to " + std::to_string(kMaxKeyLength) +
                " letters, digits, '_', '.' or '-', got " + Quote(key);
        return false;
    }
    switch (ClassifyNumber(value)) {
        case NumberForm::Integer: {
            long long v = 0;
            if (!ParseInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) {
                error = "the integer " + Quote(value) + " for " + Quote(key) + " does not fit in 32 bits";
                return false;
            }
            out = {std::string(key), static_cast<int>(v)};
            return true;
        }
        case NumberForm::Decimal: {
            float v = 0;
            if (!ParseReal(value, v)) {
                error = "the float " + Quote(value) + " for " + Quote(key) + " is out of range";
                return false;
            }
            out = {std::string(key), v};
            return true;
        }
        case NumberForm::Invalid:
            break;
    }
    error =
        "the value for " + Quote(key) + " must be an integer (1) or a float (1.0, 1e0), got " + Quote(value);
    return false;
}

std::string PrefTypeProblem(const PrefAssignment& a) {
    const auto wanted = keys::TypeOf(a.key);
    const engine::PrefType given =
        std::holds_alternative<int>(a.value) ? engine::PrefType::Int : engine::PrefType::Float;
    if (!wanted) return {};
    if (*wanted == given) {
        const keys::Known* k = keys::Find(a.key);
        const int* i = std::get_if<int>(&a.value);
        if (!k || !i || engine::IntIn(*i, k->lo, k->hi)) return {};
        return Quote(a.key) + " holds " + std::to_string(k->lo) + " to " + std::to_string(k->hi) + " (" +
               k->meaning + "), got " + std::to_string(*i) + "; not stored";
    }
    std::string hint;
    if (const int* i = std::get_if<int>(&a.value)) hint = "; write " + std::to_string(*i) + ".0";
    return Quote(a.key) + " holds " + (*wanted == engine::PrefType::Int ? "an integer" : "a float") +
           ", not " + (given == engine::PrefType::Int ? "an integer" : "a float") + hint + "; not stored";
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"Corner Clash: a party game for up to four players on one shared screen.", "cornerclash"};
    app.set_version_flag("--version", std::string("cornerclash ") + CC_VERSION);
    app.get_formatter()->column_width(28);

    std::string window, dt, frames, seed, bots, adChoice, adGameId, prefsDir, inputFile, stateFile, logLevel;
    bool noAds = false;
    std::vector<std::string> sets, screenshots;

    auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
        return text;
    };
    app.add_option("--scene", options.scene,
                   "Scene to open: " + list(GameSceneNames()) + "\n(with --test-scenes also " +
                       list(TestSceneNames()) + ")")
        ->type_name("NAME")
        ->capture_default_str()
        ->check(Check<std::string>(ParseNonEmpty, ""));
    auto* fullscreen =
        app.add_flag("--fullscreen", options.fullscreen, "Open fullscreen (F11 or Alt+Enter toggle)");
    app.add_option("--window", window, "Window size, or the screen size when headless")
        ->type_name("WxH")
        ->default_str("1280x720")
        ->check(CLI::Validator(
            [](std::string& s) {
                int w = 0, h = 0;
                std::string e;
                return ParseWindowSize(s, w, h, e) ? std::string() : e;
            },
            ""));
    app.add_flag("--headless", options.headless, "No window and no audio device; runs as fast as it can")
        ->excludes(fullscreen);
    app.add_option("--frames", frames, "Stop after N frames (default: run until closed or quit)")
        ->type_name("N")
        ->check(Check<uint64_t>(ParseFrames, ""));
    app.add_option("--dt", dt, "Seconds of game time per frame, above 0 and at most 0.25")
        ->type_name("SECONDS")
        ->default_str("1/60")
        ->check(Check<double>(ParseDt, ""));
    app.add_option("--prefs-dir", prefsDir, "Directory of prefs.json (default: the per-user data directory)")
        ->type_name("DIR")
        ->check(Check<std::string>(ParseNonEmpty, ""));
    app.add_option("--set", sets, "Store a preference before start: 1 is an integer, 1.0 or 1e0 a float")
        ->type_name("KEY=VALUE")
        ->check(Check<PrefAssignment>(ParsePrefAssignment, ""));
    auto* botsOption = app.add_option("--bots", bots, "Computer players in these slots, e.g. 1234")
                           ->type_name("SLOTS")
                           ->check(Check<std::vector<int>>(ParseBotSlots, ""));
    app.add_flag("--soak", options.soak,
                 "The bots play again after every match; matches, trail segments and memory are reported")
        ->needs(botsOption);
    app.add_flag("--test-scenes", options.testScenes,
                 "Also offer the Playground and Gallery scenes, made for tests and tools (not the game)");
    app.add_option("--input", inputFile, "Scripted input file (see docs/cli.md)")
        ->type_name("FILE")
        ->check(Check<std::string>(ParseNonEmpty, ""));
    app.add_option("--screenshot", screenshots, "Save the screen after frame FRAME (0 = first) as PNG")
        ->type_name("FRAME:FILE")
        ->check(Check<ScreenshotRequest>(ParseScreenshot, ""));
    app.add_option("--state", stateFile, "Write a JSON summary at exit")
        ->type_name("FILE")
        ->check(Check<std::string>(ParseNonEmpty, ""));
    app.add_option("--seed", seed, "Random seed")
        ->type_name("N")
        ->default_str("1")
        ->check(Check<uint32_t>(ParseSeed, ""));
    auto* adsOption =
        app.add_option("--ads", adChoice,
                       "test: show the local test card after some matches; off: no adverts (default: the "
                       "platform's advert network, and none where there is none)")
            ->type_name("MODE")
            ->check(Check<AdChoice>(ParseAdChoice, ""));
    app.add_option("--log-level", logLevel,
                   "Print log lines of this level and above: debug, info, warning, error")
        ->type_name("LEVEL")
        ->default_str("info")
        ->check(Check<engine::LogLevel>(ParseLogLevel, ""));
    app.add_flag("--no-ads", noAds, "No adverts: the same as --ads off")->excludes(adsOption);
    // No default shown: the identifier does not belong in help text or logs.
    app.add_option("--ad-game-id", adGameId, "Advert service game identifier, 7 digits")
        ->type_name("ID")
        ->check(Check<std::string>(ParseAdGameId, ""));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e, out, err);
        err << "cornerclash: " << e.what() << "\nRun with --help for more information.\n";
        return 2;
    }

    // Every value has passed its check, so these conversions succeed.
    std::string ignored;
    if (!window.empty()) ParseWindowSize(window, options.width, options.height, ignored);
    if (!dt.empty()) ParseDt(dt, options.dt, ignored);
    if (!frames.empty()) {
        uint64_t n = 0;
        ParseFrames(frames, n, ignored);
        options.frames = n;
    }
    if (!seed.empty()) ParseSeed(seed, options.seed, ignored);
    if (!logLevel.empty()) ParseLogLevel(logLevel, options.logLevel, ignored);
    if (!bots.empty()) ParseBotSlots(bots, options.bots, ignored);
    if (!adChoice.empty()) ParseAdChoice(adChoice, options.ads, ignored);
    if (noAds) options.ads = AdChoice::Off;
    options.adGameId = kDefaultAdGameId;
    if (!adGameId.empty()) ParseAdGameId(adGameId, options.adGameId, ignored);
    if (!prefsDir.empty()) options.prefsDir = prefsDir;
    if (!inputFile.empty()) options.inputFile = inputFile;
    if (!stateFile.empty()) options.stateFile = stateFile;
    for (const auto& s : sets) {
        PrefAssignment a;
        ParsePrefAssignment(s, a, ignored);
        options.prefs.push_back(std::move(a));
    }
    std::set<std::filesystem::path> shotFiles;
    for (const auto& s : screenshots) {
        ScreenshotRequest r;
        ParseScreenshot(s, r, ignored);
        if (options.frames && r.frame >= *options.frames) {
            err << "cornerclash: --screenshot: frame " << r.frame << " is never reached: --frames "
                << *options.frames << " runs frames 0 to " << *options.frames - 1 << "\n";
            return 2;
        }
        if (!shotFiles.insert(r.file.lexically_normal()).second) {
            err << "cornerclash: --screenshot: " << r.file.string() << " is named more than once\n";
            return 2;
        }
        options.screenshots.push_back(std::move(r));
    }
    return std::nullopt;
}

}  // namespace game::app
