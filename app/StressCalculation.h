#pragma once

// The window side of a calculation: the controls go into the engine, the shared calculation
// flow runs, and the results list (with the previous values and differences), the factor page,
// the status line and the report lines show the outcome. Busy meanwhile: wait cursor,
// "Расчёт" and the series button disabled, the progress bar moving.

#include "StressCalcFlow.h"

class TFStackingStrength;

// The busy state of the window while a calculation or series runs: wait cursor, "Расчёт" and
// the series button disabled, the progress bar at 0; all put back when it ends.
class TBusyState
{
public:
    explicit TBusyState(TFStackingStrength &window);
    ~TBusyState();
    TBusyState(const TBusyState &) = delete;
    TBusyState &operator=(const TBusyState &) = delete;

private:
    TFStackingStrength &FWindow;
};

// What the window holds outside the engine's slots for a calculation: the GOST edition and the
// pallet size texts.
TCalcFlowOptions WindowFlowOptions(const TFStackingStrength &window, bool series);

// One calculation or series of the window. A failure is raised after the results list, the
// factor values and the report lines have been put back; the comparison basis stays that of
// the last calculation that completed.
void RunWindowCalculation(TFStackingStrength &window, bool series);
