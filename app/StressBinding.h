#pragma once

// The window's controls and the engine's value slots of the same names, and the rules that
// enable, show and fill controls from each other.

#include <QStringList>

class TStressEngine;
struct TControls;

// Edit1..Edit36, RadioGroup1..RadioGroup11 and CheckBox1..CheckBox9 into the engine's slots.
void ControlsToSlots(const TControls &controls, TStressEngine &engine);
// The same slots into the controls (texts kept on one line). The caller sets Loading.
void SlotsToControls(const TStressEngine &engine, TControls &controls);

// Enabling of dependent inputs: the layer count or the stack height (fixed or not), the series
// and the required BCT (direct task only), the product mass (no required BCT, or the inverse
// task) and the equipment (a five-layer composition).
void ApplyControlStates(TControls &controls);
// Edit14 and Edit29 with their labels Label56 and Label82 stand for five-layer board only.
void ShowBoardTypeInputs(TControls &controls);

// The factor values of the page "Факторы" (Label44, Label43, ... Label53, the page's order).
const QStringList &FactorLabelNames();
QStringList FactorTexts(const TControls &controls);
void SetFactorTexts(TControls &controls, const QStringList &texts);
// The factor captions of the engine's last calculation onto the page.
void ShowFactors(const TStressEngine &engine, TControls &controls);
