/*
 * Holds one TGradeComparison by value and presents it as a flat table. SetComparison replaces it
 * with a model reset, SetSeries updates one row, and Rechoose reruns ChooseGrade over the stored
 * rows. Retranslate then marks every cell changed, so views re-read the texts and the highlight.
 * data dispatches by role: display gives the texts, sortValue gives the values for SortRole, and
 * the row at Choice gets a bold font, a tooltip and a background.
 */
#include "StressGradeModel.h"

#include "StressLocalization.h"
#include "StressValidation.h"
#include "StressVerdictView.h"

#include <QBrush>
#include <QFont>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The chosen grade's row, behind every cell but the coloured "holds" cell.
const QColor ChosenBackground(0xff, 0xf4, 0xc2);

} // namespace

TGradeTableModel::TGradeTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TGradeTableModel::SetComparison(const TGradeComparison &comparison)
{
    // A reset rather than dataChanged is used because the new comparison may have a different
    // number of rows.
    beginResetModel();
    FComparison = comparison;
    endResetModel();
}

void TGradeTableModel::Rechoose(double requiredMarginPercent)
{
    // Whatever ChooseGrade changes in the stored comparison reaches the views through the
    // full-range dataChanged in Retranslate.
    ChooseGrade(FComparison, requiredMarginPercent);
    Retranslate();
}

void TGradeTableModel::SetSeries(int row, const TGradeSeriesOutcome &outcome)
{
    // Rows out of range, such as -1 or a row past the end of a shorter comparison, are ignored.
    if (row < 0 || row >= FComparison.Rows.size())
        return;
    FComparison.Rows[row].Series = outcome;
    emit dataChanged(index(row, 0), index(row, cCount - 1));
}

void TGradeTableModel::Retranslate()
{
    // With zero rows, the bottom-right index would be row -1, so no signal is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, cCount - 1));
}

int TGradeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FComparison.Rows.size());
}

int TGradeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : cCount;
}

QVariant TGradeTableModel::display(const TGradeRow &row, int column) const
{
    if (column == cGrade)
        return row.Grade;
    // A row that was not computed shows its message in the capacity column and leaves the other
    // cells blank.
    if (!row.Computed())
        return column == cCapacity ? row.Message : QString();
    switch (column) {
    case cCapacity:
        return StepText(row.CapacityN, 0.1);
    case cMargin:
        return GradeMarginText(row);
    case cPass:
        return Translate(row.Pass ? u"Да"_s : u"Нет"_s);
    case cBoxCost:
        return GradeCostText(row, row.Cost.Box, FComparison.Currency);
    case cTotal:
        return GradeCostText(row, row.Cost.Total, FComparison.Currency);
    case cComposition:
        return row.BaseComposition;
    case cSeries:
        return GradeFailureShareText(row);
    default:
        return QVariant();
    }
}

QVariant TGradeTableModel::sortValue(const TGradeRow &row, int column) const
{
    // Rows without a number sort after every number in ascending order.
    constexpr double none = std::numeric_limits<double>::max();
    // The two text columns sort as their displayed text.
    if (column == cGrade || column == cComposition)
        return display(row, column);
    if (!row.Computed())
        return none;
    switch (column) {
    case cCapacity:
        return row.CapacityN;
    case cMargin:
        // A missing margin, price or series also sorts as none. For example, prices 120, none and
        // 95 sort ascending as 95, 120, then the row without a price.
        return row.Margin ? *row.Margin : none;
    case cPass:
        // Fails sort as 0 before holds as 1.
        return row.Pass ? 1 : 0;
    case cBoxCost:
        return row.HasPrice ? row.Cost.Box : none;
    case cTotal:
        return row.HasPrice ? row.Cost.Total : none;
    case cSeries:
        return row.Series ? row.Series->FailureShare : none;
    default:
        return QVariant();
    }
}

QVariant TGradeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FComparison.Rows.size())
        return QVariant();
    const TGradeRow &row = FComparison.Rows.at(index.row());
    const int column = index.column();
    // Choice is a source row; -1 means no grade was chosen, so no row matches.
    const bool chosen = index.row() == FComparison.Choice;
    switch (role) {
    case Qt::DisplayRole:
        return display(row, column);
    case Qt::ToolTipRole:
        if (!row.Computed())
            return row.Message;
        if (column == cComposition)
            return row.BaseComposition;
        return chosen ? Translate(u"Выбранная марка"_s) : QVariant();
    case SortRole:
        return sortValue(row, column);
    case Qt::TextAlignmentRole:
        // Numbers are right-aligned; an uncomputed row is left-aligned throughout because its
        // capacity cell holds a message.
        return column == cGrade || column == cComposition || !row.Computed()
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (chosen) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case Qt::ForegroundRole:
        if (row.Computed() && column == cPass)
            return QBrush(VerdictForeground(row.Pass));
        // An uncomputed row is drawn entirely in the fail colour.
        return row.Computed() ? QVariant() : QBrush(VerdictForeground(false));
    case Qt::BackgroundRole:
        if (row.Computed() && column == cPass)
            return QBrush(VerdictBackground(row.Pass));
        // On the chosen row, the holds cell keeps its verdict background instead of the chosen
        // colour.
        return chosen ? QBrush(ChosenBackground) : QVariant();
    default:
        return QVariant();
    }
}

QVariant TGradeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and out-of-range sections are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= cCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The tooltip repeats the title, so a narrowed header can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return Translate(GradeColumnTitles().at(section));
    return QVariant();
}
