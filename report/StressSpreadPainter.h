#pragma once

// The histogram of a series chart, painted on any paint device: bars of equal width with the
// count of trials on the vertical axis, the value axis with ticks and its unit, the quantile
// the series reports as a labelled dashed line (the tail beyond it lighter), and the count,
// mean, standard deviation and range above the plot. Where the spread has them, the lower
// quantile and the trials that failed, in red at the foot of their bars. Texts are
// translated when painted. The window's page, the text report and corvane-cli paint with it.

#include "StressDrawingStyle.h"
#include "StressSpreadCharts.h"

#include <QRect>

class QPainter;

// Where the plot of a chart falls in `area` painted with this font.
QRect SpreadChartPlotRect(const QRect &area, const TSpreadChart &chart, const QFont &font);
// The x of a value in that plot.
double SpreadChartX(const QRect &area, const TSpreadChart &chart, const QFont &font, double value);
// The unit of the chart's value axis: the part of its translated title after its last ", ".
QString SpreadChartUnit(const TSpreadChart &chart);

void PaintSpreadChart(QPainter &painter, const QRect &area, const TSpreadChart &chart, const TDrawingStyle &style);

// Both charts of a series side by side, as the page shows them (widths 3 : 2).
void PaintSeriesSpread(QPainter &painter, const QRect &area, const TSeriesSpreadCharts &charts,
                       const TDrawingStyle &style);
