#pragma once
#include <cstdio>
#include <cstdlib>

// A broken invariant is a crash to the fuzzer: it saves the input and stops. Unlike assert(), this
// stays on whatever the build type.
#define FUZZ_CHECK(cond, what)                                                                       \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #cond, what); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)
