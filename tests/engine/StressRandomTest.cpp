/*
 * Tests the engine's random source: a 32-bit linear congruential state stepped by multiplier
 * 134775813 and increment 1, with each uniform draw read as that state scaled by 2^-32. NormRand
 * is tested to use the polar method and to take exactly the uniform pairs that the method needs,
 * so a series can be replayed from its seed.
 */
#include "StressModel.h"
#include "StressRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The state after `draws` further uniform draws from `seed`.
qint32 stateAfter(qint32 seed, int draws)
{
    // Stepping in unsigned arithmetic wraps mod 2^32, and the cast back reads the high bit as the
    // sign, which is how RandSeed reports it.
    quint32 s = static_cast<quint32>(seed);
    for (int i = 0; i < draws; ++i)
        s = s * 134775813u + 1u;
    return static_cast<qint32>(s);
}

TEST(StressRandom, FirstDrawsFromZero)
{
    SetRandSeed(0);
    // From seed 0 the first step gives state 1 and a value of 1·2^-32, so the state is advanced
    // before it is scaled.
    EXPECT_EQ(Random(), std::ldexp(1.0, -32));
    EXPECT_EQ(RandSeed(), 1);
    EXPECT_EQ(Random(), (134775813.0 + 1) * std::ldexp(1.0, -32));
}

TEST(StressRandom, StateWrapsAndReadsSigned)
{
    SetRandSeed(-1);
    EXPECT_EQ(RandSeed(), -1);
    const double r = Random(); // 0xFFFFFFFF * 134775813 + 1 mod 2^32
    EXPECT_EQ(RandSeed(), stateAfter(-1, 1));
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
}

TEST(StressRandom, SeriesRepeatsFromItsSeed)
{
    TStressEngine engine;
    Randomize();
    // The seed is read back so the same normal series can be replayed after SetRandSeed.
    const qint32 seed = RandSeed();
    std::array<double, 50> first{};
    for (double &v : first)
        v = engine.NormRand(10, 2);
    SetRandSeed(seed);
    for (double v : first)
        EXPECT_EQ(engine.NormRand(10, 2), v);
}

TEST(StressRandom, NormRandConsumesTwoDrawsPerPair)
{
    TStressEngine engine;
    int rejectedSeen = 0;
    for (qint32 seed = 0; seed < 200; ++seed) {
        // Count the pairs the polar method needs from this seed.
        SetRandSeed(seed);
        int draws = 0;
        double s;
        do {
            const double u = 2 * Random() - 1;
            const double v = 2 * Random() - 1;
            draws += 2;
            s = u * u + v * v;
        } while (s >= 1 || s <= 0);
        // Some seed among 0..199 must need a second pair, or the draw count below would never be
        // tested past two.
        rejectedSeen += draws > 2;
        SetRandSeed(seed);
        EXPECT_EQ(engine.NormRand(5, 0), 5.0); // S = 0 still draws
        // The state must have moved exactly `draws` steps, so NormRand takes no extra draw beyond
        // the pairs this loop counted.
        EXPECT_EQ(RandSeed(), stateAfter(seed, draws)) << "seed " << seed;
    }
    EXPECT_GT(rejectedSeen, 0);
}

TEST(StressRandom, NormRandFollowsThePolarFormula)
{
    TStressEngine engine;
    SetRandSeed(12345);
    const double u = 2 * Random() - 1;
    const double v = 2 * Random() - 1;
    const double s = u * u + v * v;
    // The formula holds only if the first pair is accepted; with s >= 1, NormRand would draw
    // again.
    ASSERT_LT(s, 1.0);
    SetRandSeed(12345);
    EXPECT_EQ(engine.NormRand(100, 3), 100 + 3 * u * std::sqrt(-2 * std::log(s) / s));
}

} // namespace
