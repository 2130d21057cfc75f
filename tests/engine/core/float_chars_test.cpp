#include "engine/core/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// The standard functions are the reference, and the browser build's C++ library has neither of them
// for floats: there these comparisons cannot be made.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

// The browser's stand-ins must read exactly what the standard functions read, stop where they stop,
// and fail where they fail.
TEST(FloatChars, PortableReadingMatchesTheStandard) {
    const char* cases[] = {
        "0",    "-0",    "1.5",   "3.25e2", "1e-3", ".5",
        "5.",   "1e",    "1e+",   "+1",     " 1",   "0x1p3",
        "abc",  "",      "-",     "inf",    "-inf", "nan",
        "1e39", "-1e39", "12abc", "1.2.3",  "0.1f", "340282346638528859811704183484516925440",
        "1e-5", "00012", "-.25",  "e5",     "1,5",  "99999999999999999999"};
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const char* last = text + std::strlen(text);
        float want = 7, got = 7;
        const auto w = std::from_chars(text, last, want);
        const auto g = detail::PortableFromChars(text, last, got);
        EXPECT_EQ(g.ec, w.ec);
        EXPECT_EQ(g.ptr - text, w.ptr - text);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want));
        double wantD = 7, gotD = 7;
        const auto wd = std::from_chars(text, last, wantD);
        const auto gd = detail::PortableFromChars(text, last, gotD);
        EXPECT_EQ(gd.ec, wd.ec);
        EXPECT_EQ(gd.ptr - text, wd.ptr - text);
        if (wd.ec == std::errc()) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(gotD), std::bit_cast<std::uint64_t>(wantD));
        }
    }
}

TEST(FloatChars, PortableWritingIsTheStandardsShortestFixedText) {
    std::mt19937 rng(7);
    std::vector<float> values = {0.f,
                                 -0.f,
                                 3.f,
                                 0.1f,
                                 1.f / 3.f,
                                 100.5f,
                                 1e-7f,
                                 123456789.f,
                                 16777217.f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 2000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isnan(f)) values.push_back(f);
    }
    for (float v : values) {
        char want[256], got[256];
        const auto w = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed);
        const auto g = detail::PortableToCharsFixed(got, got + sizeof got, v);
        ASSERT_EQ(g.ec, std::errc());
        EXPECT_EQ(std::string_view(got, g.ptr), std::string_view(want, w.ptr))
            << "bits " << std::bit_cast<std::uint32_t>(v);
    }
}

#endif

TEST(FloatChars, PortableWritingRefusesATooSmallBuffer) {
    char buf[3];
    EXPECT_EQ(detail::PortableToCharsFixed(buf, buf + sizeof buf, 1234.5f).ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace engine
