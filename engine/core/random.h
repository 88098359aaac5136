#pragma once
// The one random source of the game, seeded from the command line for repeatable runs.
#include <cstdint>
#include <random>

namespace updraft {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void reseed(uint64_t seed) { gen_.seed(seed); }
    // Uniform integer in [lo, hi], both included.
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    // Uniform float in [lo, hi).
    float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen_); }

private:
    std::mt19937_64 gen_;
};

}  // namespace updraft
