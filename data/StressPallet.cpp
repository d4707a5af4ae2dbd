#include "StressPallet.h"

#include "StressErrors.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Layer patterns compared before a count is refused: a real pallet needs a handful, a box a
// millionth of the pallet wide a few million.
constexpr qint64 PatternLimit = 20000000;

[[noreturn]] void tooLarge()
{
    throw EInvalidArgument(PalletCountTooLargeMessage());
}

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

qint64 product(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        tooLarge();
    return r;
}

qint64 sum(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        tooLarge();
    return r;
}

class LayerPattern
{
public:
    LayerPattern(double PL, double PB, double L, double W)
        : FPB(PB), FL(L), FW(W), FAlongLength(truncCount(PL / L)), FAcrossWidth(truncCount(PL / W)),
          FEndColumns(truncCount((PL - FAlongLength * L) / W)), FLengthwise(PB >= W), FCrosswise(PB >= L),
          FEndBlock(std::min(W, L) <= PB)
    {
    }

    // Rows of turned boxes beside e lengthwise rows; never grows with e.
    qint64 crossRows(qint64 e)
    {
        spend();
        return truncCount((FPB - e * FW) / FL);
    }

    // The three blocks of a layer with e lengthwise rows: rows (or columns) and the boxes in
    // each; a block that is not counted has none.
    struct TBlocks
    {
        qint64 Rows = 0, RowBoxes = 0;
        qint64 CrossRows = 0, CrossRowBoxes = 0;
        qint64 EndColumns = 0, EndColumnBoxes = 0;
    };
    TBlocks blocks(qint64 e) const
    {
        TBlocks b;
        if (FLengthwise) {
            b.Rows = e;
            b.RowBoxes = FAlongLength;
        }
        if (FCrosswise) {
            b.CrossRows = truncCount((FPB - e * FW) / FL);
            b.CrossRowBoxes = FAcrossWidth;
        }
        if (FEndBlock) {
            b.EndColumns = FEndColumns;
            b.EndColumnBoxes = truncCount(e * FW / FL);
        }
        return b;
    }

    // Boxes in one layer with e lengthwise rows.
    qint64 boxes(qint64 e)
    {
        spend();
        const TBlocks b = blocks(e);
        return sum(sum(product(b.Rows, b.RowBoxes), product(b.CrossRows, b.CrossRowBoxes)),
                   product(b.EndColumns, b.EndColumnBoxes));
    }

    // Boxes along the pallet length in a lengthwise row, whether or not that block counts:
    // where the end block begins.
    qint64 alongLength() const { return FAlongLength; }

    // With the crosswise rows fixed, the count never falls as e grows.
    bool risesBetweenSteps() const
    {
        return !(FLengthwise && FAlongLength < 0) && !(FEndBlock && FEndColumns < 0);
    }

private:
    void spend()
    {
        if (++FSpent > PatternLimit)
            tooLarge();
    }

    double FPB, FL, FW;
    qint64 FAlongLength, FAcrossWidth, FEndColumns;
    bool FLengthwise, FCrosswise, FEndBlock;
    qint64 FSpent = 0;
};

// The last e from `first` on (at most `last`) with as many crosswise rows as `first`.
qint64 lastOfStep(LayerPattern &pattern, qint64 first, qint64 last)
{
    const qint64 rows = pattern.crossRows(first);
    qint64 good = first, bad = -1;
    for (qint64 step = 1; bad < 0;) {
        const qint64 probe = last - good <= step ? last : good + step;
        if (pattern.crossRows(probe) == rows) {
            good = probe;
            if (probe == last)
                return last;
            step = step > last / 2 ? last : step * 2;
        } else {
            bad = probe;
        }
    }
    while (bad - good > 1) {
        const qint64 mid = good + (bad - good) / 2;
        (pattern.crossRows(mid) == rows ? good : bad) = mid;
    }
    return good;
}

} // namespace

QString PalletCountTooLargeMessage()
{
    return QStringLiteral("Слишком много ящиков на поддоне: проверьте размеры ящика и поддона.");
}

qint64 PalletLayerBoxCount(double palletL, double palletB, double boxL, double boxW, double &rows)
{
    rows = 0;
    // A box without length or width has no count: the row loop would never end.
    if (!(boxL > 0) || !(boxW > 0))
        return 0;
    LayerPattern pattern(palletL, palletB, boxL, boxW);
    qint64 best = pattern.boxes(0);
    qint64 bestRows = 0;
    const qint64 maxRows = truncCount(palletB / boxW);
    if (pattern.risesBetweenSteps()) {
        // Walk the steps of equal crosswise rows instead of every e: within a step the count
        // never falls, so its largest value stands at the step's end, and the first e that
        // reaches it is found by halving. Ties keep the smaller e, as a walk over every e does.
        for (qint64 first = 1; first <= maxRows;) {
            const qint64 last = lastOfStep(pattern, first, maxRows);
            const qint64 top = pattern.boxes(last);
            if (top > best) {
                qint64 lo = first, hi = last;
                while (lo < hi) {
                    const qint64 mid = lo + (hi - lo) / 2;
                    if (pattern.boxes(mid) >= top)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                best = top;
                bestRows = lo;
            }
            if (last == maxRows)
                break;
            first = last + 1;
        }
    } else {
        for (qint64 e = 1; e <= maxRows; ++e) {
            const qint64 count = pattern.boxes(e);
            if (count > best) {
                best = count;
                bestRows = e;
            }
        }
    }
    rows = static_cast<double>(bestRows);
    return best;
}

double TLayerPattern::AreaShare() const
{
    const double pallet = PalletL * PalletB;
    return pallet > 0 ? double(Boxes) * BoxL * BoxW / pallet : 0;
}

QList<TBoxPlacement> TLayerPattern::FrontRow() const
{
    QList<TBoxPlacement> row;
    for (const TBoxPlacement &box : Placements)
        if (box.Y == 0)
            row.append(box);
    std::sort(row.begin(), row.end(), [](const TBoxPlacement &a, const TBoxPlacement &b) { return a.X < b.X; });
    return row;
}

TLayerPattern PalletLayerPattern(double palletL, double palletB, double boxL, double boxW)
{
    TLayerPattern p;
    p.PalletL = palletL;
    p.PalletB = palletB;
    p.BoxL = boxL;
    p.BoxW = boxW;
    double rows = 0;
    p.Boxes = PalletLayerBoxCount(palletL, palletB, boxL, boxW, rows);
    if (!(boxL > 0) || !(boxW > 0))
        return p;
    const LayerPattern pattern(palletL, palletB, boxL, boxW);
    const qint64 e = qint64(rows);
    const auto b = pattern.blocks(e);
    p.Rows = b.Rows;
    p.RowBoxes = b.RowBoxes;
    p.CrossRows = b.CrossRows;
    p.CrossRowBoxes = b.CrossRowBoxes;
    p.EndColumns = b.EndColumns;
    p.EndColumnBoxes = b.EndColumnBoxes;

    // Every box, where a drawing can show them: blocks of no negative size, as many boxes as
    // the count.
    const qint64 counts[] = {b.Rows, b.RowBoxes, b.CrossRows, b.CrossRowBoxes, b.EndColumns, b.EndColumnBoxes};
    if (p.Boxes > MaxListedPlacements || std::any_of(std::begin(counts), std::end(counts), [](qint64 n) { return n < 0; }))
        return p;
    p.Placements.reserve(p.Boxes);
    for (qint64 r = 0; r < b.Rows; ++r)
        for (qint64 i = 0; i < b.RowBoxes; ++i)
            p.Placements.append({double(i) * boxL, double(r) * boxW, boxL, boxW, TPatternBlock::Lengthwise});
    // Turned boxes beside the lengthwise rows, across the rest of the pallet width.
    const double crossFrom = double(e) * boxW;
    for (qint64 r = 0; r < b.CrossRows; ++r)
        for (qint64 i = 0; i < b.CrossRowBoxes; ++i)
            p.Placements.append({double(i) * boxW, crossFrom + double(r) * boxL, boxW, boxL, TPatternBlock::Crosswise});
    // Turned boxes in the strip after the lengthwise rows.
    const double endFrom = double(pattern.alongLength()) * boxL;
    for (qint64 c = 0; c < b.EndColumns; ++c)
        for (qint64 k = 0; k < b.EndColumnBoxes; ++k)
            p.Placements.append({endFrom + double(c) * boxW, double(k) * boxL, boxW, boxL, TPatternBlock::End});
    if (p.Placements.size() != p.Boxes)
        p.Placements.clear(); // never a picture that disagrees with the count
    return p;
}

qint64 PalletBoxesOfLayers(qint64 layerBoxes, double stackH, double boxH)
{
    if (boxH > 0)
        return product(layerBoxes, truncCount(stackH / boxH));
    return 0;
}

qint64 PalletBoxCount(double palletL, double palletB, double stackH, double boxL, double boxW, double boxH,
                      double &rows)
{
    return PalletBoxesOfLayers(PalletLayerBoxCount(palletL, palletB, boxL, boxW, rows), stackH, boxH);
}

qint64 TPalletCounter::Count(double palletL, double palletB, double stackH, double boxL, double boxW,
                             double boxH, double &rows)
{
    const quint64 key[4] = {std::bit_cast<quint64>(palletL), std::bit_cast<quint64>(palletB),
                            std::bit_cast<quint64>(boxL), std::bit_cast<quint64>(boxW)};
    if (!FValid || !std::equal(key, key + 4, FKey)) {
        FValid = false;
        ++FSearches;
        FLayerBoxes = PalletLayerBoxCount(palletL, palletB, boxL, boxW, FRows);
        std::copy(key, key + 4, FKey);
        FValid = true;
    }
    rows = FRows;
    return PalletBoxesOfLayers(FLayerBoxes, stackH, boxH);
}
