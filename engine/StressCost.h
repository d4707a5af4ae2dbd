#pragma once

// Box blank area and box cost are operations of TStressEngine (declared with the others in
// StressModel.h, defined in StressCost.cpp):
//   BlankArea(L, W, H)  area of the box blank in m2 from mm, with the pad (CheckBox4), sleeve
//                       (CheckBox5) and insert (CheckBox6) of the set;
//   Cost(km, l, b, h, clr, prf, ndprint, isbox, mrkc, dst)
//                       box cost from the first matching price of TBP_GOT (0 without a
//                       price), dst the delivery cost for km kilometres.
#include "StressModel.h"
#include "StressErrors.h"

// The packaging mass cannot be determined (no complete board composition). Callers that
// need a mass anyway count it as 0.
class EPackagingMassUnavailable : public EInvalidArgument
{
public:
    using EInvalidArgument::EInvalidArgument;
};

// Packaging (tare) mass of one box, kg: the blank area times the mass per m2 of the board,
// from the selected papers in composition mode (CheckBox3) or from the base composition of
// the grade otherwise (which runs a direct calculation on `engine` unless the inverse task
// is on). Raises EPackagingMassUnavailable or EInvalidArgument.
double PackagingMass(TStressEngine &engine);
