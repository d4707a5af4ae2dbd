#pragma once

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
