#pragma once

// A chart of the spread of a series on the page "Разброс серии": the widget paints its chart
// with the shared spread painter (PaintSpreadChart) in the window's font and palette, and
// shows a bar's range and count as its tooltip.

#include "StressSpreadCharts.h"

#include <QWidget>

class THistogram : public QWidget
{
    Q_OBJECT

public:
    explicit THistogram(QWidget *parent = nullptr);

    // The chart to paint; one without bins shows its title and placeholder.
    void SetChart(const TSpreadChart &chart);

    const TSpreadChart &Chart() const { return FChart; }
    const TSpread &Spread() const { return FChart.Spread; }
    bool HasSpread() const { return !FChart.Spread.Bins.isEmpty(); }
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
    TSpreadChart FChart;
};
