#pragma once
#include <charconv>

namespace engine {

// Floating-point from_chars/to_chars, also where the C++ library lacks them (the browser build's).
// Same contract as the standard ones: no leading space or '+', no hex, the value untouched on error.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
// The shortest fixed-notation text that reads back as the same float.
std::to_chars_result FloatToCharsFixed(char* first, char* last, float value);

namespace detail {
// The stand-ins built on the C library, compiled everywhere so they are tested everywhere.
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);
std::to_chars_result PortableToCharsFixed(char* first, char* last, float value);
}  // namespace detail

}  // namespace engine
