#pragma once
// The invariants a fuzz target checks: a broken one stops the run like a crash, so the fuzzer
// keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

inline void fuzzCheck(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}
