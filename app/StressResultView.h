#pragma once

// The results list below the pages: caption, new value, previous value and difference per
// row, differences in colour, a tooltip with the whole row. Every row is shown without
// scrolling (the list is as high as its rows, and as high as a direct calculation's rows before
// the first one), the columns are as wide as their texts where the width allows, and results
// that no longer match the inputs are greyed.

#include <QTableWidget>

#include "StressResultList.h"

class TResultView : public QTableWidget
{
    Q_OBJECT

public:
    // Rows the list keeps room for whatever it shows: those of a direct calculation.
    static constexpr int ReservedRows = 11;

    explicit TResultView(QWidget *parent = nullptr);

    QList<TResultListRow> Rows() const;
    // Replaces every row in one update, so the list is drawn once.
    void SetRows(const QList<TResultListRow> &rows);
    // Sets the column widths for the current width and texts.
    void FitColumns();
    // Greys every value (the inputs have changed since they were calculated), or shows them
    // in their own colours again.
    void SetStale(bool stale);
    bool Stale() const { return FStale; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();
    void paintCells();

    bool FStale = false;
};
