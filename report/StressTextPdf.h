#pragma once

// The text form of the PDF report: the same lines, in the same order and on the same A4 layout
// as the picture form, written with QPdfWriter, so that the text is text (the report font is
// embedded; a reader selects, searches and copies it; Hebrew reads right to left) and the
// drawings are vectors. After the lines come the drawings: the stack and, for a series, the
// spread of its trials. A line is styled as a whole: a heading line keeps its heading style
// on every piece it wraps into.

#include "StressPdf.h"
#include "StressSpreadCharts.h"
#include "StressStackPlan.h"

#include <optional>

// The drawings a report carries after its lines (the text form only).
struct TReportDrawings
{
    std::optional<TStackPlan> Stack;
    std::optional<TSeriesSpreadCharts> Spread; // a series
};

namespace ReportPdf {

// Drawings on the page are painted in pixels of 1/96 inch, as on the screen: this many page
// pixels (1/180 inch) each.
constexpr double DrawingScale = 180.0 / 96.0;
// Their size in those pixels: the text width across, and these heights.
constexpr int StackDrawingHeight = 540;
constexpr int SpreadDrawingHeight = 330;

// Lays the lines out as the picture form does (the same pages, cursor and wrapping rules),
// with each line styled as a whole and measured in its own weight.
QList<TPagePlan> LayoutTextLines(const QStringList &lines, const TTextWidth &width, bool rightToLeft);

// The whole text-form document in memory.
QByteArray BuildTextReportPdf(const QStringList &lines, const TReportDrawings &drawings, bool rightToLeft);

} // namespace ReportPdf

// Writes the text form as the named file, with the reading direction of the active language;
// folders, refusals and failures as SaveReportPdf.
void SaveTextReportPdf(const QStringList &lines, const TReportDrawings &drawings, const QString &fileName);
