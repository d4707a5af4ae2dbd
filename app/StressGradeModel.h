#pragma once

// The grades of a board choice as a table: grade, capacity, margin, holds, cost per box, total,
// the failure share of a series where one was run, and the base composition. Holds and fails are
// coloured as the verdict line; the chosen grade stands out. Texts follow the active language;
// SortRole gives the numbers the columns sort by.

#include "StressGradeChoice.h"

#include <QAbstractTableModel>

class TGradeTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn { cGrade, cCapacity, cMargin, cPass, cBoxCost, cTotal, cSeries, cComposition, cCount };
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit TGradeTableModel(QObject *parent = nullptr);

    void SetComparison(const TGradeComparison &comparison);
    const TGradeComparison &Comparison() const { return FComparison; }
    // The required margin changed: the choice again, nothing calculated again.
    void Rechoose(double requiredMarginPercent);
    // A series ran for the grade of that row.
    void SetSeries(int row, const TGradeSeriesOutcome &outcome);
    // The texts again in the active language.
    void Retranslate();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant display(const TGradeRow &row, int column) const;
    QVariant sortValue(const TGradeRow &row, int column) const;

    TGradeComparison FComparison;
};
