#pragma once

#include <cmath>

// To the nearest integer, ties to the even neighbour (12.5 -> 12, 37.5 -> 38).
// Written out rather than left to std::nearbyint so that a changed floating
// point rounding mode can never change a path or a width.
inline long long RoundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double diff = x - lower;
    auto r = static_cast<long long>(lower);
    if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0)))
        ++r;
    return r;
}
