#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Boxes one pallet carries with a two-block layer pattern: e rows of boxes lengthwise
// (length along the pallet length), the rest of the pallet width with turned boxes, and
// turned boxes in the strip left at the end of the lengthwise rows. The best e wins (ties
// keep the smaller e); the count per layer times the layers S / H is the result.
//   palletL, palletB  pallet length and width, mm
//   stackH            stack height, mm (callers pass layers * boxH)
//   boxL, boxW, boxH  box length, width and height, mm
//   rows              out: the number e of lengthwise rows of the winning pattern
// A box that does not fit, or a box length, width or height of 0 or less, gives 0.
// A count beyond any pallet (it would not fit a 64-bit integer, or the box is so small
// against the pallet that the patterns cannot be compared in reasonable time) raises
// EInvalidArgument with PalletCountTooLargeMessage().
qint64 PalletBoxCount(double palletL, double palletB, double stackH, double boxL, double boxW, double boxH,
                      double &rows);

// Boxes in one layer of the best pattern, and its number of lengthwise rows; the part of
// PalletBoxCount that does not depend on the stack height.
qint64 PalletLayerBoxCount(double palletL, double palletB, double boxL, double boxW, double &rows);

// Where a box of a layer stands, seen from above: x along the pallet length, y along its
// width, from the pallet's corner; mm.
enum class TPatternBlock
{
    Lengthwise, // the e rows with the box length along the pallet length
    Crosswise,  // turned boxes over the rest of the pallet width
    End         // turned boxes in the strip after the lengthwise rows
};
struct TBoxPlacement
{
    double X = 0;
    double Y = 0;
    double SizeX = 0; // extent along the pallet length
    double SizeY = 0; // extent along the pallet width
    TPatternBlock Block = TPatternBlock::Lengthwise;
};

// A layer pattern with more boxes than this is counted but not listed box by box.
constexpr qint64 MaxListedPlacements = 20000;

// The winning layer pattern of PalletLayerBoxCount, block by block: Boxes is that count,
// made of Rows × RowBoxes + CrossRows × CrossRowBoxes + EndColumns × EndColumnBoxes, and
// Placements lists every box (empty when there are more than MaxListedPlacements).
struct TLayerPattern
{
    double PalletL = 0, PalletB = 0; // mm
    double BoxL = 0, BoxW = 0;       // the box footprint, mm
    qint64 Boxes = 0;
    qint64 Rows = 0, RowBoxes = 0;   // lengthwise rows (e*) and the boxes in each
    qint64 CrossRows = 0, CrossRowBoxes = 0;
    qint64 EndColumns = 0, EndColumnBoxes = 0;
    QList<TBoxPlacement> Placements;

    // The share of the pallet area the boxes cover, 0 to 1.
    double AreaShare() const;
    // The boxes seen from the pallet's front edge (y = 0), along the pallet length.
    QList<TBoxPlacement> FrontRow() const;
};
TLayerPattern PalletLayerPattern(double palletL, double palletB, double boxL, double boxW);

// Boxes in one layer times the layers S / H (0 when H is 0 or less), as PalletBoxCount.
qint64 PalletBoxesOfLayers(qint64 layerBoxes, double stackH, double boxH);

QString PalletCountTooLargeMessage();

// Remembers the last layer count, so that the validation, the calculation and every trial of
// a series on the same pallet and box footprint count it once.
class TPalletCounter
{
public:
    qint64 Count(double palletL, double palletB, double stackH, double boxL, double boxW, double boxH,
                 double &rows);
    // Layer searches made so far (a repeated footprint is not searched again).
    int Searches() const { return FSearches; }

private:
    int FSearches = 0;
    bool FValid = false;
    quint64 FKey[4] = {};
    qint64 FLayerBoxes = 0;
    double FRows = 0;
};
