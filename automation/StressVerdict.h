#pragma once

// What an engineer checks first after a calculation: does the box hold the load of the stack,
// and by how much (the verdict), and which inputs are plainly out of the ordinary (the
// warnings). Both are computed once by the calculation flow, so that the window, the report,
// corvane-cli and the duty mode show the same; neither changes any number of the calculation.

#include "StressModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TJsonWriter;
struct TCalcFlowResult;

struct TVerdict
{
    bool Series = false;
    int Edition = 1990;            // the GOST edition of the results list's load row
    // False when the GOST 9142-2014 force is not applied (the product carries the stack):
    // there is no required force, and nothing to fail.
    bool ForceApplies = true;
    double RequiredN = 0;          // R: the force of the results list's first row, unrounded
    // C: the box capacity in the stack (LastBox); in a series its lower quantile at 1 − α.
    double CapacityN = 0;
    std::optional<double> Margin;  // C / R; none when R <= 0 or no force applies
    bool Pass = true;              // C >= R (always when R <= 0 or no force applies)
    // A series: the share of the trials whose capacity is below the force of that trial
    // (GOST 9142-90) or below R (GOST 9142-2014), the trials, and the level of C (1 − α).
    double FailureShare = 0;
    qint32 Trials = 0;
    double LowerAlpha = 0;
    double UpperAlpha = 0;         // α, the level of the results list's quantiles
    TStackFigures Stack;           // the stack the load was computed with
};

// One remark on the inputs. The text is a Russian program text with %1, %2… standing for the
// arguments (number texts), translated when shown.
struct TWarning
{
    QString Code;
    QString Text;
    QStringList Args;
};

// The verdict of the calculation the flow has just run on the engine (Calculate or
// Statistics, with the GOST 9142-2014 force in `result` for that edition); none in the
// inverse task. A series takes its lower capacity quantile from the trials the engine keeps.
std::optional<TVerdict> BuildVerdict(TStressEngine &engine, const TCalcFlowResult &result, int gostLoadEdition,
                                     bool series);

// The warnings on the validated inputs of that calculation, in a fixed order:
//   gost2014-below-static  the GOST 9142-2014 force is below the weight of the boxes above,
//                          9.81 × m × (n − 1) with the force's own m and n;
//   required-bct           a required BCT (Edit36) stands in place of the GOST 9142-90 force;
//   single-box-stack       one box in the stack: nothing loads the bottom box;
//   factor-table-end       one per input beyond the table of its factor (storage time, flap
//                          gap, gap between boxes, side ratio, humidity): held at the end;
//   overhang-zero          the overhang factor is 0: only the product's own capacity counts.
// A series is judged by its entered (mean) values.
QList<TWarning> BuildWarnings(TStressEngine &engine, const TCalcFlowResult &result, int gostLoadEdition);

// Whether trial t of a series failed under the verdict's force.
bool TrialFailed(const TSeriesTrials &trials, qint32 t, const TVerdict &verdict);

// The verdict in the active language: the headline ("Ящик выдерживает нагрузку: запас 23 %"),
// the two figures it compares, and the stack.
QString VerdictHeadline(const TVerdict &verdict);
QString VerdictFigures(const TVerdict &verdict);
QString VerdictStack(const TVerdict &verdict);
// "разрушение в 3.2 % испытаний" for a share of the trials, in the active language.
QString FailureShareText(double share);
// A warning's text in the active language.
QString WarningText(const TWarning &warning);

// The members "verdict" (null in the inverse task), "stack" (with a verdict) and "warnings"
// of a JSON answer, numbers unrounded, texts in the active language.
void WriteVerdictMembers(TJsonWriter &w, const TCalcFlowResult &result);
