#pragma once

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
qint64 PalletBoxCount(double palletL, double palletB, double stackH, double boxL, double boxW, double boxH,
                      double &rows);
