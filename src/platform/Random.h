#pragma once
// The game's one random generator. Seeded once per run; the same seed and the same inputs give
// the same run on every platform (no standard-library distributions, whose results vary).
#include <cstdint>

namespace ts {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1).
    float Value();
    bool Chance(float probability) { return Value() < probability; }

    // The shared generator the game draws from.
    static Random& Global();

private:
    uint64_t s_[4];
};

}  // namespace ts
