#pragma once

// The results list below the pages: caption, new value, previous value and difference per
// row, differences in colour, a tooltip with the whole row, and column widths that follow the
// list's width.

#include <QTableWidget>

#include "StressResultList.h"

class TResultView : public QTableWidget
{
    Q_OBJECT

public:
    explicit TResultView(QWidget *parent = nullptr);

    QList<TResultListRow> Rows() const;
    // Replaces every row in one update, so the list is drawn once.
    void SetRows(const QList<TResultListRow> &rows);
    // Sets the column widths for the current width.
    void FitColumns();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
