#pragma once

// A histogram of the trial values of a series, drawn on the widget itself: bars of equal
// width with the count of trials on the vertical axis, the value axis with ticks and its unit,
// the quantile the series reports as a labelled vertical line (the tail beyond it in a lighter
// shade), and the count, mean, standard deviation and range above the plot. Where the spread
// has them, a second (lower) quantile line and the trials that failed, in red at the foot of
// their bars. A bar's range and count show as its tooltip. Texts are translated when drawn.

#include <QWidget>

class QPainter;

#include "StressSpread.h"

class THistogram : public QWidget
{
    Q_OBJECT

public:
    explicit THistogram(QWidget *parent = nullptr);

    // The spread to draw. `title` is a program text, translated when drawn; its unit, the part
    // after its last ", " ("…, Н"), labels the value axis. The quantile text is the series
    // result as the results list shows it; the lower quantile's text goes with a spread that
    // has one.
    void SetSpread(const TSpread &spread, const QString &title, const QString &quantileText,
                   const QString &lowerQuantileText = QString());
    // No data: the title and a program text in the middle.
    void Clear(const QString &title, const QString &placeholder);

    const TSpread &Spread() const { return FSpread; }
    bool HasSpread() const { return !FSpread.Bins.isEmpty(); }
    // Where the parts fall in the widget's current size (for tests and tooltips).
    QRect PlotRect() const;
    double XOf(double value) const;
    int BinAt(const QPoint &point) const; // -1 outside the bars

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct TScale
    {
        double Low = 0, High = 1; // value range of the plot
        double Top = 1;           // count at the top of the plot
    };
    TScale scale() const;
    QString unit() const; // of the translated title
    // The label of a quantile line: "Квантиль 0.95: 1001.8 Н".
    QString quantileLabel(double alpha, const QString &value) const;
    void drawQuantileLabel(QPainter &p, double x, int bottom, const QString &label, const QColor &colour) const;

    TSpread FSpread;
    QString FTitle;
    QString FQuantileText;
    QString FLowerQuantileText;
    QString FPlaceholder;
};
