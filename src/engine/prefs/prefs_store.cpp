#include "engine/prefs/prefs_store.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/folder_lock.h"
#include "engine/io/system_file.h"
#include "engine/prefs/pref_number.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Floats stay floats in the file: written in their own shortest form ("0.6", "1.0") and read back with
// strtof, so a value survives the round trip bit for bit without going through a double.
using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A settings file is a few hundred bytes; anything this big is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// After a failed write, do not retry every interval: each try may cost an fsync.
constexpr double kRetryAfterFailure = 5.0;
// Bad files kept aside, newest first; older ones are dropped.
constexpr std::size_t kKeptBadFiles = 3;
constexpr std::string_view kBrokenSuffix = ".broken";
constexpr int kMaxKeptPerSecond = 100;
// Start-up, quit and going to the background may wait this long for another instance's save; a
// frame never waits (its save tries the lock once and comes back later).
constexpr double kLockWait = 2.0;
// A lock held through this many frame saves in a row (about 10 s) is worth a warning.
constexpr int kBusyTriesBeforeWarning = 20;

bool SameValue(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    // Bitwise, so that 0.0 and -0.0 differ and a NaN written every frame is still "unchanged".
    const float fa = std::get<float>(a), fb = std::get<float>(b);
    return std::memcmp(&fa, &fb, sizeof fa) == 0;
}

// Nesting deeper than this inside a value is not a settings file (and would cost a deep recursion
// to write back).
constexpr int kMaxDepth = 64;

// Values of a file that are not numbers the store holds (a string, an object, a number out of range):
// the game never reads them, and a save writes them back as they were unless the key is written.
using OtherValues = std::map<std::string, nlohmann::json, std::less<>>;

// Accepts exactly one object; its numbers are read, every other value only noted by its key. No DOM.
class FlatReader final : public nlohmann::json_sax<Json> {
public:
    FlatReader(std::map<std::string, PrefsStore::Value, std::less<>>& out,
               std::set<std::string, std::less<>>& others)
        : out_(out), others_(others) {}

    bool done() const { return done_; }

    bool start_object(std::size_t) override {
        if (done_) return false;
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        return Enter();
    }
    bool end_object() override {
        if (depth_ == 1) {
            depth_ = 0;
            done_ = true;
            return true;
        }
        return Leave();
    }
    bool start_array(std::size_t) override { return depth_ > 0 && Enter(); }
    bool end_array() override { return Leave(); }
    bool key(string_t& k) override {
        if (depth_ == 1) key_ = std::move(k);
        return true;
    }
    bool number_integer(number_integer_t v) override {
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return Other();
        return Put(static_cast<int>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int>::max())) return Other();
        return Put(static_cast<int>(v));
    }
    // A number past float range never comes here: the parser refuses the file.
    bool number_float(number_float_t v, const string_t&) override { return Put(v); }
    bool null() override { return Other(); }
    bool boolean(bool) override { return Other(); }
    bool string(string_t&) override { return Other(); }
    bool binary(binary_t&) override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Put(PrefsStore::Value v) {
        if (depth_ == 0 || done_) return false;
        if (depth_ > 1) return true;  // part of a value that is not ours
        others_.erase(key_);
        out_.insert_or_assign(std::move(key_), v);
        key_.clear();
        return true;
    }
    bool Other() {
        if (depth_ == 0 || done_) return false;
        if (depth_ == 1) Note();
        return true;
    }
    bool Enter() {
        if (depth_ == 1) Note();
        return ++depth_ <= kMaxDepth;
    }
    bool Leave() {
        if (depth_ <= 1) return false;
        --depth_;
        return true;
    }
    void Note() {
        out_.erase(key_);
        others_.insert(std::move(key_));
        key_.clear();
    }

    std::map<std::string, PrefsStore::Value, std::less<>>& out_;
    std::set<std::string, std::less<>>& others_;
    std::string key_;
    int depth_ = 0;
    bool done_ = false;
};

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

using Values = std::map<std::string, PrefsStore::Value, std::less<>>;

enum class ReadOutcome { Missing, Loaded, Broken, Unusable };

// Reads the settings file at `file` (already resolved through links) into `out`, and its values that
// are not numbers into `others`.
ReadOutcome ReadSettings(const fs::path& file, Values& out, OtherValues& others, std::string& why) {
    io::sys::FileStatus st;
    int err = 0;
    const int fd = io::sys::OpenToRead(file, st, err);
    if (fd < 0) {
        if (err == ENOENT || err == ENOTDIR) return ReadOutcome::Missing;
        why = ErrorText(err);
        return ReadOutcome::Unusable;
    }

    std::string data;
    if (st.kind != io::sys::FileKind::Regular) {
        // Something took the file's place since it was looked at: not ours to read or move.
        io::sys::CloseFile(fd);
        why = "it is not a regular file";
        return ReadOutcome::Unusable;
    }
    bool broken = false;
    if (st.size > kMaxFileBytes) {
        broken = true;
    } else {
        // Sized to the file, growing only if it grows while we read it (up to one byte past the limit).
        data.resize(static_cast<std::size_t>(st.size) + 1);
        std::size_t got = 0;
        while (true) {
            if (got == data.size()) {
                if (data.size() > kMaxFileBytes) break;
                data.resize(std::min<std::size_t>(data.size() * 2, kMaxFileBytes + 1));
            }
            const long n = io::sys::ReadSome(fd, data.data() + got, data.size() - got, err);
            if (n < 0 && err == EINTR) continue;
            if (n < 0) {
                why = ErrorText(err);
                io::sys::CloseFile(fd);
                return ReadOutcome::Unusable;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);
        broken = got > kMaxFileBytes;  // grew while we read it
    }
    io::sys::CloseFile(fd);
    if (broken) {
        why =
            "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, the most a settings file may be";
        return ReadOutcome::Broken;
    }

    Values loaded;
    std::set<std::string, std::less<>> otherKeys;
    FlatReader reader(loaded, otherKeys);
    bool ok = false;
    OtherValues otherValues;
    try {
        ok = Json::sax_parse(data.data(), data.data() + data.size(), &reader) && reader.done();
        if (ok && !otherKeys.empty()) {
            // Read again, whole, only for the values kept as they are; the first pass bounded its depth.
            const nlohmann::json doc = nlohmann::json::parse(data, nullptr, false);
            ok = doc.is_object();
            for (const auto& key : otherKeys) {
                const auto it = ok ? doc.find(key) : doc.end();
                if (it != doc.end()) otherValues.emplace(key, *it);
            }
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        why = "is not a valid settings file";
        return ReadOutcome::Broken;
    }
    out = std::move(loaded);
    others = std::move(otherValues);
    return ReadOutcome::Loaded;
}

// The file's text: our numbers in their own form, and the values kept as they were, each put in the
// place of a marker no key or value of ours can hold.
std::string Render(const Values& values, const OtherValues& others, int indent) {
    Json doc = Json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<float>(value);
    }
    std::string marker;
    if (!others.empty()) {
        std::random_device random;
        char nonce[32];
        std::snprintf(nonce, sizeof nonce, "\x01kept-%08x%08x-", random(), random());
        marker = nonce;
        std::size_t n = 0;
        for (const auto& [key, value] : others) doc[key] = marker + std::to_string(n++);
    }
    std::string text = doc.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
    if (others.empty()) return text;
    // The marker as dump writes it: its control character escaped.
    const std::string written = "\"\\u0001" + marker.substr(1);
    std::size_t n = 0;
    for (const auto& [key, value] : others) {
        const std::string token = written + std::to_string(n++) + "\"";
        const std::size_t at = text.find(token);
        if (at == std::string::npos) continue;
        text.replace(at, token.size(), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return text;
}

// "prefs.json.broken-20260105-143000Z" (UTC, so a change of time zone never reorders them), then ".01"
// to ".99" within the same second.
std::string KeptName(const std::string& fileName) {
    const std::time_t now = std::time(nullptr);
    const std::tm utc = io::sys::UtcTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%SZ", &utc);
    return fileName + std::string(kBrokenSuffix) + "-" + stamp;
}

bool TakeDigits(std::string_view& s, std::size_t n) {
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    s.remove_prefix(n);
    return true;
}

// Exactly the names the game gives kept files: "<file>.broken" (older versions), and
// "<file>.broken-YYYYMMDD-HHMMSS", with "Z" since names are in UTC, and ".NN" within one second.
// "prefs.json.broken-notes" is the user's.
bool IsKeptFor(std::string_view name, std::string_view fileName) {
    if (!name.starts_with(fileName)) return false;
    name.remove_prefix(fileName.size());
    if (!name.starts_with(kBrokenSuffix)) return false;
    name.remove_prefix(kBrokenSuffix.size());
    if (name.empty()) return true;
    if (name.front() != '-') return false;
    name.remove_prefix(1);
    if (!TakeDigits(name, 8) || name.empty() || name.front() != '-') return false;
    name.remove_prefix(1);
    if (!TakeDigits(name, 6)) return false;
    if (!name.empty() && name.front() == 'Z') name.remove_prefix(1);
    if (name.empty()) return true;
    if (name.front() != '.') return false;
    name.remove_prefix(1);
    return TakeDigits(name, 2) && name.empty();
}

// Only plain files of ours are ever deleted: a folder or link with such a name is the user's.
bool IsPlainFile(const fs::path& p, io::sys::FileStatus* out = nullptr) {
    io::sys::FileStatus st;
    if (io::sys::StatusOf(p, false, st) != 0 || st.kind != io::sys::FileKind::Regular) return false;
    if (out) *out = st;
    return true;
}

// Oldest first by modification time (names by a clock that may have gone back say little); the one
// just kept is the newest, whatever the clock did.
void DropOldKept(const fs::path& dir, const std::string& fileName, const fs::path& newest) {
    struct Kept {
        fs::path path;
        std::int64_t seconds;
        std::int64_t nanoseconds;
    };
    std::vector<Kept> kept;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        io::sys::FileStatus st;
        if (IsKeptFor(io::sys::PathText(it->path().filename()), fileName) && it->path() != newest &&
            IsPlainFile(it->path(), &st))
            kept.push_back({it->path(), st.modifiedSeconds, st.modifiedNanoseconds});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.seconds != b.seconds) return a.seconds < b.seconds;
        if (a.nanoseconds != b.nanoseconds) return a.nanoseconds < b.nanoseconds;
        return a.path < b.path;
    });
    kept.push_back({newest, 0, 0});
    for (std::size_t i = 0; i + kKeptBadFiles < kept.size(); ++i) fs::remove(kept[i].path, ec);
}

// Temp files of writers that died mid-save. Only called under the folder's lock, while no other
// instance can be writing one.
void DropStaleTemps(const fs::path& dir, const std::string& fileName) {
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = io::sys::PathText(it->path().filename());
        if ((io::IsTempFileFor(name, fileName) || name == fileName + ".tmp") && IsPlainFile(it->path()))
            fs::remove(it->path(), ec);
    }
}

}  // namespace

bool IsSettingsFileOrCopy(const fs::path& settings, const fs::path& other) {
    try {
        std::string error;
        bool notAFile = false;
        fs::path a = io::WriteTarget(settings, error, notAFile);
        if (a.empty()) a = settings;
        fs::path b = io::WriteTarget(other, error, notAFile);
        if (b.empty()) b = other;
        io::sys::FileStatus sa, sb;
        if (io::sys::StatusOf(a, true, sa) == 0 && io::sys::StatusOf(b, true, sb) == 0 &&
            sa.device == sb.device && sa.index == sb.index)
            return true;  // the same file under another name (a hard link)
        std::error_code ec1, ec2;
        const fs::path da =
            fs::weakly_canonical(a.parent_path().empty() ? fs::path(".") : a.parent_path(), ec1);
        const fs::path db =
            fs::weakly_canonical(b.parent_path().empty() ? fs::path(".") : b.parent_path(), ec2);
        if (ec1 || ec2 || da != db) return false;
        const std::string fa = io::sys::PathText(a.filename()), fb = io::sys::PathText(b.filename());
        return fb == fa || IsKeptFor(fb, fa) || io::IsTempFileFor(fb, fa) || fb == fa + ".tmp" ||
               io::sys::IsFolderLockFile(fb);
    } catch (...) {
        return false;
    }
}

PrefsStore::PrefsStore(Log& log) : log_(log) {}

PrefsStore::~PrefsStore() {
    try {
        // After a save that just gave up on the lock (the Flush at exit), one more try without waiting:
        // the wait at exit stays one bounded wait.
        if (dirty_ && !path_.empty()) WriteFile(lastWriteFailed_ ? 0 : kLockWait);
    } catch (...) {
    }
}

void PrefsStore::WarnOnce(const std::string& message) {
    if (warnedUnwritable_) return;
    warnedUnwritable_ = true;
    log_.Warning(message);
}

void PrefsStore::Open(const fs::path& file) {
    try {
        if (dirty_ && !path_.empty()) WriteFile(kLockWait);
        path_ = file;
        values_.clear();
        changed_.clear();
        dirty_ = false;
        warnedUnwritable_ = false;
        lastWriteFailed_ = false;
        lastWrite_ = -1e9;
        busyTries_ = 0;
        Load();
    } catch (...) {
        values_.clear();
    }
    ++generation_;
}

void PrefsStore::Load() {
    auto unusable = [&](const std::string& why) {
        WarnOnce("prefs: " + Shortened(io::sys::PathText(path_)) + " cannot be used as a settings file (" +
                 why + "); it is left alone, and settings are kept for this run only");
    };
    std::string error;
    bool notAFile = false;
    const fs::path target = io::WriteTarget(path_, error, notAFile);
    if (target.empty()) return unusable(notAFile ? "it " + error : error);

    // Another instance may be saving: the file is read, and a bad one moved, between saves only.
    io::FolderLock lock(target.parent_path(), kLockWait);
    Values loaded;
    OtherValues others;
    switch (ReadSettings(target, loaded, others, error)) {
        case ReadOutcome::Missing:
            return;  // a link to a file not made yet is made at the first save
        case ReadOutcome::Loaded:
            values_ = std::move(loaded);
            ReadOtherTypes();
            return;
        case ReadOutcome::Unusable:
            return unusable(error);
        case ReadOutcome::Broken:
            KeepAside(target, error, true);
            return;
    }
}

void PrefsStore::ReadOtherTypes() {
    if (!typeOf_) return;
    for (auto& [key, value] : values_) {
        const std::optional<PrefType> want = typeOf_(key);
        if (!want) continue;
        std::string was, now;
        if (const float* f = std::get_if<float>(&value); f && *want == PrefType::Int) {
            const std::optional<int> whole =
                WholeNumberIn(*f, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (!whole) continue;  // not an integer by any reading: it reads 0, as the game's rules say
            was = Json(*f).dump();
            now = std::to_string(*whole);
            value = *whole;
        } else if (const int* i = std::get_if<int>(&value); i && *want == PrefType::Float) {
            was = std::to_string(*i);
            value = static_cast<float>(*i);
            now = Json(std::get<float>(value)).dump();
        } else {
            continue;
        }
        // Saved in its own type at the next save, so the warning comes once.
        changed_.insert(key);
        dirty_ = true;
        log_.Warning("prefs: \"" + Shortened(key) + "\" holds " +
                     (*want == PrefType::Int ? "an integer" : "a float") + "; the file's " + was +
                     " is read as " + now);
    }
}

bool PrefsStore::KeepAside(const fs::path& target, const std::string& why, bool starting) {
    const std::string name = Shortened(io::sys::PathText(path_));
    const fs::path dir = target.parent_path();
    const std::string fileName = io::sys::PathText(target.filename());
    const std::string base = KeptName(fileName);
    auto nameFor = [&](int n) {
        char suffix[16] = "";
        if (n > 0) std::snprintf(suffix, sizeof suffix, ".%02d", n);
        return dir / io::sys::PathFromText(base + suffix);
    };
    // After every name already taken this second, so the newest always sorts last.
    int n = 0;
    for (int i = 0; i < kMaxKeptPerSecond; ++i) {
        io::sys::FileStatus st;
        if (io::sys::StatusOf(nameFor(i), false, st) == 0) n = i + 1;
    }
    int err = EEXIST;
    if (n < kMaxKeptPerSecond) {
        const fs::path aside = nameFor(n);
        err = io::sys::MoveIntoPlace(target, aside);
        if (err == 0) {
            log_.Warning("prefs: " + name + " " + why + "; kept as " + Shortened(io::sys::PathText(aside)) +
                         (starting ? ", starting empty" : ""));
            DropOldKept(dir, fileName, aside);
            return true;
        }
    }
    lastWriteFailed_ = true;
    WarnOnce("prefs: " + name + " " + why + " and could not be kept aside (" + ErrorText(err) +
             "); it is left as it is, and settings are kept for this run only");
    return false;
}

int PrefsStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float PrefsStore::GetFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Store(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Store(key, value);
}

void PrefsStore::Store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (SameValue(it->second, value)) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    ++generation_;
    if (!changed_.contains(key)) changed_.emplace(key);
    dirty_ = true;
}

void PrefsStore::EndFrame(double nowSeconds) {
    if (!dirty_ || path_.empty()) return;
    const double wait = lastWriteFailed_ ? std::max(flushInterval_, kRetryAfterFailure) : flushInterval_;
    // A clock that went backwards must not stall saving until it catches up.
    if (nowSeconds >= lastWrite_ && nowSeconds - lastWrite_ < wait) return;
    lastWrite_ = nowSeconds;
    WriteFile(0);
}

bool PrefsStore::Flush() {
    if (!dirty_) return true;
    if (path_.empty()) return false;  // a store that was never opened only lives in memory
    return WriteFile(kLockWait);
}

bool PrefsStore::WriteFile(double lockWait) {
    auto fail = [&](const std::string& why) {
        lastWriteFailed_ = true;
        WarnOnce("prefs: could not save settings to " + Shortened(io::sys::PathText(path_)) + " (" + why +
                 "); they are kept for this run");
        return false;
    };

    std::string error;
    bool notAFile = false;
    const fs::path target = io::WriteTarget(path_, error, notAFile);
    if (target.empty()) return fail(notAFile ? "it " + error + ", which is left alone" : error);
    const fs::path dir = target.parent_path();
    // The folder is made at the first save, and only in the file's own place, not behind a link.
    if (target == path_ && !dir.empty() && !io::MakeFolders(dir, error)) return fail(error);

    io::FolderLock lock(dir, lockWait);
    if (!lock.taken()) {
        // Another instance is saving: a frame's save comes back at the next interval, without a word
        // unless the lock stays held.
        if (lockWait <= 0 && ++busyTries_ < kBusyTriesBeforeWarning) return false;
        busyTries_ = 0;
        return fail("another instance keeps the settings folder locked");
    }
    busyTries_ = 0;
    Values merged;
    OtherValues others;
    switch (ReadSettings(target, merged, others, error)) {
        case ReadOutcome::Missing:
            break;
        case ReadOutcome::Loaded:
            break;
        case ReadOutcome::Unusable:
            return fail(error);
        case ReadOutcome::Broken:
            merged.clear();
            others.clear();
            if (!KeepAside(target, error, false)) return false;
            break;
    }
    for (const auto& key : changed_) {
        auto it = values_.find(key);
        if (it == values_.end()) continue;
        others.erase(key);  // written by the game now
        const float* f = std::get_if<float>(&it->second);
        // JSON has no NaN or infinity: such a value lives in memory only rather than spoil the file.
        if (f && !std::isfinite(*f))
            merged.erase(key);
        else
            merged.insert_or_assign(key, it->second);
    }

    std::string text;
    try {
        text = Render(merged, others, 2);
        // Never write what the next start would refuse: past the limit, on one line, and if even
        // that is too large, not at all.
        if (text.size() > kMaxFileBytes) text = Render(merged, others, -1);
    } catch (...) {
        return fail(ErrorText(ENOMEM));
    }
    if (text.size() > kMaxFileBytes)
        return fail("the settings would take " + std::to_string(text.size()) + " bytes, more than the " +
                    std::to_string(kMaxFileBytes >> 20) + " MiB a settings file may be");

    io::AtomicWriteOptions options;
    options.mode = 0600;  // per user, and a key may one day hold something private
    if (beforeRenameHook_) options.beforeRename = beforeRenameHook_;
    const io::AtomicWriteResult written = io::WriteFileAtomically(path_, text, options);
    if (!written.ok)
        return fail(written.notAFile ? "it " + written.error + ", which is left alone" : written.error);
    DropStaleTemps(dir, io::sys::PathText(target.filename()));
    changed_.clear();
    dirty_ = false;
    lastWriteFailed_ = false;
    ++writes_;
    return true;
}

}  // namespace engine
