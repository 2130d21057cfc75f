#include "app/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "engine/core/float_chars.h"

namespace game::app {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips a run of digits; false when there was none.
bool Digits(std::string_view s, size_t& i) {
    const size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > start;
}

// from_chars takes no leading '+'.
std::string_view WithoutPlus(std::string_view s) {
    return !s.empty() && s[0] == '+' ? s.substr(1) : s;
}

template <class T>
bool ParseRealAs(std::string_view text, T& out) {
    if (ClassifyNumber(text) == NumberForm::Invalid) return false;
    const std::string_view s = WithoutPlus(text);
    T value{};
    auto [end, ec] = engine::FloatFromChars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range && end == s.data() + s.size()) {
        // Too small rounds to the nearest value, down to a signed zero, as the settings file reads it
        // (strtof there too); too large stays refused.
        const std::string copy(s);
        value = static_cast<T>(std::is_same_v<T, float> ? std::strtof(copy.c_str(), nullptr)
                                                        : std::strtod(copy.c_str(), nullptr));
        ec = std::isfinite(value) ? std::errc() : ec;
    }
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

NumberForm ClassifyNumber(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!Digits(s, i)) return NumberForm::Invalid;
    bool decimal = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!Digits(s, i)) return NumberForm::Invalid;
        decimal = true;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!Digits(s, i)) return NumberForm::Invalid;
        decimal = true;
    }
    if (i != s.size()) return NumberForm::Invalid;
    return decimal ? NumberForm::Decimal : NumberForm::Integer;
}

bool ParseInteger(std::string_view text, long long min, long long max, long long& out) {
    if (ClassifyNumber(text) != NumberForm::Integer) return false;
    const std::string_view s = WithoutPlus(text);
    long long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < min || value > max) return false;
    out = value;
    return true;
}

bool ParseReal(std::string_view text, double& out) {
    return ParseRealAs(text, out);
}
bool ParseReal(std::string_view text, float& out) {
    return ParseRealAs(text, out);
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

std::string Quote(std::string_view s) {
    constexpr size_t kShown = 40;
    std::string q(s.substr(0, kShown));
    for (char& c : q)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (s.size() > kShown) q += "...";
    return "\"" + q + "\"";
}

}  // namespace game::app
