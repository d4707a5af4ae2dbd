#pragma once

// Box blank area and box cost are operations of TStressEngine (declared with the others in
// StressModel.h, defined in StressCost.cpp):
//   BlankArea(L, W, H)  area of the box blank in m2 from mm, with the pad (CheckBox4), sleeve
//                       (CheckBox5) and insert (CheckBox6) of the set;
//   Cost(km, l, b, h, clr, prf, ndprint, isbox, mrkc, dst)
//                       box cost from the first matching price of TBP_GOT (0 without a
//                       price), dst the delivery cost for km kilometres.
#include "StressModel.h"
