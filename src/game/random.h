#pragma once

#include <cstdint>

// The program's one pseudo-random generator. The game (paths) and the About
// window (sayings) draw from the same stream, so seeding it once at start-up
// makes every run different, and seeding it in a test makes a run repeatable.

// A uniform integer in 0 .. n-1. For n < 1 there is no range to draw from;
// the result is 0 and the stream does not advance.
int Random(int n);

// Seeds from the clock's millisecond tick count. The program calls this once.
void Randomize();

// Seeds explicitly; for tests and benchmarks that must repeat a path.
void RandSeed(std::uint64_t seed);
