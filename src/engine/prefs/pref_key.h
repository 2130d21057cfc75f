#pragma once
#include <string_view>
#include <type_traits>

namespace engine {

// What a stored preference holds. The store keeps one type per key; reading it as the other reads 0.
enum class PrefType { Int, Float };

constexpr const char* PrefTypeName(PrefType t) {
    return t == PrefType::Int ? "integer" : "float";
}

// A preference key that carries its value type, so reading or writing it as the other type does not
// compile. A key never written reads 0: the store has no other default.
template <class T>
struct PrefKey {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "the store holds integers and floats");
    static constexpr PrefType type = std::is_same_v<T, int> ? PrefType::Int : PrefType::Float;

    const char* name;

    // Call sites that only need the name (logs, the store's untyped calls) keep working.
    constexpr operator std::string_view() const { return name; }
};

using IntKey = PrefKey<int>;
using FloatKey = PrefKey<float>;

}  // namespace engine
