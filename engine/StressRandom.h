#pragma once

#include <QtGlobal>

// The one program-wide pseudo-random generator: a 32-bit linear congruential generator
// (state * 134775813 + 1 mod 2^32). A series started from a known state repeats its draws
// bit for bit; the report prints the state as the series seed. Main thread only.

// Seeds the state from the low 32 bits of the high-resolution clock.
void Randomize();
// The current state, as a signed 32-bit value.
qint32 RandSeed();
// Sets the state (a series started with --seed, or a repeated series).
void SetRandSeed(qint32 seed);
// Uniform draw in [0, 1): advances the state and returns it times 2^-32.
double Random();
// Advances the state exactly as TStressEngine::NormRand does, for a draw whose value is not
// used: the same pairs until one is accepted, without the logarithm.
void SkipNormalDraw();
