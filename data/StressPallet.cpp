#include "StressPallet.h"

#include <algorithm>
#include <cmath>

namespace {

// Integer part of a quotient, toward zero; saturates instead of overflowing and reads a NaN as 0.
qint64 truncCount(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 9.2e18)
        return Q_INT64_C(9200000000000000000);
    if (x <= -9.2e18)
        return -Q_INT64_C(9200000000000000000);
    return static_cast<qint64>(x);
}

struct LayerPattern
{
    double PL, PB, L, W;

    // Boxes in one layer with e lengthwise rows.
    qint64 boxes(qint64 e) const
    {
        const qint64 alongLength = truncCount(PL / L);
        qint64 total = 0;
        if (PB >= W)
            total += e * alongLength;
        if (PB >= L)
            total += truncCount((PB - e * W) / L) * truncCount(PL / W);
        if (std::min(W, L) <= PB)
            total += truncCount((PL - alongLength * L) / W) * truncCount(e * W / L);
        return total;
    }
};

} // namespace

qint64 PalletBoxCount(double palletL, double palletB, double stackH, double boxL, double boxW, double boxH,
                      double &rows)
{
    rows = 0;
    // A box without length or width has no count: the row loop would never end.
    if (!(boxL > 0) || !(boxW > 0))
        return 0;
    const LayerPattern pattern{palletL, palletB, boxL, boxW};
    qint64 best = pattern.boxes(0);
    qint64 bestRows = 0;
    const qint64 maxRows = truncCount(palletB / boxW);
    for (qint64 e = 1; e <= maxRows; ++e) {
        const qint64 count = pattern.boxes(e);
        if (count > best) {
            best = count;
            bestRows = e;
        }
    }
    rows = static_cast<double>(bestRows);
    if (boxH > 0)
        return best * truncCount(stackH / boxH);
    return 0;
}
