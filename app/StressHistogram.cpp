/*
 * Displays one TSpreadChart held by value. Painting and geometry both go through the shared spread
 * functions with the widget's rect and font, so PlotRect, XOf and BinAt agree with what is
 * painted. On a tooltip event the widget finds the bar under the cursor and shows its range, unit
 * and count, plus the failures in it.
 */
#include "StressHistogram.h"

#include "StressLocalization.h"
#include "StressSpreadPainter.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

THistogram::THistogram(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void THistogram::SetChart(const TSpreadChart &chart)
{
    FChart = chart;
    // The title also serves as the accessible description, in the active language.
    setAccessibleDescription(Translate(chart.Title));
    update();
}

QSize THistogram::sizeHint() const
{
    return QSize(560, 320);
}

QSize THistogram::minimumSizeHint() const
{
    // Tall enough for the title, the figures, two quantile labels, a plot to read and the
    // value axis; the footer gives way to it on a small screen.
    return QSize(280, 230);
}

QRect THistogram::PlotRect() const
{
    return SpreadChartPlotRect(rect(), FChart, font());
}

double THistogram::XOf(double value) const
{
    return SpreadChartX(rect(), FChart, font(), value);
}

int THistogram::BinAt(const QPoint &point) const
{
    const QRect plot = PlotRect();
    const QList<TSpreadBin> &bins = FChart.Spread.Bins;
    if (bins.isEmpty() || !plot.contains(point))
        return -1;
    // Each bar covers the pixels from XOf(Low) up to but not including XOf(High), so a point on
    // the right edge of the last bar gives -1.
    for (int b = 0; b < bins.size(); ++b)
        if (point.x() >= XOf(bins[b].Low) && point.x() < XOf(bins[b].High))
            return b;
    return -1;
}

bool THistogram::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int b = BinAt(help->pos());
        // Outside the bars, any tooltip showing is hidden and the event is ignored.
        if (b < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const TSpread &spread = FChart.Spread;
        const TSpreadBin &bin = spread.Bins[b];
        const TAxisTicks ticks = AxisTicks(bin.Low, bin.High, 2);
        // Discrete values use no decimals; others use the larger of the tick decimals and the bar
        // width's figure decimals minus 2.
        const int decimals = spread.Discrete ? 0 : std::max(ticks.Decimals, FigureDecimals(bin.High - bin.Low) - 2);
        QString range;
        // A discrete bar spanning at most 1 shows one value. A wider one lists whole values from
        // ceil(Low) to ceil(High) - 1; for example, Low 2.5 and High 6 give 3 … 5.
        if (spread.Discrete && bin.High - bin.Low <= 1)
            range = TickText((bin.Low + bin.High) / 2, 0);
        else if (spread.Discrete)
            range = TickText(std::ceil(bin.Low), 0) + u" … "_s + TickText(std::ceil(bin.High) - 1, 0);
        else
            range = TickText(bin.Low, decimals) + u" … "_s + TickText(bin.High, decimals);
        const QString unit = SpreadChartUnit(FChart);
        QString count = QString::number(bin.Count);
        // Failures in the bar are appended to the count in parentheses.
        if (bin.Failed > 0)
            count += u" ("_s + Translate(u"разрушение"_s) + u": "_s + QString::number(bin.Failed) + u')';
        QToolTip::showText(help->globalPos(), range + (unit.isEmpty() ? QString() : u' ' + unit) + u": "_s + count, this);
        return true;
    }
    return QWidget::event(event);
}

void THistogram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The style follows the widget's font and palette, so the chart matches the window's theme.
    TDrawingStyle style;
    style.Font = font();
    style.Base = palette().base().color();
    style.Text = palette().text().color();
    style.Frame = palette().mid().color();
    PaintSpreadChart(p, rect(), FChart, style);
}
