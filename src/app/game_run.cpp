#include "app/game_run.h"

#include <algorithm>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "app/ad_setup.h"
#include "app/bots.h"
#include "app/game_state.h"
#include "app/players.h"
#include "app/state_writer.h"
#include "assets/assets.h"
#include "assets/icon.h"
#include "engine/io/atomic_file.h"
#include "engine/render/saved_pictures.h"
#include "scenes/scenes.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"
#include "web/web_loop.h"

namespace game::app {
namespace {

constexpr const char* kPrefsFile = "prefs.json";
// Extra pad mappings a player may drop beside the preferences.
constexpr const char* kPadMappingsFile = "pad-mappings.txt";
// Exit codes: bad command line or input files, and a run that could not start or finish cleanly.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

}  // namespace

GameRun::GameRun(const AppOptions& options, const Environment& env) : options_(options), env_(env) {}

std::optional<int> GameRun::Start() {
    const AppOptions& options = options_;
    std::ostream& err = *env_.err;

    // First, so that the plain command on a machine with no display says just that.
    if (!options.headless && !env_.displayAvailable()) {
        err << "cornerclash: no display available; run with --headless to play without a window\n";
        return kExitFailure;
    }

    // Everything read from outside is checked before anything is opened or written.
    if (options.replayFile) {
        Replay replay;
        std::string error;
        if (!LoadReplay(*options.replayFile, replay, error)) {
            err << "cornerclash: --replay: " << error << "\n";
            return kExitUsage;
        }
        if (std::string why =
                ReplayRefusal(replay.start, ProgramVersion(), engine::SavedPictures::BuildIdentity());
            !why.empty()) {
            err << "cornerclash: --replay: " << engine::Shortened(options.replayFile->string()) << " was "
                << why << "\n";
            return kExitUsage;
        }
        // The run is the recording's: its settings, its screen, and no further than it went.
        const ReplayStart& s = replay.start;
        options_.seed = s.seed;
        options_.dt = s.dt;
        options_.width = s.width;
        options_.height = s.height;
        options_.scene = s.scene;
        options_.testScenes = s.testScenes;
        options_.bots = s.bots;
        options_.soak = s.soak;
        options_.ads = s.ads;
        options_.frames = options.frames ? std::min(*options.frames, replay.frames) : replay.frames;
        replay_.emplace(std::move(replay));
    }
    if (options.inputFile) {
        std::vector<ScriptEvent> events;
        std::string error;
        if (!LoadInputScript(*options.inputFile, events, error)) {
            err << "cornerclash: --input: " << error << "\n";
            return kExitUsage;
        }
        scripted_.emplace(std::move(events));
    }
    if (options.prefsDir) {
        std::error_code ec;
        const auto status = std::filesystem::status(*options.prefsDir, ec);
        const char* problem = nullptr;
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
            problem = " is not a directory";
        else if (!std::filesystem::exists(status) && std::filesystem::is_symlink(*options.prefsDir, ec))
            problem = " is a link to a missing directory";
        if (problem) {
            err << "cornerclash: --prefs-dir: " << engine::Shortened(options.prefsDir->string()) << problem
                << "\n";
            return kExitUsage;
        }
    }

    // A replay never reads or writes the player's settings: it has the recording's.
    const std::filesystem::path prefsDir = replay_            ? std::filesystem::path()
                                           : options.prefsDir ? *options.prefsDir
                                                              : env_.userDataDir();

    // Output files are written at frame N or at exit: a directory that is missing or cannot be written
    // is better found now than after a long run.
    std::vector<std::pair<const char*, std::filesystem::path>> outputs;
    if (options.stateFile) outputs.emplace_back("--state", *options.stateFile);
    if (options.recordFile) outputs.emplace_back("--record", *options.recordFile);
    for (const auto& shot : options.screenshots) outputs.emplace_back("--screenshot", shot.file);
    for (const auto& [option, file] : outputs) {
        if (!prefsDir.empty() && engine::IsSettingsFileOrCopy(prefsDir / kPrefsFile, file)) {
            err << "cornerclash: " << option << ": " << engine::Shortened(file.string())
                << " is the settings file or one of its kept copies; choose another name\n";
            return kExitUsage;
        }
        if (std::string problem = engine::io::WriteProblem(file); !problem.empty()) {
            err << "cornerclash: " << option << ": " << engine::Shortened(file.string()) << " " << problem
                << "\n";
            return kExitUsage;
        }
    }

    log_.SetLevel(options.logLevel);
    prefs_ = std::make_unique<engine::PrefsStore>(log_);
    engine::PrefsStore& prefs = *prefs_;
    prefs.SetKeyTypes(keys::TypeOf);
    MarkStartUp("cc-start");
    assets::RegisterAll(catalog_.sprites, catalog_.sounds);
    MarkStartUp("cc-art-sound");
    const FrontEndSetup page = PageFrontEnd();
    RegisterScenes(catalog_, MatchSetup{options.adGameId, page.phone}, page);
    if (options.testScenes) RegisterTestScenes(catalog_);
    stateWriters_ = GameStateWriters();
    stateWriters_.insert(stateWriters_.end(), env_.stateWriters.begin(), env_.stateWriters.end());
    if (!catalog_.HasScene(options.scene) && replay_) {
        err << "cornerclash: --replay: the recording opens the scene \"" << engine::Shortened(options.scene)
            << "\", which this build does not have\n";
        return kExitUsage;
    }
    if (!catalog_.HasScene(options.scene)) {
        const bool testScene = options.scene == kPlaygroundScene || options.scene == kGalleryScene;
        err << "cornerclash: --scene: there is no scene named \"" << engine::Shortened(options.scene) << "\""
            << (testScene ? " (test scenes are offered with --test-scenes)" : "") << "\n";
        return kExitUsage;
    }

    if (replay_) {
        for (const PrefAssignment& a : replay_->start().prefs) {
            if (const int* i = std::get_if<int>(&a.value))
                prefs.SetInt(a.key, *i);
            else
                prefs.SetFloat(a.key, std::get<float>(a.value));
        }
    } else if (prefsDir.empty())
        log_.Warning(
            "prefs: no per-user data directory (XDG_DATA_HOME and HOME are unset, empty or relative, or HOME "
            "is "
            "not a folder); "
            "settings are kept for this run only");
    else
        prefs.Open(prefsDir / kPrefsFile);
    for (const auto& a : options.prefs) {
        if (std::string problem = PrefTypeProblem(a); !problem.empty()) {
            log_.Warning("--set " + problem);
            continue;
        }
        if (std::string warning = UnknownPrefKeyWarning(a.key); !warning.empty())
            log_.Warning("--set " + warning);
        if (const int* i = std::get_if<int>(&a.value))
            prefs.SetInt(a.key, *i);
        else
            prefs.SetFloat(a.key, std::get<float>(a.value));
    }

    engine::PlatformOptions po;
    po.title = kGameTitle;
    po.headless = options.headless;
    po.width = options.width;
    po.height = options.height;
    // A replay's window is the recorded screen's size, whatever the recorded player chose.
    po.fullscreen =
        !options.headless && (options.fullscreen || (!replay_ && prefs.GetInt(kFullscreenKey) == 1));
    if (!options.headless) assets::PaintIcon(po.icon, 64);
    if (!prefsDir.empty()) po.padMappings = prefsDir / kPadMappingsFile;
    if (env_.cacheDir)
        if (std::filesystem::path cache = env_.cacheDir(); !cache.empty())
            po.pictureCache = cache / "pictures";
    po.sounds = &catalog_.sounds;
    Adverts adverts = MakeAdService(options.ads);
    ads_ = std::move(adverts.service);
    std::string error;
    MarkStartUp("cc-prefs");
    platform_ = env_.createPlatform(po, log_, error);
    if (!platform_) {
        // The platform's message says what failed; a window's failure points at the way out.
        err << "cornerclash: " << (error.empty() ? "the platform could not start" : error)
            << (options.headless ? "\n" : "; run with --headless to play without a window\n");
        return kExitFailure;
    }

    MarkStartUp("cc-platform");
    engine_ = std::make_unique<engine::Engine>(
        log_, prefs, catalog_,
        engine::EngineServices{&platform_->renderer(), platform_->audio(), ads_.get(), adverts.overlay,
                               platform_->keyLabels()});
    engine::Engine& engine = *engine_;
    engine.SetSeed(options.seed);
    int w = options.width, h = options.height;
    platform_->DrawableSize(w, h);
    if (replay_ && (w != options.width || h != options.height)) {
        // Pointer positions and the layout are the recorded screen's: any other size plays another match.
        err << "cornerclash: --replay: the recording's screen is " << options.width << "x" << options.height
            << " pixels, but this window draws " << w << "x" << h << "; replay it with --headless\n";
        return kExitUsage;
    }
    engine.SetScreenSize(w, h);

    if (!options.bots.empty()) {
        const BotDriverFactory factory = env_.botDriver ? env_.botDriver : &Bots::Make;
        bots_ = factory(engine, BotSetup{options.bots, options.seed, options.soak});
        // So that the match-end panel can say that a computer played there.
        for (int number : options.bots)
            if (const int slot = SlotIndexOfNumber(number); slot != kNoSlot)
                engine.session().Set(seats::kCommandLineComputer[slot], Bots::kNormal);
    }

    if (options.recordFile) {
        ReplayStart start;
        start.version = ProgramVersion();
        start.build = engine::SavedPictures::BuildIdentity();
        start.seed = options.seed;
        start.dt = options.dt;
        start.scene = options.scene;
        start.testScenes = options.testScenes;
        start.bots = options.bots;
        start.soak = options.soak;
        start.ads = options.ads;
        for (const auto& [key, value] : prefs.values()) start.prefs.push_back({key, value});
        recorder_ = std::make_unique<Recorder>(engine, std::move(start));
    }

    if (!engine.LoadSceneNow(options.scene)) return kExitFailure;
    MarkStartUp("cc-scene");
    if (options.soak) {
        soak_.emplace();
        engine.onFrameEnd = [this] { soak_->AfterFrame(*engine_); };
    }

    SessionConfig config;
    config.frames = options.frames;
    config.dt = options.dt;
    config.screenshots = options.screenshots;
    config.input = scripted_ ? &*scripted_ : nullptr;
    config.bots = bots_.get();
    players_ = std::make_unique<Players>(options.bots, options.seed);
    config.players = players_.get();
    config.recorder = recorder_.get();
    config.replay = replay_ ? &*replay_ : nullptr;
    session_ = std::make_unique<Session>(engine, *platform_, std::move(config));
    return std::nullopt;
}

void GameRun::RunToEnd() {
    if (options_.headless)
        session_->RunHeadless();
    else
        session_->RunDesktop(scheduler_);
}

bool GameRun::Tick() {
    return session_->PacedFrame(scheduler_, false);
}

std::string GameRun::WriteStateNow() {
    nlohmann::json state = BuildState(*engine_, stateWriters_);
    if (soak_) state["soak"] = soak_->ToJson();
    if (players_) {
        state["players"] = players_->Describe(*engine_);
        state["focus"] = players_->DescribeFocus(*engine_);
    }
    if (options_.stateFile) {
        std::string stateError;
        if (!WriteStateFile(*options_.stateFile, state, stateError))
            *env_.err << "cornerclash: --state: " << stateError << "\n";
    }
    return state.dump();
}

std::string GameRun::RecordingNow() const {
    return recorder_ ? WriteReplay(recorder_->Finish(engine_->frameCount())) : std::string();
}

int GameRun::Finish() {
    if (finished_) return 0;
    finished_ = true;
    std::ostream& err = *env_.err;
    int code = 0;
    for (const auto& problem : session_->Problems()) {
        err << "cornerclash: --screenshot: " << problem << "\n";
        code = kExitFailure;
    }
    if (soak_) {
        soak_->Finish(*engine_);
        *env_.out << soak_->Summary() << "\n";
    }
    // The store warns by itself when it cannot write; the run's settings are not lost to the run.
    prefs_->Flush();
    if (recorder_) {
        const std::string text = RecordingNow();
        const engine::io::AtomicWriteResult written =
            engine::io::WriteFileAtomically(*options_.recordFile, text);
        if (!written.ok) {
            err << "cornerclash: --record: could not write "
                << engine::Shortened(options_.recordFile->string()) << " (" << written.error << ")\n";
            code = kExitFailure;
        }
    }
    // A reader gone early (`| head -1`) costs what it would have read, not the run's files.
    if (env_.out->fail())
        err << "cornerclash: warning: the standard output was closed before the run ended; what was "
               "printed after that is lost\n";
    if (options_.stateFile) {
        std::string stateError;
        nlohmann::json state = BuildState(*engine_, stateWriters_);
        if (soak_) state["soak"] = soak_->ToJson();
        if (players_) {
            state["players"] = players_->Describe(*engine_);
            state["focus"] = players_->DescribeFocus(*engine_);
        }
        if (!WriteStateFile(*options_.stateFile, state, stateError)) {
            err << "cornerclash: --state: " << stateError << "\n";
            code = kExitFailure;
        }
    }
    return code;
}

}  // namespace game::app
