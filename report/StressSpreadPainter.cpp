/*
 * Draws histograms of a statistical series' trials with QPainter: bars of trial counts over value
 * bins, quantile lines with their labels, both axes and a line of summary figures. scaleOf derives
 * the value range and the count ceiling from the spread, and SpreadChartPlotRect derives the plot
 * rectangle from the area and the font. SpreadChartX maps a value through both, so the painting
 * and any caller of SpreadChartX put the same value at the same pixel. PaintSpreadChart draws one
 * chart in layers, each covering the one before: frame, title, figures, grid, bars, axes, quantile
 * lines, counts and labels. PaintSeriesSpread places the compression chart and the stack chart
 * side by side.
 */
#include "StressSpreadPainter.h"

#include "StressLocalization.h"
#include "StressNumbers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor BarColour(0x3d, 0x6f, 0xa8);
const QColor TailColour(0xa9, 0xc4, 0xe3);
const QColor BarEdge(0x2a, 0x4f, 0x7a);
const QColor QuantileColour(0xc0, 0x39, 0x2b);
const QColor LowerQuantileColour(0x00, 0x6d, 0x77);
const QColor FailedColour(0xe5, 0x5a, 0x4f);
const QColor GridColour(0xe4, 0xe7, 0xeb);
const QColor AxisColour(0x50, 0x55, 0x5c);
const QColor NoteColour(0x5f, 0x66, 0x6e);

// The margin inside each chart's frame, in pixels, used by both the layout and the painting.
constexpr int Pad = 10;
constexpr int ChartSpacing = 12; // between the two charts of a series

struct TScale
{
    double Low = 0, High = 1; // value range of the plot
    double Top = 1;           // count at the top of the plot
};

// Recomputed by each caller from the same spread, so the plot rectangle, the x mapping and the
// bars all agree on one scale.
TScale scaleOf(const TSpread &spread)
{
    TScale s;
    // With no bins, the default range 0..1 and ceiling 1 are kept.
    if (spread.Bins.isEmpty())
        return s;
    s.Low = spread.Bins.first().Low;
    s.High = spread.Bins.last().High;
    // A few bins stand among empty neighbours, so that a lone bar does not fill the plot.
    const double width = spread.Bins.first().High - spread.Bins.first().Low;
    // Pads the range out to seven bin widths, with any odd extra width going to the right: 3 bins
    // give missing 4, so two widths on each side; 4 bins give missing 3, so one width on the left
    // and two on the right.
    const qsizetype missing = 7 - spread.Bins.size();
    if (missing > 0) {
        s.Low -= width * double(missing / 2);
        s.High += width * double(missing - missing / 2);
    }
    // The quantile lines always fall inside the range, even when they lie beyond the bins.
    s.Low = std::min(s.Low, spread.Quantile);
    s.High = std::max(s.High, spread.Quantile);
    if (spread.HasLowerQuantile) {
        s.Low = std::min(s.Low, spread.LowerQuantile);
        s.High = std::max(s.High, spread.LowerQuantile);
    }
    // room above the highest bar for its count and the quantile label
    const double room = std::max(spread.LargestCount * 1.12, 1.0);
    const double step = AxisTicks(0, room, 8, 1).Step;
    // The ceiling is rounded up to a whole tick step: a largest count of 50 gives room 56, and
    // with a step of 10 the top is 60.
    s.Top = std::ceil(room / step) * step;
    return s;
}

// The label of a quantile line: "Квантиль 0.95: 1001.8 Н".
QString quantileLabel(const TSpreadChart &chart, double alpha, const QString &value)
{
    const QString unit = SpreadChartUnit(chart);
    return Translate(u"Квантиль"_s) + u' ' + NumberText(alpha) + u": "_s + value + (unit.isEmpty() ? QString() : u' ' + unit);
}

void drawQuantileLabel(QPainter &p, const QRect &area, const QFont &font, const QColor &base, double x, int bottom,
                       const QString &label, const QColor &colour)
{
    const QFont labelFont = ScaledFont(font, 0.95, true);
    const QFontMetrics lm(labelFont);
    // beginning at the line, or ending there where the right is short
    const int w = lm.horizontalAdvance(label) + 12, h = lm.height() + 6;
    const int right = area.left() + area.width() - Pad;
    int left = int(x) - 1;
    // The box normally starts one pixel left of the line; when it would pass the right margin, it
    // is moved to end one pixel right of the line instead.
    if (left + w > right)
        left = int(x) + 1 - w;
    // The upper bound is raised to the lower one when the box is wider than the space, because
    // std::clamp needs the low bound not above the high one; the box then starts at the left
    // margin.
    left = std::clamp(left, area.left() + Pad, std::max(area.left() + Pad, right - w));
    const QRect box(left, bottom - h, w, h);
    p.setPen(QPen(colour, 1));
    QColor fill = base;
    // A nearly opaque fill hides the dashed lines behind the label.
    fill.setAlpha(235);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setFont(labelFont);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, label);
}

} // namespace

QString SpreadChartUnit(const TSpreadChart &chart)
{
    const QString title = Translate(chart.Title);
    // Takes the part after the last ", " of the translated title, so "Нагрузка, Н" gives "Н"; a
    // title without ", " has no unit.
    const qsizetype comma = title.lastIndexOf(u", "_s);
    return comma < 0 ? QString() : title.mid(comma + 2).trimmed();
}

QRect SpreadChartPlotRect(const QRect &area, const TSpreadChart &chart, const QFont &font)
{
    const QFontMetrics title(ScaledFont(font, 1.1, true));
    const QFontMetrics small(ScaledFont(font, 0.92));
    const QFontMetrics fm(font);
    const TScale s = scaleOf(chart.Spread);
    const TAxisTicks y = AxisTicks(0, s.Top, 6, 1);
    int tickWidth = small.horizontalAdvance(u"0"_s);
    // The left margin must hold the widest count tick label, at least as wide as "0", plus the
    // rotated axis title, which is one font height tall.
    for (const double v : y.Values)
        tickWidth = std::max(tickWidth, small.horizontalAdvance(TickText(v, 0)));
    const int left = Pad + fm.height() + 6 + tickWidth + 8;
    // title, figures, then a line for each quantile's label above the plot
    const QFontMetrics label(ScaledFont(font, 0.95, true));
    // One label line is reserved for the reported quantile, and a second when the lower quantile
    // is drawn.
    const int labels = chart.Spread.HasLowerQuantile ? 2 : 1;
    const int top = Pad + title.height() + 4 + small.height() + 8 + labels * (label.height() + 8);
    // The right margin holds the unit at the end of the value axis and is at least 18 pixels.
    const int right = Pad + std::max(small.horizontalAdvance(SpreadChartUnit(chart)) + 8, 18);
    const int bottom = Pad + small.height() + 8 + 4;
    // Width and height never fall below 10 pixels, even in a tiny area.
    return QRect(area.left() + left, area.top() + top, std::max(10, area.width() - left - right),
                 std::max(10, area.height() - top - bottom));
}

double SpreadChartX(const QRect &area, const TSpreadChart &chart, const QFont &font, double value)
{
    const TScale s = scaleOf(chart.Spread);
    const QRect plot = SpreadChartPlotRect(area, chart, font);
    // A zero or inverted range would divide by zero, so every value maps to the centre instead.
    if (!(s.High > s.Low))
        return plot.center().x();
    // The mapping is linear: with Low 0, High 100 and a plot 400 wide starting at x 50, the value
    // 25 lands at x 150.
    return plot.left() + (value - s.Low) / (s.High - s.Low) * plot.width();
}

void PaintSpreadChart(QPainter &p, const QRect &area, const TSpreadChart &chart, const TDrawingStyle &style)
{
    const TSpread &spread = chart.Spread;
    const QFont &font = style.Font;
    // Matched by restore on both exits, so the caller's painter state is left untouched.
    p.save();
    p.fillRect(area, style.Base);
    p.setPen(style.Frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(0, 0, -1, -1));

    const QFont titleFont = ScaledFont(font, 1.1, true);
    const QFont smallFont = ScaledFont(font, 0.92);
    const QFontMetrics titleMetrics(titleFont), smallMetrics(smallFont);
    const int right = area.left() + area.width(); // one past the last column

    // Title, and below it the figures of the trials.
    p.setFont(titleFont);
    p.setPen(style.Text);
    const QRect titleRect(area.left() + Pad, area.top() + Pad, area.width() - 2 * Pad, titleMetrics.height());
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(Translate(chart.Title), Qt::ElideRight, titleRect.width()));

    // With no bins, only the placeholder text is drawn below the title.
    if (spread.Bins.isEmpty()) {
        p.setFont(font);
        p.setPen(NoteColour);
        p.drawText(QRect(QPoint(area.left() + Pad, titleRect.bottom() + Pad), QPoint(area.right() - Pad, area.bottom() - Pad)),
                   Qt::AlignCenter | Qt::TextWordWrap, Translate(chart.Placeholder));
        p.restore();
        return;
    }

    // Each call recomputes the scale and the plot rectangle, so bars and ticks land exactly where
    // SpreadChartX puts them.
    const auto xOf = [&](double value) { return SpreadChartX(area, chart, font, value); };
    const TScale s = scaleOf(spread);
    const QRect plot = SpreadChartPlotRect(area, chart, font);
    const QString unit = SpreadChartUnit(chart);
    {
        // A discrete spread shows its mean and deviation with 2 decimals but its min and max as
        // whole numbers.
        const int decimals = spread.Discrete ? 2 : FigureDecimals(std::max(std::abs(spread.Mean), spread.Deviation));
        const int rangeDecimals = spread.Discrete ? 0 : decimals;
        const QString sep = u"   "_s;
        // The failure share is added only when a lower quantile is shown and Total is above 0, so
        // there is never a division by zero.
        const QString figures = u"N = "_s + QString::number(spread.Total) + sep + Translate(u"среднее"_s) + u' '
                                + TickText(spread.Mean, decimals) + sep + Translate(u"СКО"_s) + u' '
                                + TickText(spread.Deviation, decimals) + sep + Translate(u"мин."_s) + u' '
                                + TickText(spread.Min, rangeDecimals) + sep + Translate(u"макс."_s) + u' '
                                + TickText(spread.Max, rangeDecimals)
                                + (spread.HasLowerQuantile && spread.Total > 0
                                       ? sep + FailureShareText(double(spread.Failed) / spread.Total)
                                       : QString());
        p.setFont(smallFont);
        p.setPen(NoteColour);
        const QRect line(area.left() + Pad, titleRect.bottom() + 4, area.width() - 2 * Pad, smallMetrics.height());
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(figures, Qt::ElideRight, line.width()));
    }

    // A count of 0 maps to the bottom of the plot and s.Top to its top.
    const auto yOf = [&](double count) { return plot.bottom() - count / s.Top * plot.height(); };

    // Count axis: grid lines and labels.
    p.setFont(smallFont);
    // Asks for as many ticks as fit at two text heights each, kept between 2 and 7: a plot 200
    // high with 15-pixel text asks for 6.
    const TAxisTicks yTicks = AxisTicks(0, s.Top, std::clamp(plot.height() / (smallMetrics.height() * 2), 2, 7), 1);
    for (const double v : yTicks.Values) {
        const int y = int(std::lround(yOf(v)));
        p.setPen(GridColour);
        // No grid line is drawn at 0, where the value axis lies.
        if (v > 0)
            p.drawLine(plot.left() + 1, y, plot.right(), y);
        p.setPen(NoteColour);
        p.drawText(QRect(area.left(), y - smallMetrics.height() / 2, plot.left() - 7 - area.left(), smallMetrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, TickText(v, 0));
    }
    {
        // The axis title, turned to read upwards, beside the plot: centred on it where it fits,
        // else over the whole height left of the plot from the figures down (the quantile
        // labels stand right of it); a low chart (a small screen) then gets a smaller title
        // before the title is cut.
        p.save();
        const QString title = Translate(u"Количество испытаний"_s);
        const int spanTop = titleRect.bottom() + 4 + smallMetrics.height() + 4;
        const int spanBottom = area.bottom() - Pad;
        QFont axisFont = font;
        const auto fits = [&](int length) { return QFontMetrics(axisFont).horizontalAdvance(title) <= length; };
        int centre = plot.center().y();
        int length = plot.height();
        // Falls back to the longer span from below the figures down to the frame, then shrinks the
        // font by 7% up to six times; whatever still does not fit is elided.
        if (!fits(length)) {
            centre = (spanTop + spanBottom) / 2;
            length = spanBottom - spanTop;
        }
        for (int step = 0; step < 6 && !fits(length); ++step)
            axisFont = ScaledFont(axisFont, 0.93);
        const QFontMetrics fm(axisFont);
        p.setFont(axisFont);
        p.setPen(NoteColour);
        p.translate(area.left() + Pad, centre);
        // Rotating by -90 degrees makes the text read upwards, and the rectangle is centred on the
        // translated origin.
        p.rotate(-90);
        p.drawText(QRect(-length / 2, 0, length, fm.height()), Qt::AlignCenter, fm.elidedText(title, Qt::ElideRight, length));
        p.restore();
    }

    // Bars: up to the quantile in the full colour, the tail beyond it lighter. A whole number
    // counts with its bar: the tail starts after the quantile's bar.
    const double xq = xOf(spread.Quantile);
    // For a discrete spread the tail starts half a unit past the quantile, so with a quantile of
    // 12 the tail begins at 12.5.
    const double tailFrom = spread.Discrete ? xOf(spread.Quantile + 0.5) : xq;
    // Gaps and outlines are drawn only when bars are at least 6 pixels wide.
    const bool gaps = plot.width() / std::max<qsizetype>(1, spread.Bins.size()) >= 6;
    const bool counts = [&] {
        // Bins is non-empty here, because of the early return above.
        const double barWidth = double(plot.width()) / spread.Bins.size();
        return barWidth >= smallMetrics.horizontalAdvance(QString::number(spread.LargestCount)) + 4;
    }();
    // Antialiasing is off so that bar edges sit on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const TSpreadBin &bin : spread.Bins) {
        if (bin.Count == 0)
            continue;
        const double x0 = xOf(bin.Low) + (gaps ? 1 : 0);
        const double x1 = xOf(bin.High) - (gaps ? 1 : 0);
        // Each bar is at least one pixel wide and reaches one pixel below the plot's bottom, so it
        // meets the axis.
        const QRectF bar(QPointF(x0, yOf(bin.Count)), QPointF(std::max(x1, x0 + 1), plot.bottom() + 1.0));
        p.save();
        // The same bar is filled twice, under clips to the left and to the right of tailFrom, so a
        // bar that crosses the quantile is split into two colours.
        p.setClipRect(QRectF(QPointF(plot.left(), plot.top()), QPointF(tailFrom, plot.bottom() + 1.0)));
        p.fillRect(bar, BarColour);
        p.setClipRect(QRectF(QPointF(tailFrom, plot.top()), QPointF(plot.right() + 1.0, plot.bottom() + 1.0)));
        p.fillRect(bar, TailColour);
        p.restore();
        // The failed trials are overlaid from the bar's foot up to the height of their own count.
        if (bin.Failed > 0) // the failed trials at the foot of the bar
            p.fillRect(QRectF(QPointF(bar.left(), yOf(bin.Failed)), bar.bottomRight()), FailedColour);
        if (gaps) {
            p.setPen(BarEdge);
            p.setBrush(Qt::NoBrush);
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        }
    }

    // Value axis with ticks and the unit at its end.
    p.setPen(AxisColour);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    {
        // Starts with one tick per 40 pixels and drops one at a time until every label plus 16
        // pixels fits the plot width, stopping at 2.
        int most = std::max(2, plot.width() / 40);
        TAxisTicks xTicks;
        for (;;) {
            xTicks = AxisTicks(s.Low, s.High, most, spread.Discrete ? 1 : 0);
            int widest = 0;
            for (const double v : xTicks.Values)
                widest = std::max(widest, smallMetrics.horizontalAdvance(TickText(v, xTicks.Decimals)));
            if (most <= 2 || xTicks.Values.size() * (widest + 16) <= plot.width())
                break;
            --most;
        }
        for (const double v : xTicks.Values) {
            const int x = int(std::lround(xOf(v)));
            p.setPen(AxisColour);
            p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 5);
            p.setPen(NoteColour);
            // Each tick label is centred in a 120-pixel box under its tick.
            p.drawText(QRect(x - 60, plot.bottom() + 7, 120, smallMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                       TickText(v, xTicks.Decimals));
        }
        if (!unit.isEmpty()) {
            p.setPen(NoteColour);
            p.drawText(QRect(plot.right() + 6, plot.bottom() - smallMetrics.height(), right - plot.right() - 6,
                             smallMetrics.height()),
                       Qt::AlignLeft | Qt::AlignBottom, unit);
        }
    }

    // The quantiles: dashed lines up to their labels. The reported one's label stands on the
    // upper label line, the lower quantile's just above the plot.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics labelMetrics(ScaledFont(font, 0.95, true));
    const int labelHeight = labelMetrics.height() + 6;
    // With two quantiles, the upper label sits one label height plus 2 pixels higher, so the two
    // labels do not overlap.
    const int upperLabelBottom = plot.top() - 4 - (spread.HasLowerQuantile ? labelHeight + 2 : 0);
    p.setPen(QPen(QuantileColour, 2, Qt::DashLine));
    // The reported quantile's line rises to the foot of its label.
    p.drawLine(QPointF(xq, upperLabelBottom), QPointF(xq, plot.bottom()));
    const double xLow = xOf(spread.LowerQuantile);
    if (spread.HasLowerQuantile) {
        p.setPen(QPen(LowerQuantileColour, 2, Qt::DashLine));
        p.drawLine(QPointF(xLow, plot.top() - 4), QPointF(xLow, plot.bottom()));
    }

    // Counts over the bars where they fit, readable over the quantile line.
    if (counts) {
        p.setFont(smallFont);
        for (const TSpreadBin &bin : spread.Bins) {
            if (bin.Count == 0)
                continue;
            const QString text = QString::number(bin.Count);
            const double centre = (xOf(bin.Low) + xOf(bin.High)) / 2;
            const double w = smallMetrics.horizontalAdvance(text) + 4;
            const QRectF box(centre - w / 2, yOf(bin.Count) - smallMetrics.height() - 2, w, smallMetrics.height());
            p.fillRect(box, style.Base);
            p.setPen(style.Text);
            p.drawText(box, Qt::AlignCenter, text);
        }
    }

    // The labels are drawn last so that they cover the bars and the lines.
    drawQuantileLabel(p, area, font, style.Base, xq, upperLabelBottom,
                      quantileLabel(chart, spread.Alpha, chart.QuantileText), QuantileColour);
    if (spread.HasLowerQuantile)
        drawQuantileLabel(p, area, font, style.Base, xLow, plot.top() - 4,
                          quantileLabel(chart, spread.LowerAlpha, chart.LowerQuantileText), LowerQuantileColour);
    p.restore();
}

void PaintSeriesSpread(QPainter &painter, const QRect &area, const TSeriesSpreadCharts &charts,
                       const TDrawingStyle &style)
{
    // At least 2 pixels are shared out, and the compression chart gets three fifths: a width of
    // 512 gives 500 usable pixels, 300 for compression and 200 for the stack.
    const int usable = std::max(2, area.width() - ChartSpacing);
    const int left = usable * 3 / 5;
    PaintSpreadChart(painter, QRect(area.left(), area.top(), left, area.height()), charts.Compression, style);
    PaintSpreadChart(painter, QRect(area.left() + left + ChartSpacing, area.top(), usable - left, area.height()),
                     charts.Stack, style);
}
