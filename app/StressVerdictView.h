#pragma once

// The verdict above the results list: one line, green when the box holds and red when it does
// not, with the margin (and for a series the share of failed trials); below it the two
// figures compared and the stack they were computed for, then the warnings on the inputs.
// Hidden until a calculation has a verdict or a warning. Texts follow the active language.

#include "StressVerdict.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

// The colours of "holds" (green) and "fails" (red), text and background, wherever a verdict
// is shown.
QColor VerdictForeground(bool pass);
QColor VerdictBackground(bool pass);
// A label's style sheet in those colours.
QString VerdictStyleSheet(bool pass);

class TVerdictView : public QWidget
{
    Q_OBJECT

public:
    explicit TVerdictView(QWidget *parent = nullptr);

    // The verdict and warnings of a completed calculation (none: the inverse task).
    void ShowVerdict(const std::optional<TVerdict> &verdict, const QList<TWarning> &warnings);
    // Writes the texts again in the active language.
    void Retranslate();

    const std::optional<TVerdict> &Verdict() const { return FVerdict; }
    const QList<TWarning> &Warnings() const { return FWarnings; }

    QLabel *Line = nullptr;         // "VerdictLine", accessible name "Вывод"
    QLabel *Details = nullptr;      // "VerdictDetails": figures and stack
    QLabel *WarningList = nullptr;  // "VerdictWarnings": one warning per line

signals:
    // Shown, hidden or given other texts (its height may have changed).
    void Changed();

private:
    std::optional<TVerdict> FVerdict;
    QList<TWarning> FWarnings;
};
