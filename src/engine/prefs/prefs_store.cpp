#include "engine/prefs/prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/core/log.h"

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

bool SameValue(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    // Bitwise, so that 0.0 and -0.0 differ and a NaN written every frame is still "unchanged".
    const float fa = std::get<float>(a), fb = std::get<float>(b);
    return std::memcmp(&fa, &fb, sizeof fa) == 0;
}

// Accepts exactly one flat object of numbers; anything else stops the parse at once (no DOM, no depth).
class FlatReader final : public nlohmann::json_sax<Json> {
public:
    explicit FlatReader(std::map<std::string, PrefsStore::Value, std::less<>>& out) : out_(out) {}

    bool done() const { return done_; }

    bool start_object(std::size_t) override {
        if (depth_ != 0 || done_) return false;
        depth_ = 1;
        return true;
    }
    bool end_object() override {
        depth_ = 0;
        done_ = true;
        return true;
    }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool number_integer(number_integer_t v) override {
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        return Put(static_cast<int>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int>::max())) return false;
        return Put(static_cast<int>(v));
    }
    bool number_float(number_float_t v, const string_t&) override {
        if (!std::isfinite(v)) return false;  // out of float range
        return Put(v);
    }
    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool string(string_t&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool start_array(std::size_t) override { return false; }
    bool end_array() override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Put(PrefsStore::Value v) {
        if (depth_ != 1) return false;
        out_.insert_or_assign(std::move(key_), v);
        key_.clear();
        return true;
    }

    std::map<std::string, PrefsStore::Value, std::less<>>& out_;
    std::string key_;
    int depth_ = 0;
    bool done_ = false;
};

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The file itself is already in place; some filesystems refuse a directory fsync, which is fine.
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

void (*PrefsStore::beforeRenameHook_)() = nullptr;

PrefsStore::PrefsStore(Log& log) : log_(log) {}

PrefsStore::~PrefsStore() {
    try {
        if (dirty_ && !path_.empty()) WriteFile();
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
        if (dirty_ && !path_.empty()) WriteFile();
        path_ = file;
        values_.clear();
        dirty_ = false;
        warnedUnwritable_ = false;
        lastWriteFailed_ = false;
        lastWrite_ = -1e9;
        Load();
    } catch (...) {
        values_.clear();
    }
}

void PrefsStore::Load() {
    const std::string name = path_.string();
    auto unusable = [&] {
        WarnOnce("prefs: " + name +
                 " cannot be used as a settings file; settings are kept for this run only");
    };

    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        struct stat link {};
        if (err == ENOENT && ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            unusable();  // a link to nowhere: replacing it would break the user's link
        } else if (err != ENOENT && err != ENOTDIR) {
            unusable();
        }
        return;
    }

    bool broken = false;
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A directory, FIFO or device is never moved aside: it is not a file of ours.
        ::close(fd);
        unusable();
        return;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        broken = true;
    } else {
        // Sized to the file, growing only if it grows while we read it (up to one byte past the limit).
        data.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (true) {
            if (got == data.size()) {
                if (data.size() > kMaxFileBytes) break;
                data.resize(std::min<std::size_t>(data.size() * 2, kMaxFileBytes + 1));
            }
            ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ::close(fd);
                unusable();
                return;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);
        broken = got > kMaxFileBytes;  // grew while we read it
    }
    ::close(fd);

    if (!broken) {
        std::map<std::string, Value, std::less<>> loaded;
        FlatReader reader(loaded);
        bool ok = false;
        try {
            ok = Json::sax_parse(data.data(), data.data() + data.size(), &reader) && reader.done();
        } catch (...) {
            ok = false;
        }
        if (ok) {
            values_ = std::move(loaded);
            return;
        }
    }

    const std::string aside = name + ".broken";
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        log_.Warning("prefs: " + name + " is not a valid settings file; kept as " + aside +
                     ", starting empty");
    } else {
        log_.Warning("prefs: " + name + " is not a valid settings file and could not be kept aside (" +
                     ErrorText(errno) + "); starting empty");
    }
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
    dirty_ = true;
}

void PrefsStore::EndFrame(double nowSeconds) {
    if (!dirty_ || path_.empty()) return;
    const double wait = lastWriteFailed_ ? std::max(flushInterval_, kRetryAfterFailure) : flushInterval_;
    // A clock that went backwards must not stall saving until it catches up.
    if (nowSeconds >= lastWrite_ && nowSeconds - lastWrite_ < wait) return;
    lastWrite_ = nowSeconds;
    WriteFile();
}

bool PrefsStore::Flush() {
    if (!dirty_) return true;
    if (path_.empty()) return false;  // a store that was never opened only lives in memory
    return WriteFile();
}

bool PrefsStore::WriteFile() {
    const std::string name = path_.string();
    auto fail = [&](int err) {
        lastWriteFailed_ = true;
        WarnOnce("prefs: could not save settings to " + name + " (" + ErrorText(err) +
                 "); they are kept for this run");
        return false;
    };

    // Write through a symlink to its target, so the user's link survives; a dangling one is an error.
    fs::path target = path_;
    struct stat link {};
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        target = fs::canonical(path_, ec);
        if (ec) return fail(ec.value());
    }

    const fs::path dir = target.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return fail(ec.value());
    }

    std::string text;
    try {
        Json doc = Json::object();
        for (const auto& [key, value] : values_) {
            if (const int* i = std::get_if<int>(&value)) {
                doc[key] = *i;
            } else if (float f = std::get<float>(value); std::isfinite(f)) {
                doc[key] = f;
            }
            // JSON has no NaN or infinity: such a value lives in memory only rather than spoil the file.
        }
        text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
        text += '\n';
    } catch (...) {
        return fail(ENOMEM);
    }

    const std::string tmp = target.string() + ".tmp";
    ::unlink(tmp.c_str());  // a leftover from a crash
    // 0600: the file is per user, and a key may one day hold something private.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail(errno);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        if (beforeRenameHook_) beforeRenameHook_();
        if (::rename(tmp.c_str(), target.c_str()) != 0) {
            ok = false;
            err = errno;
        }
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(err);
    }
    SyncDirectory(dir);
    dirty_ = false;
    lastWriteFailed_ = false;
    return true;
}

}  // namespace engine
