#pragma once
// The random source of the sample generator. The samples must come out byte for byte the same on
// every run and every machine, so nothing here reads the clock or std::random_device, and no
// standard-library distribution is used (their algorithms differ between libraries).

#include <cstdint>

namespace orvella::make_samples {

class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : m_state(seed) {}

    // SplitMix64: small, fast and well mixed even for neighbouring seeds.
    std::uint64_t NextBits() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

    // Roughly normal, mean 0 and standard deviation 1: the sum of four uniforms, which needs no
    // logarithm or cosine and so stays exact across math libraries.
    double Gaussian() {
        const double sum = Uniform() + Uniform() + Uniform() + Uniform();
        return (sum - 2.0) * 1.7320508075688772;  // sqrt(3): four uniforms have variance 1/3
    }

    bool Chance(double probability) { return Uniform() < probability; }

private:
    std::uint64_t m_state;
};

}  // namespace orvella::make_samples
