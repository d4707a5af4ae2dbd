#pragma once

// The stack of the box just calculated, as the drawings show it: the layer pattern of the
// boxes-per-pallet count (every box placed), the layers and pallets the load was computed
// with, the height and mass, and the load and capacity of the bottom box. Nothing here is
// counted anew: the pattern is the engine's count, the stack its LastStack, the load the
// verdict's.

#include "StressPallet.h"
#include "StressVerdict.h"

#include <optional>

struct TCalcFlowResult;

struct TStackPlan
{
    TLayerPattern Layer;             // one layer on the pallet (PalletL × PalletB, box Edit1 × Edit2)
    TStackFigures Stack;             // layers per pallet, pallets, boxes in the stack and per pallet
    double BoxHeightMm = 0;          // the box's vertical dimension: the height of one layer
    double StackHeightMm = 0;        // layers × box height × pallets; the pallets' own height is not known
    double GrossBoxMassKg = 0;       // product and packaging of one box, as the GOST 9142-2014 document has it
    double PalletMassKg = 0;         // the empty pallet (Edit35)
    double PalletLoadKg = 0;         // boxes per pallet × gross box mass + the pallet
    std::optional<TVerdict> Verdict; // the bottom box's load and capacity, and whether it holds
};

// The plan of the calculation the flow has just run on the engine (Calculate or Statistics);
// none in the inverse task, which has no stack of its own. A packaging mass that cannot be
// determined counts as 0, as in the GOST 9142-2014 document.
std::optional<TStackPlan> BuildStackPlan(const TStressEngine &engine, const TCalcFlowResult &result);
