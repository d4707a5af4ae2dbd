#pragma once

// The page "Разброс серии": how the trials of the last series spread. A histogram of the box
// compression of the trials (box performance in the stack, laboratory or McKee compression, as
// chosen) and one of the number of boxes in the stack, each with the quantile the series
// reports marked; the box performance also with its lower quantile, the one the verdict
// compares, and the trials that failed shaded. Drawn from the trials the engine kept and the
// verdict; nothing is calculated again.

#include "StressVerdict.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QRadioButton;
class THistogram;

class TSeriesSpreadPage : public QWidget
{
    Q_OBJECT

public:
    explicit TSeriesSpreadPage(QWidget *parent = nullptr);

    // The trials of a series that completed with its verdict; null shows the page empty.
    void ShowSeries(std::shared_ptr<const TSeriesTrials> trials, const std::optional<TVerdict> &verdict = {});
    const std::shared_ptr<const TSeriesTrials> &Trials() const { return FTrials; }

    THistogram *CompressionChart = nullptr;
    THistogram *StackChart = nullptr;
    QRadioButton *BoxChoice = nullptr;   // box performance in the stack
    QRadioButton *LabChoice = nullptr;   // laboratory compression
    QRadioButton *McKeeChoice = nullptr; // McKee compression

private:
    void showCompression();
    void showStack();

    std::shared_ptr<const TSeriesTrials> FTrials;
    std::optional<TVerdict> FVerdict;
    QLabel *FTrialsValue = nullptr;
    QLabel *FAlphaValue = nullptr;
    QLabel *FSeedValue = nullptr;
};
