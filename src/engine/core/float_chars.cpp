#include "engine/core/float_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace detail {
namespace {

// Where strtod may read the text the way from_chars would, or null when from_chars reads nothing:
// strtod alone takes leading spaces and '+', and reads "0x..." as hex where from_chars stops at the x.
const char* ReadableEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return nullptr;
    const char c = *p;
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N')) return nullptr;
    if (c == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) return p + 1;
    return last;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* readable = ReadableEnd(first, last);
    if (!readable) return {first, std::errc::invalid_argument};
    // strtod needs a terminated string; numbers are short.
    const std::string text(first, readable);
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}

}  // namespace

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

std::to_chars_result PortableToCharsFixed(char* first, char* last, float value) {
    char buf[128];
    int n = 0;
    if (std::isnan(value) || std::isinf(value)) {
        n = std::snprintf(buf, sizeof buf, "%s%s", std::signbit(value) ? "-" : "",
                          std::isnan(value) ? "nan" : "inf");
    } else {
        // A float needs at most 149 decimals; the first precision that reads back is the shortest.
        for (int precision = 0; precision <= 149; ++precision) {
            n = std::snprintf(buf, sizeof buf, "%.*f", precision, static_cast<double>(value));
            if (n < 0 || n >= static_cast<int>(sizeof buf)) return {last, std::errc::value_too_large};
            if (std::strtof(buf, nullptr) == value) break;
        }
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result FloatToCharsFixed(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
#else
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return detail::PortableFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return detail::PortableFromChars(first, last, value);
}
std::to_chars_result FloatToCharsFixed(char* first, char* last, float value) {
    return detail::PortableToCharsFixed(first, last, value);
}
#endif

}  // namespace engine
