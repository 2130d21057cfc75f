#pragma once
// The check both definitions share: a field that fails is put back to its default and named.
#include <cmath>
#include <cstdio>
#include <string>

namespace engine::physics_detail {

inline void PutBack(std::string& faults, const char* field, float& value, float fallback, bool ok) {
    if (std::isfinite(value) && ok) return;
    if (!faults.empty()) faults += ", ";
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(value));
    faults += std::string(field) + " " + (std::isnan(value) ? "nan" : number);
    value = fallback;
}

}  // namespace engine::physics_detail
