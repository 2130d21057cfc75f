// Arbitrary bytes as the preferences file. The store must load exactly what a valid file holds, or
// start empty with the file kept aside byte for byte; whatever it then saves must read back the same.
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using Values = std::map<std::string, PrefsStore::Value, std::less<>>;

// One directory per process: parallel fuzzing jobs must not share a file. Never destroyed, since the
// exit handler that removes it runs after the destructors of statics made before it.
const fs::path& WorkDir() {
    static const fs::path* dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "cc-prefs-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(tmpl.data()) != nullptr, "cannot make the work directory");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkDir(), ec);
        });
        return new fs::path(tmpl);
    }();
    return *dir;
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "cannot write the input file");
}

std::optional<std::string> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A value the store can hold, as the double DOM read it.
std::optional<PrefsStore::Value> Storable(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        const float f = static_cast<float>(v.get<double>());
        if (!std::isfinite(f)) return std::nullopt;
        return f;
    }
    return std::nullopt;
}

// What a valid file holds, read independently of the store: the library's ordinary DOM, doubles and
// all. Nothing when the store must refuse the file: not one object, nesting deeper than 64 levels, or
// a number past float range anywhere (the store's float reader refuses it). Values it cannot hold (a
// string, an object, an integer past 32 bits) are not loaded, and stay in the file.
std::optional<Values> Expected(std::string_view bytes, nlohmann::json& others) {
    others = nlohmann::json::object();
    bool refused = false;
    const auto doc = nlohmann::json::parse(
        bytes.begin(), bytes.end(),
        [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& v) {
            using Event = nlohmann::json::parse_event_t;
            if ((event == Event::object_start || event == Event::array_start) && depth >= 64) refused = true;
            if (event == Event::value && v.is_number_float() &&
                !std::isfinite(static_cast<float>(v.get<double>())))
                refused = true;
            return true;
        },
        false);
    if (doc.is_discarded() || !doc.is_object() || refused) return std::nullopt;
    Values out;
    for (const auto& [key, v] : doc.items()) {
        if (const auto value = Storable(v))
            out[key] = *value;
        else
            others[key] = v;
    }
    return out;
}

std::int64_t Ordered(float f) {
    const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f));
    return bits & 0x80000000 ? 0x80000000 - bits : bits;
}

// The store reads a float in one rounding, the double DOM in two: they may differ by one unit in the
// last place, never more.
bool NearlySame(const PrefsStore::Value& got, const PrefsStore::Value& want) {
    if (got.index() != want.index()) return false;
    if (const int* i = std::get_if<int>(&got)) return *i == std::get<int>(want);
    return std::llabs(Ordered(std::get<float>(got)) - Ordered(std::get<float>(want))) <= 1;
}

bool Same(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) ==
           std::bit_cast<std::uint32_t>(std::get<float>(b));
}

template <class Eq>
bool SameValues(const Values& got, const Values& want, Eq eq) {
    if (got.size() != want.size()) return false;
    for (auto g = got.begin(), w = want.begin(); g != got.end(); ++g, ++w)
        if (g->first != w->first || !eq(g->second, w->second)) return false;
    return true;
}

int Warnings(const engine::Log& log) {
    int n = 0;
    for (const auto& line : log.captured()) n += line.level == engine::LogLevel::Warning;
    return n;
}

// Some changes chosen by the input itself: every key rewritten unchanged (free), then retyped, plus two
// keys of our own, one holding any float bit pattern (NaN, infinities and -0 included).
Values ApplyChanges(PrefsStore& store, std::string_view bytes) {
    Values model(store.values().begin(), store.values().end());
    for (const auto& [key, value] : model) {
        if (const int* i = std::get_if<int>(&value))
            store.SetInt(key, *i);
        else
            store.SetFloat(key, std::get<float>(value));
    }
    FUZZ_CHECK(!store.HasUnsavedChanges(), "writing unchanged values must be free");

    for (auto& [key, value] : model) {
        if (const int* i = std::get_if<int>(&value)) {
            const float f = static_cast<float>(*i) + 0.5f;
            store.SetFloat(key, f);
            value = f;
        } else {
            const float f = std::get<float>(value);
            const int n = std::isfinite(f) && std::fabs(f) < 1e9f ? static_cast<int>(f) : -1;
            store.SetInt(key, n);
            value = n;
        }
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes.data(), std::min(bytes.size(), sizeof bits));
    const float any = std::bit_cast<float>(bits);
    store.SetFloat("fuzz.float", any);
    model["fuzz.float"] = any;
    store.SetInt("fuzz.int", static_cast<int>(bytes.size()));
    model["fuzz.int"] = static_cast<int>(bytes.size());
    FUZZ_CHECK(store.HasUnsavedChanges(), "a change must be noticed");

    // A value JSON cannot hold lives in memory only.
    std::erase_if(model, [](const auto& kv) {
        const float* f = std::get_if<float>(&kv.second);
        return f && !std::isfinite(*f);
    });
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = WorkDir() / "prefs.json";
    // Bad files are kept under names of their own: start each input with none.
    auto kept = [] {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(WorkDir(), ec))
            if (e.path().filename().string().starts_with("prefs.json.")) found.push_back(e.path());
        return found;
    };
    std::error_code ec;
    for (const auto& k : kept()) fs::remove(k, ec);
    WriteBytes(file, bytes);

    engine::Log log;
    log.SetQuiet(true);
    log.StartCapture();
    nlohmann::json others;
    const std::optional<Values> want = Expected(bytes, others);
    Values saved;
    {
        PrefsStore store(log);
        store.Open(file);
        FUZZ_CHECK(!store.HasUnsavedChanges(), "opening is not a change");
        if (want) {
            FUZZ_CHECK(SameValues(store.values(), *want, NearlySame), "a valid file loads as it is");
            FUZZ_CHECK(Warnings(log) == 0, "a valid file loads without a warning");
            FUZZ_CHECK(ReadBytes(file) == bytes, "a valid file is left as it was");
            FUZZ_CHECK(kept().empty(), "a valid file is not kept aside");
        } else {
            FUZZ_CHECK(store.values().empty(), "a refused file gives an empty store");
            FUZZ_CHECK(Warnings(log) == 1, "a refused file gives one warning");
            FUZZ_CHECK(!fs::exists(file), "a refused file is moved away");
            FUZZ_CHECK(kept().size() == 1 && ReadBytes(kept()[0]) == bytes,
                       "a refused file is kept aside byte for byte");
        }
        for (const auto& [key, value] : store.values()) {
            const int* i = std::get_if<int>(&value);
            FUZZ_CHECK(store.GetInt(key) == (i ? *i : 0), "an int reads as itself, a float as 0");
            if (i) FUZZ_CHECK(store.GetFloat(key) == 0.0f, "an int read as a float is 0");
        }

        const Values model = ApplyChanges(store, bytes);
        FUZZ_CHECK(store.Flush(), "saving to a writable directory succeeds");
        FUZZ_CHECK(!store.HasUnsavedChanges(), "a save leaves nothing unsaved");
        FUZZ_CHECK(kept().size() == (want ? 0u : 1u), "no temp file is left behind");
        saved = model;
    }

    if (want) {
        const auto now = nlohmann::json::parse(ReadBytes(file).value_or(""), nullptr, false);
        FUZZ_CHECK(now.is_object(), "the saved file is one object");
        for (const auto& [key, v] : others.items())
            if (!saved.contains(key))
                FUZZ_CHECK(now.contains(key) && now[key] == v,
                           "a value the store does not hold stays as it was");
    }

    PrefsStore reopened(log);
    reopened.Open(file);
    FUZZ_CHECK(SameValues(reopened.values(), saved, Same), "what was saved reads back bit for bit");
    FUZZ_CHECK(Warnings(log) == (want ? 0 : 1), "a saved file reopens without a warning");
    return 0;
}
