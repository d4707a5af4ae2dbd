#pragma once

// The page "Штабель": the stack of the box just calculated, painted by the shared stack painter
// (PaintStack) in the window's font and palette: one layer on the pallet from above, the stack
// from the side with the bottom box in the verdict's colour, and the figures beside them.
// Filled after every direct calculation and series; the inverse task has no stack to show.

#include "StressStackPlan.h"

#include <QWidget>

#include <optional>

class TStackView : public QWidget
{
    Q_OBJECT

public:
    explicit TStackView(QWidget *parent = nullptr);

    // The plan to paint; none shows `placeholder` (a program text, translated when painted).
    void SetPlan(const std::optional<TStackPlan> &plan, const QString &placeholder);
    const std::optional<TStackPlan> &Plan() const { return FPlan; }
    // The figures and the bottom box as text, in the active language (for screen readers).
    void Retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<TStackPlan> FPlan;
    QString FPlaceholder;
};

class TStackPage : public QWidget
{
    Q_OBJECT

public:
    explicit TStackPage(QWidget *parent = nullptr);

    // The stack of the calculation just completed; none after an inverse task.
    void ShowPlan(const std::optional<TStackPlan> &plan);

    TStackView *View = nullptr;
};

// The page among the window's pages.
TStackPage *FindStackPage(const QWidget *window);
