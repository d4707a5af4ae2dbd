#pragma once

#include "StressErrors.h"
#include "StressModel.h"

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
