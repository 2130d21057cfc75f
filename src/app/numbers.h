#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game::app {

// Strict decimal numbers for the command line and input scripts: an optional sign, digits, an
// optional fraction and exponent ("-12", "0.25", "1e-3"). No spaces, hex, "inf" or "nan".
enum class NumberForm { Invalid, Integer, Decimal };
NumberForm ClassifyNumber(std::string_view text);

// Integer form only, within [min, max].
bool ParseInteger(std::string_view text, long long min, long long max, long long& out);
// Either form; false when the value is not finite in the target type.
bool ParseReal(std::string_view text, double& out);
bool ParseReal(std::string_view text, float& out);

// A line's words, split at spaces and tabs.
std::vector<std::string_view> Tokens(std::string_view line);
// A piece of a line as a message quotes it: at most 40 bytes, control characters shown as '?'.
std::string Quote(std::string_view s);

}  // namespace game::app
