#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs/pref_key.h"

namespace engine {

class Log;

// Integers and floats by string key, kept in memory and persisted by the store itself.
// A missing key reads 0; a key holds one type, and reading it as the other reads 0.
//
// Several instances may share one file. Each save takes the folder's lock, reads the file as it is
// then and writes it back with the keys this store changed since its last save: for each key, the
// instance that changed it last wins. What other instances save is read at the next Open only.
class PrefsStore {
public:
    using Value = std::variant<int, float>;

    explicit PrefsStore(Log& log);

    // The type the game reads each key as (none for a key it does not know). With it, Open reads a
    // value written in the other numeric type ("Son": 1.0, "numskinp1": 2) as the person meant it,
    // with one warning naming the key. Set before Open.
    using TypeOf = std::optional<PrefType> (*)(std::string_view key);
    void SetKeyTypes(TypeOf typeOf) { typeOf_ = typeOf; }
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Loads `file` (a missing file is an empty store). A file that does not parse is kept aside as
    // "<file>.broken-<date>-<time>Z" in UTC (the newest few by modification time are kept) with a warning,
    // and the store starts empty; while it cannot be kept aside it is never overwritten. A value that is
    // not a number the store holds (a string, an object, a number out of range) is not loaded, and the
    // saves keep it in the file as it was until the key is written. Nothing is created until a save.
    // Never throws.
    void Open(const std::filesystem::path& file);

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    // Writing an unchanged value is free; writing the other type replaces the key.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);

    // Typed keys: the value type comes with the key, and the wrong-typed call does not compile.
    int Get(const IntKey& key) const { return GetInt(key.name); }
    float Get(const FloatKey& key) const { return GetFloat(key.name); }
    void Set(const IntKey& key, int value) { SetInt(key.name, value); }
    void Set(const FloatKey& key, float value) { SetFloat(key.name, value); }
    int GetInt(const FloatKey&) const = delete;
    float GetFloat(const IntKey&) const = delete;
    void SetInt(const FloatKey&, int) = delete;
    void SetFloat(const IntKey&, float) = delete;

    bool HasUnsavedChanges() const { return dirty_; }
    // Called at the end of every frame: writes when something changed, at most once per interval. It
    // never waits for another instance's lock on the folder: it tries again at the next interval.
    void EndFrame(double nowSeconds);
    // Writes now when something changed (quit, going to the background), waiting at most 2 s for
    // another instance's lock. False if the write failed.
    bool Flush();

    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    // Moves on at every change to what the store holds: a read made at the same generation
    // still stands.
    uint64_t generation() const { return generation_; }
    // Moves on at every write that reached the file. A copy kept elsewhere (the browser's storage)
    // follows this, not the file's time, which may keep whole seconds only.
    uint64_t writes() const { return writes_; }
    const std::filesystem::path& path() const { return path_; }
    void SetFlushInterval(double seconds) { flushInterval_ = seconds; }

private:
    friend struct PrefsStoreTestAccess;

    // `lockWait`: how long to wait for another instance's lock on the folder (0: try once).
    bool WriteFile(double lockWait);
    // Moves the bad file at `target` aside; false (with the run's one warning) when it could not.
    bool KeepAside(const std::filesystem::path& target, const std::string& why, bool starting);
    // Writing an unchanged value of the same type costs nothing.
    void Store(std::string_view key, Value value);
    void Load();
    void ReadOtherTypes();
    void WarnOnce(const std::string& message);

    // Tests only: runs after the temp file is written and synced, before it is renamed into place.
    void (*beforeRenameHook_)() = nullptr;

    Log& log_;
    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    uint64_t generation_ = 1;                     // bumped wherever values_ changes
    std::set<std::string, std::less<>> changed_;  // since the last save
    bool dirty_ = false;
    bool warnedUnwritable_ = false;
    double lastWrite_ = -1e9;
    double flushInterval_ = 0.5;
    bool lastWriteFailed_ = false;
    uint64_t writes_ = 0;
    int busyTries_ = 0;  // frame saves in a row that found the folder locked
    TypeOf typeOf_ = nullptr;
};

// Whether writing `other` would write over the settings file `settings`, a bad copy of it kept aside
// or one of its temp files: no output of the game may be one of them.
bool IsSettingsFileOrCopy(const std::filesystem::path& settings, const std::filesystem::path& other);

// A preference read often (every frame, by many objects): the lookup is made again only after the
// store has changed, so a read costs a comparison and always gives what the store holds.
template <class T>
class CachedPref {
public:
    CachedPref() = default;
    CachedPref(const PrefsStore& store, const PrefKey<T>& key) : store_(&store), key_(key) {}
    T Get() const {
        if (seen_ != store_->generation()) {
            value_ = store_->Get(key_);
            seen_ = store_->generation();
        }
        return value_;
    }

private:
    const PrefsStore* store_ = nullptr;
    PrefKey<T> key_{};
    mutable T value_{};
    mutable uint64_t seen_ = 0;  // generations start at 1
};

}  // namespace engine
