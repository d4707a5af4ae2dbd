#include "StressPallet.h"

#include <gtest/gtest.h>

namespace {

struct PalletCase
{
    double PL, PB, S, L, W, H;
    qint64 boxes;
    double rows;
};

// clang-format off
const PalletCase kPallets[] = {
    // pallet       stack  box               boxes rows
    {1200, 1000, 1950, 590,  190, 190, 100, 2},
    {1200, 800,  1000, 400,  300, 200, 40,  0},
    {1200, 800,  300,  600,  400, 100, 12,  2},
    {1500, 800,  100,  400,  300, 100, 10,  0},
    {1200, 800,  1000, 1300, 300, 100, 0,   0},
    {1200, 800,  1000, 400,  300, 0,   0,   0},
    {1200, 800,  199,  400,  300, 200, 0,   0},   // less than one layer
    {1200, 1000, 1000, 1100, 1100, 100, 0,  0},   // wider than the pallet
    {1200, 1000, 300,  610,  230, 100, 18,  1},   // e = 4 gives as many: the smaller e stays
    {1200, 800,  400,  320,  210, 200, 24,  2},   // the end block makes 12 a layer, not 11
    {1200, 800,  1000, 400,  0,   100, 0,   0},   // no width: no count rather than an endless loop
    {1200, 800,  1000, 0,    300, 100, 0,   0},
};
// clang-format on

TEST(PalletBoxCount, Table)
{
    for (const PalletCase &c : kPallets) {
        double rows = -1;
        EXPECT_EQ(PalletBoxCount(c.PL, c.PB, c.S, c.L, c.W, c.H, rows), c.boxes)
            << c.PL << "x" << c.PB << " box " << c.L << "x" << c.W << "x" << c.H;
        EXPECT_EQ(rows, c.rows) << c.PL << "x" << c.PB << " box " << c.L << "x" << c.W;
    }
}

} // namespace
