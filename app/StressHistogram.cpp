#include "StressHistogram.h"

#include "StressLocalization.h"
#include "StressNumbers.h"
#include "StressVerdict.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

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

constexpr int Pad = 10;

// Decimals that show a figure of this size to about four significant digits.
int figureDecimals(double size)
{
    if (!(size > 0) || !std::isfinite(size))
        return 0;
    return std::clamp(3 - int(std::floor(std::log10(size))), 0, 4);
}

QFont scaled(const QFont &font, double factor, bool bold = false)
{
    QFont f = font;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * factor);
    else
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * factor))));
    f.setBold(bold);
    return f;
}

} // namespace

THistogram::THistogram(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void THistogram::SetSpread(const TSpread &spread, const QString &title, const QString &quantileText,
                           const QString &lowerQuantileText)
{
    FSpread = spread;
    FTitle = title;
    FQuantileText = quantileText;
    FLowerQuantileText = lowerQuantileText;
    FPlaceholder.clear();
    setAccessibleDescription(Translate(title));
    update();
}

void THistogram::Clear(const QString &title, const QString &placeholder)
{
    FSpread = TSpread();
    FTitle = title;
    FQuantileText.clear();
    FLowerQuantileText.clear();
    FPlaceholder = placeholder;
    update();
}

QString THistogram::unit() const
{
    const QString title = Translate(FTitle);
    const qsizetype comma = title.lastIndexOf(u", "_s);
    return comma < 0 ? QString() : title.mid(comma + 2).trimmed();
}

QSize THistogram::sizeHint() const
{
    return QSize(560, 320);
}

QSize THistogram::minimumSizeHint() const
{
    return QSize(280, 190);
}

THistogram::TScale THistogram::scale() const
{
    TScale s;
    if (FSpread.Bins.isEmpty())
        return s;
    s.Low = FSpread.Bins.first().Low;
    s.High = FSpread.Bins.last().High;
    // A few bins stand among empty neighbours, so that a lone bar does not fill the plot.
    const double width = FSpread.Bins.first().High - FSpread.Bins.first().Low;
    const qsizetype missing = 7 - FSpread.Bins.size();
    if (missing > 0) {
        s.Low -= width * double(missing / 2);
        s.High += width * double(missing - missing / 2);
    }
    s.Low = std::min(s.Low, FSpread.Quantile);
    s.High = std::max(s.High, FSpread.Quantile);
    if (FSpread.HasLowerQuantile) {
        s.Low = std::min(s.Low, FSpread.LowerQuantile);
        s.High = std::max(s.High, FSpread.LowerQuantile);
    }
    // room above the highest bar for its count and the quantile label
    const double room = std::max(FSpread.LargestCount * 1.12, 1.0);
    const double step = AxisTicks(0, room, 8, 1).Step;
    s.Top = std::ceil(room / step) * step;
    return s;
}

QRect THistogram::PlotRect() const
{
    const QFontMetrics title(scaled(font(), 1.1, true));
    const QFontMetrics small(scaled(font(), 0.92));
    const QFontMetrics fm(font());
    const TScale s = scale();
    const TAxisTicks y = AxisTicks(0, s.Top, 6, 1);
    int tickWidth = small.horizontalAdvance(u"0"_s);
    for (const double v : y.Values)
        tickWidth = std::max(tickWidth, small.horizontalAdvance(TickText(v, 0)));
    const int left = Pad + fm.height() + 6 + tickWidth + 8;
    // title, figures, then a line for each quantile's label above the plot
    const QFontMetrics label(scaled(font(), 0.95, true));
    const int labels = FSpread.HasLowerQuantile ? 2 : 1;
    const int top = Pad + title.height() + 4 + small.height() + 8 + labels * (label.height() + 8);
    const int right = Pad + std::max(small.horizontalAdvance(unit()) + 8, 18);
    const int bottom = Pad + small.height() + 8 + 4;
    return QRect(left, top, std::max(10, width() - left - right), std::max(10, height() - top - bottom));
}

double THistogram::XOf(double value) const
{
    const TScale s = scale();
    const QRect plot = PlotRect();
    if (!(s.High > s.Low))
        return plot.center().x();
    return plot.left() + (value - s.Low) / (s.High - s.Low) * plot.width();
}

int THistogram::BinAt(const QPoint &point) const
{
    const QRect plot = PlotRect();
    if (FSpread.Bins.isEmpty() || !plot.contains(point))
        return -1;
    for (int b = 0; b < FSpread.Bins.size(); ++b)
        if (point.x() >= XOf(FSpread.Bins[b].Low) && point.x() < XOf(FSpread.Bins[b].High))
            return b;
    return -1;
}

bool THistogram::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int b = BinAt(help->pos());
        if (b < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const TSpreadBin &bin = FSpread.Bins[b];
        const TAxisTicks ticks = AxisTicks(bin.Low, bin.High, 2);
        const int decimals = FSpread.Discrete ? 0 : std::max(ticks.Decimals, figureDecimals(bin.High - bin.Low) - 2);
        QString range;
        if (FSpread.Discrete && bin.High - bin.Low <= 1)
            range = TickText((bin.Low + bin.High) / 2, 0);
        else if (FSpread.Discrete)
            range = TickText(std::ceil(bin.Low), 0) + u" … "_s + TickText(std::ceil(bin.High) - 1, 0);
        else
            range = TickText(bin.Low, decimals) + u" … "_s + TickText(bin.High, decimals);
        const QString unitText = unit().isEmpty() ? QString() : u' ' + unit();
        QString count = QString::number(bin.Count);
        if (bin.Failed > 0)
            count += u" ("_s + Translate(u"разрушение"_s) + u": "_s + QString::number(bin.Failed) + u')';
        QToolTip::showText(help->globalPos(), range + unitText + u": "_s + count, this);
        return true;
    }
    return QWidget::event(event);
}

void THistogram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QFont titleFont = scaled(font(), 1.1, true);
    const QFont smallFont = scaled(font(), 0.92);
    const QFontMetrics titleMetrics(titleFont), smallMetrics(smallFont);

    // Title, and below it the figures of the trials.
    p.setFont(titleFont);
    p.setPen(palette().text().color());
    const QRect titleRect(Pad, Pad, width() - 2 * Pad, titleMetrics.height());
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(Translate(FTitle), Qt::ElideRight, titleRect.width()));

    if (FSpread.Bins.isEmpty()) {
        p.setFont(font());
        p.setPen(NoteColour);
        p.drawText(rect().adjusted(Pad, titleRect.bottom() + Pad, -Pad, -Pad), Qt::AlignCenter | Qt::TextWordWrap,
                   Translate(FPlaceholder));
        return;
    }

    const TScale s = scale();
    const QRect plot = PlotRect();
    const QString unit = this->unit();
    {
        const int decimals = FSpread.Discrete ? 2 : figureDecimals(std::max(std::abs(FSpread.Mean), FSpread.Deviation));
        const int rangeDecimals = FSpread.Discrete ? 0 : decimals;
        const QString sep = u"   "_s;
        const QString figures = u"N = "_s + QString::number(FSpread.Total) + sep + Translate(u"среднее"_s) + u' '
                                + TickText(FSpread.Mean, decimals) + sep + Translate(u"СКО"_s) + u' '
                                + TickText(FSpread.Deviation, decimals) + sep + Translate(u"мин."_s) + u' '
                                + TickText(FSpread.Min, rangeDecimals) + sep + Translate(u"макс."_s) + u' '
                                + TickText(FSpread.Max, rangeDecimals)
                                + (FSpread.HasLowerQuantile && FSpread.Total > 0
                                       ? sep + FailureShareText(double(FSpread.Failed) / FSpread.Total)
                                       : QString());
        p.setFont(smallFont);
        p.setPen(NoteColour);
        const QRect line(Pad, titleRect.bottom() + 4, width() - 2 * Pad, smallMetrics.height());
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(figures, Qt::ElideRight, line.width()));
    }

    const auto yOf = [&](double count) { return plot.bottom() - count / s.Top * plot.height(); };

    // Count axis: grid lines and labels.
    p.setFont(smallFont);
    const TAxisTicks yTicks = AxisTicks(0, s.Top, std::clamp(plot.height() / (smallMetrics.height() * 2), 2, 7), 1);
    for (const double v : yTicks.Values) {
        const int y = int(std::lround(yOf(v)));
        p.setPen(GridColour);
        if (v > 0)
            p.drawLine(plot.left() + 1, y, plot.right(), y);
        p.setPen(NoteColour);
        const QString text = TickText(v, 0);
        p.drawText(QRect(0, y - smallMetrics.height() / 2, plot.left() - 7, smallMetrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
    }
    {
        // the axis title, turned to read upwards
        p.save();
        // A low chart (a small screen) gets a smaller title before the title is cut.
        const QString title = Translate(u"Количество испытаний"_s);
        QFont titleFont = font();
        while (QFontMetrics(titleFont).horizontalAdvance(title) > plot.height() && titleFont.pointSizeF() > 6.5)
            titleFont.setPointSizeF(titleFont.pointSizeF() - 0.5);
        const QFontMetrics fm(titleFont);
        p.setFont(titleFont);
        p.setPen(NoteColour);
        p.translate(Pad, plot.center().y());
        p.rotate(-90);
        p.drawText(QRect(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter,
                   fm.elidedText(title, Qt::ElideRight, plot.height()));
        p.restore();
    }

    // Bars: up to the quantile in the full colour, the tail beyond it lighter. A whole number
    // counts with its bar: the tail starts after the quantile's bar.
    const double xq = XOf(FSpread.Quantile);
    const double tailFrom = FSpread.Discrete ? XOf(FSpread.Quantile + 0.5) : xq;
    const bool gaps = plot.width() / std::max<qsizetype>(1, FSpread.Bins.size()) >= 6;
    const bool counts = [&] {
        const double barWidth = double(plot.width()) / FSpread.Bins.size();
        return barWidth >= smallMetrics.horizontalAdvance(QString::number(FSpread.LargestCount)) + 4;
    }();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const TSpreadBin &bin : std::as_const(FSpread.Bins)) {
        if (bin.Count == 0)
            continue;
        const double x0 = XOf(bin.Low) + (gaps ? 1 : 0);
        const double x1 = XOf(bin.High) - (gaps ? 1 : 0);
        const QRectF bar(QPointF(x0, yOf(bin.Count)), QPointF(std::max(x1, x0 + 1), plot.bottom() + 1.0));
        p.save();
        p.setClipRect(QRectF(QPointF(plot.left(), plot.top()), QPointF(tailFrom, plot.bottom() + 1.0)));
        p.fillRect(bar, BarColour);
        p.setClipRect(QRectF(QPointF(tailFrom, plot.top()), QPointF(plot.right() + 1.0, plot.bottom() + 1.0)));
        p.fillRect(bar, TailColour);
        p.restore();
        if (bin.Failed > 0) // the failed trials at the foot of the bar
            p.fillRect(QRectF(QPointF(bar.left(), yOf(bin.Failed)), bar.bottomRight()), FailedColour);
        if (gaps) {
            p.setPen(BarEdge);
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        }
    }

    // Value axis with ticks and the unit at its end.
    p.setPen(AxisColour);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    {
        int most = std::max(2, plot.width() / 40);
        TAxisTicks xTicks;
        for (;;) {
            xTicks = AxisTicks(s.Low, s.High, most, FSpread.Discrete ? 1 : 0);
            int widest = 0;
            for (const double v : xTicks.Values)
                widest = std::max(widest, smallMetrics.horizontalAdvance(TickText(v, xTicks.Decimals)));
            if (most <= 2 || xTicks.Values.size() * (widest + 16) <= plot.width())
                break;
            --most;
        }
        for (const double v : xTicks.Values) {
            const int x = int(std::lround(XOf(v)));
            p.setPen(AxisColour);
            p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 5);
            p.setPen(NoteColour);
            p.drawText(QRect(x - 60, plot.bottom() + 7, 120, smallMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                       TickText(v, xTicks.Decimals));
        }
        if (!unit.isEmpty()) {
            p.setPen(NoteColour);
            p.drawText(QRect(plot.right() + 6, plot.bottom() - smallMetrics.height(), width() - plot.right() - 6,
                             smallMetrics.height()),
                       Qt::AlignLeft | Qt::AlignBottom, unit);
        }
    }

    // The quantiles: dashed lines up to their labels. The reported one's label stands on the
    // upper label line, the lower quantile's just above the plot.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics labelMetrics(scaled(font(), 0.95, true));
    const int labelHeight = labelMetrics.height() + 6;
    const int upperLabelBottom = plot.top() - 4 - (FSpread.HasLowerQuantile ? labelHeight + 2 : 0);
    p.setPen(QPen(QuantileColour, 2, Qt::DashLine));
    p.drawLine(QPointF(xq, upperLabelBottom), QPointF(xq, plot.bottom()));
    const double xLow = XOf(FSpread.LowerQuantile);
    if (FSpread.HasLowerQuantile) {
        p.setPen(QPen(LowerQuantileColour, 2, Qt::DashLine));
        p.drawLine(QPointF(xLow, plot.top() - 4), QPointF(xLow, plot.bottom()));
    }

    // Counts over the bars where they fit, readable over the quantile line.
    if (counts) {
        p.setFont(smallFont);
        for (const TSpreadBin &bin : std::as_const(FSpread.Bins)) {
            if (bin.Count == 0)
                continue;
            const QString text = QString::number(bin.Count);
            const double centre = (XOf(bin.Low) + XOf(bin.High)) / 2;
            const double w = smallMetrics.horizontalAdvance(text) + 4;
            const QRectF box(centre - w / 2, yOf(bin.Count) - smallMetrics.height() - 2, w, smallMetrics.height());
            p.fillRect(box, palette().base());
            p.setPen(palette().text().color());
            p.drawText(box, Qt::AlignCenter, text);
        }
    }

    drawQuantileLabel(p, xq, upperLabelBottom, quantileLabel(FSpread.Alpha, FQuantileText), QuantileColour);
    if (FSpread.HasLowerQuantile)
        drawQuantileLabel(p, xLow, plot.top() - 4, quantileLabel(FSpread.LowerAlpha, FLowerQuantileText),
                          LowerQuantileColour);
}

QString THistogram::quantileLabel(double alpha, const QString &value) const
{
    const QString unit = this->unit();
    return Translate(u"Квантиль"_s) + u' ' + NumberText(alpha) + u": "_s + value + (unit.isEmpty() ? QString() : u' ' + unit);
}

void THistogram::drawQuantileLabel(QPainter &p, double x, int bottom, const QString &label, const QColor &colour) const
{
    const QFont labelFont = scaled(font(), 0.95, true);
    const QFontMetrics lm(labelFont);
    // beginning at the line, or ending there where the right is short
    const int w = lm.horizontalAdvance(label) + 12, h = lm.height() + 6;
    int left = int(x) - 1;
    if (left + w > width() - Pad)
        left = int(x) + 1 - w;
    left = std::clamp(left, Pad, std::max(Pad, width() - Pad - w));
    const QRect box(left, bottom - h, w, h);
    p.setPen(QPen(colour, 1));
    QColor fill = palette().base().color();
    fill.setAlpha(235);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setFont(labelFont);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, label);
}
