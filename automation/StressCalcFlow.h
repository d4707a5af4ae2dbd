#pragma once

#include "StressGost2014.h"
#include "StressVerdict.h"

#include <QList>
#include <QString>

#include <optional>

class TStressEngine;
struct TBoxInput;

// One row of the results list: untranslated title, value text, whether the value is a number
// (for the difference column) and the key under which the previous value is kept.
struct TResultRow
{
    QString Title;
    QString Value;
    bool Numeric = true;
    QString Key;                 // never empty: the title unless a row names its own key
    bool TranslateValue = false; // the value is program text to translate, not a number
};

// What the window holds outside the engine's slots for one calculation.
struct TCalcFlowOptions
{
    bool Series = false;         // run the statistical series instead of one calculation
    int GostLoadEdition = 1990;  // 1990 or 2014: the edition of the GOST load row
    QString PalletLText;         // texts of the pallet size boxes
    QString PalletBText;
    // A series for this board grade: the box's strength comes from the grade instead of from
    // the load (TStressEngine::GradeStatistics); empty for the usual series.
    QString SeriesGrade;
};

struct TCalcFlowResult
{
    QList<TResultRow> Rows;
    QString Status;                  // status line; untranslated program text after a series
    bool StatusTranslatable = false; // true after a series
    qint32 Seed = 0;                 // generator state the series started from
    bool HasGost2014 = false;        // the GOST 9142-2014 load was computed
    double Gost2014Force = 0;        // N
    bool Gost2014Applicable = false; // false when the product carries the stack
    TGost2014Inputs Gost2014Inputs;  // what that force was computed from
    std::optional<TVerdict> Verdict; // none in the inverse task
    QList<TWarning> Warnings;
};

// The fixed prefixes of a failed calculation and a failed series.
QString CalculationFailurePrefix(bool series);

// The part of copying the controls that is not a plain slot copy: UpDown1 := integer of
// Edit5 (0 when it is none), UpDown2 := integer of Edit8 (0 when none), PalletL and PalletB
// read from their texts (a text that is no number fails with the number reader's message).
void ControlsToEngine(TStressEngine &engine, const QString &palletL, const QString &palletB);

// One calculation of the main window without the window: the engine's slots already hold
// the controls. Copies the rest (ControlsToEngine), shows the engine the selected papers
// only when it calculates from the composition (the paper catalogue's filter is put back
// afterwards), validates, runs Calculate or
// Statistics (from the current generator state), computes the GOST 9142-2014 load when the
// edition is 2014 in the direct task, builds the result rows, the verdict and the warnings.
// Failures propagate with their message; the caller shows CalculationFailurePrefix before it.
TCalcFlowResult RunCalculationFlow(TStressEngine &engine, const TCalcFlowOptions &options);

// The result rows of the engine's last calculation (part of RunCalculationFlow).
QList<TResultRow> BuildResultRows(const TStressEngine &engine, const TCalcFlowResult &gost,
                                  int gostLoadEdition);

// The results list shows no box cost of the engine's last calculation: five-layer board, or
// no price in the price table (a cost that shows as 0).
bool CostUnavailable(const TStressEngine &engine);

// The board type and flute height that go with a flute profile (RadioGroup3: 0 "В", 1 "С",
// 2 "CE", 3 "CB"): five-layer board (RadioGroup6 item 1) for CE and CB, three-layer (item 0)
// for the others; a flute height (Edit4) of "3" mm for В, "4" for С, "7" for any other.
struct TProfileBoard
{
    qint32 BoardType = 0;
    QString FluteHeight;
};
TProfileBoard ProfileBoard(qint32 profile);
// The profile that a board type chosen on its own brings along: CB for five-layer board
// (item 1), В for three-layer; its flute height is that of ProfileBoard.
qint32 ProfileOfBoardType(qint32 boardType);

// Puts a parsed box request into the value slots as the window puts it into its controls:
// sizes, description, grade, currency, profile with its board type and flute height, the
// load inputs of Extra, then the layer count from the stack height (LayersFromStackHeight).
void ApplyBoxInputValues(const TBoxInput &input, TStressEngine &engine);

// Unless "Фиксировать" (CheckBox7) is on: the layer count (UpDown1, Edit5) := the stack
// height over the vertical box dimension, truncated, when that lies from 1 to 200. A size
// text that is no number ends this silently.
void LayersFromStackHeight(TStressEngine &engine);
