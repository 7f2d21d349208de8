#include "random.h"

#include <chrono>
#include <random>

namespace {

std::mt19937_64 &Generator()
{
    // Unseeded until Randomize() or RandSeed(): a fixed default state, so a
    // forgotten seeding shows up as identical runs rather than as garbage.
    static std::mt19937_64 gen;
    return gen;
}

} // namespace

int Random(int n)
{
    if (n < 1)
        return 0;
    // Unbiased: the distribution rejects the draws that would favour some
    // values (libstdc++ does it by Lemire's method). The engine's sequence is
    // fixed by the standard, but how a distribution turns it into 0 ... n - 1
    // is each standard library's own: a seed gives the same paths only under
    // the same library (libc++ or Microsoft's would give others).
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(Generator());
}

void Randomize()
{
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    Generator().seed(static_cast<std::uint64_t>(ticks));
}

void RandSeed(std::uint64_t seed)
{
    Generator().seed(seed);
}
