#pragma once

// Board choice: every grade of the grade table that fits the board type, side by side for the
// box at hand, and the cheapest one that holds the load with the margin the user asks for.
//
// A grade's capacity is what a box of that grade carries in the stack under the inputs: the
// inverse task's load capacity for that grade (TStressEngine::GradeBox), since the direct task
// takes the board's strength from the load and so gives every grade the same capacity. The
// required force is that of the direct calculation's verdict (the GOST edition chosen); the
// costs are those of a direct calculation with the grade in Edit16. The window's page, the
// report and corvane-cli (grades, batch) all take the comparison from here.

#include "StressCalcFlow.h"
#include "StressModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TJsonWriter;

// A series run for one grade of the comparison (TStressEngine::GradeStatistics).
struct TGradeSeriesOutcome
{
    qint32 Trials = 0;
    qint32 Seed = 0;          // generator state the series started from
    double FailureShare = 0;  // trials whose capacity was below that trial's force
    double LowerAlpha = 0;    // level of the lower capacity quantile (1 − α)
    double CapacityLowN = 0;  // that quantile
    bool Pass = true;         // the lower quantile reaches the required force
};

struct TGradeRow
{
    QString Grade;                // as the grade table names it ("Т-22")
    QString Message;              // why this grade could not be calculated; empty when it was
    double CapacityN = 0;         // load capacity of the box of this grade in the stack
    std::optional<double> Margin; // capacity over the required force; none when nothing loads the box
    bool Pass = true;             // capacity >= required force
    bool MeetsRequiredMargin = true; // capacity >= required force × (1 + required margin / 100)
    bool HasPrice = false;        // the price table has a price (never for five-layer board)
    TCostFigures Cost;            // box, delivery, total; 0 without a price
    QString BaseComposition;      // for the colour chosen ("---" where the table has none)
    std::optional<TGradeSeriesOutcome> Series;

    bool Computed() const { return Message.isEmpty(); }
};

struct TGradeComparison
{
    int Edition = 1990;             // GOST edition of the required force
    bool ForceApplies = true;       // false: GOST 9142-2014 does not apply (the product carries the stack)
    double RequiredN = 0;           // the verdict's required force, N
    double RequiredMarginPercent = 0;
    QString Currency;
    QList<TGradeRow> Rows;          // in the grade table's order
    int Choice = -1;                // the cheapest grade that meets the required margin; -1: none does
    bool ChoiceByPrice = false;     // false: no grade that meets it has a price; the weakest is named
    int Strongest = -1;             // the grade with the largest capacity; -1: none was calculated
    QString InputsKey;              // the inputs compared (GradeComparisonInputsKey)
};

// The fixed prefix of a failed comparison or grade series, shown as written.
QString GradeChoiceFailurePrefix();

// The grades of the grade table for a board type (RadioGroup6): three-layer "Т-21".."Т-273"
// for 0, five-layer "П-31".."П-37" for 1, none for any other.
QStringList BoardGrades(qint32 boardType);

// The required margin in per cent as typed ("Требуемый запас, %"): a finite number, 0 or more;
// fails with the validation's message naming the input.
double ReadRequiredMargin(const QString &text);

// Compares the grades for the inputs in the engine's slots (the window's controls copied in):
// one direct calculation through the calculation flow (validation, required force), then for
// each grade its capacity, costs and base composition. A grade whose calculation fails gets
// its message; the others go on. `grades` replaces the grade table's list (BoardGrades) when
// not empty. The engine is not changed (the work is done on a copy; the price table's current
// row is put back). Fails with the validation's or the engine's message for the inputs as a
// whole, and in composition mode or the inverse task, which the comparison does not serve.
TGradeComparison CompareGrades(const TStressEngine &engine, const TCalcFlowOptions &options,
                               double requiredMarginPercent, const QStringList &grades = {});

// Sets MeetsRequiredMargin of every row, the choice and the strongest grade for a required
// margin (CompareGrades does it; a changed margin needs nothing calculated again).
void ChooseGrade(TGradeComparison &comparison, double requiredMarginPercent);

// A series of the calculation flow for one grade (from the generator's current state), with
// the box's strength from the grade; the engine is not changed. Fails as CompareGrades.
TGradeSeriesOutcome RunGradeSeries(const TStressEngine &engine, const TCalcFlowOptions &options,
                                   const QString &grade);

// What a comparison was computed from: every input but the grade (Edit16), the description,
// the inverse task and the inputs of a series only, with the pallet, the GOST edition and the
// currency. A report lists a comparison only for a calculation of the same inputs.
QString GradeComparisonInputsKey(const TStressEngine &engine, const TCalcFlowOptions &options);

// The required force compared against, in the active language ("Нагрузка по ГОСТ 9142-90: 469.592 Н").
QString GradeForceText(const TGradeComparison &comparison);

// The choice in the active language: the cheapest grade that holds, or that none does and
// which is the strongest.
QString GradeChoiceText(const TGradeComparison &comparison);

// The column titles of the comparison table (Russian program texts, translated when shown):
// grade, capacity, margin, holds, box cost, total, series failure share, base composition.
const QStringList &GradeColumnTitles();

// The comparison as a table in the active language: the column titles, then one row of cells
// per grade (a grade that failed: its message in the capacity column). The series column is
// there only when a series was run for any grade.
QList<QStringList> GradeTable(const TGradeComparison &comparison);
// The report's lines of a comparison: a heading, the force, the required margin, the choice,
// then one short line per grade (capacity, margin or shortfall, total) and one per series.
QStringList GradeReportLines(const TGradeComparison &comparison);

// Texts of one cell, shared by the table and the window: a percentage margin ("9.1", "−3.5",
// "—" without one), a cost with the currency sign or "Нет цены" in the active language.
QString GradeMarginText(const TGradeRow &row);
QString GradeCostText(const TGradeRow &row, double value, const QString &currency);
QString GradeFailureShareText(const TGradeRow &row);

// The members of a JSON answer: "edition", "requiredN", "requiredMarginPercent", "currency",
// "grades" (one object per grade) and "choice"; numbers unrounded.
void WriteGradeComparison(TJsonWriter &w, const TGradeComparison &comparison);
