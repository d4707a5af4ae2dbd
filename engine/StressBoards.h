#pragma once

#include <QString>
#include <QStringList>

#include <span>

// Board grades: the strength interval of each grade and its base compositions by liner
// colour (RadioGroup8 index 0 to 4). All constants of the program.

// One row of a value-to-grade scale. A value belongs to the row whose lower limit it
// reaches and whose next row's limit it does not; below the first limit it takes the first row.
struct TGradeScaleRow
{
    const char16_t *Grade;
    double RingLower; // ring-crush sum, N
    double EctLower;  // edge crush resistance, kN/m
    const char16_t *Compositions[5];
};

// Strength values of a grade: lower limit, middle of the interval, upper limit.
struct TGradeValues
{
    const char16_t *Grade;
    double Lower;
    double Middle;
    double Upper;
};

// Composition-mode scale of five-layer board by ECT.
struct TFiveLayerEctRow
{
    double EctUpper; // the row holds values up to this limit (inclusive for the first row only)
    const char16_t *Grade;
    const char16_t *Composition;
};

std::span<const TGradeScaleRow> ThreeLayerScale();
std::span<const TGradeScaleRow> FiveLayerScale();
std::span<const TFiveLayerEctRow> FiveLayerEctScale();
std::span<const TGradeValues> RingCrushByGrade(); // ctk_from_mark tables
std::span<const TGradeValues> EctByGrade();       // ect_from_mrk tables, five-layer only

// The grades the inverse task knows for a board type (RadioGroup6: 0 three-layer, any other
// five-layer), in table order: "Т-21" … "Т-273", or "П-31" … "П-37".
QStringList KnownGrades(int boardType);
// What to offer for a grade the inverse task does not know (typed in any form NormalizeGrade
// accepts): the known grades that begin like it ("Т-23x: Т-231, Т-232, Т-233"), or the range
// of the known grades ("Т-21 … Т-273") when none does or too many do. Empty for a known grade.
QString GradeSuggestion(const QString &typed, int boardType);
