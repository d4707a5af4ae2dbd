#include "StressResultView.h"

#include "StressDesign.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

TResultView::TResultView(QWidget *parent) : QTableWidget(0, 4, parent)
{
    setObjectName(u"Results"_s);
    setAccessibleName(u"Результаты"_s);
    setHorizontalHeaderLabels(ResultColumnTitles());
    // TranslateForm translates the column titles from these design texts.
    setProperty("corvaneDesign.columns", ResultColumnTitles());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FitColumns();
}

QList<TResultListRow> TResultView::Rows() const
{
    QList<TResultListRow> rows;
    for (int r = 0; r < rowCount(); ++r) {
        const auto text = [this, r](int c) { return item(r, c) ? item(r, c)->text() : QString(); };
        rows.append({text(0), text(1), text(2), text(3), item(r, 0) && item(r, 0)->data(Qt::UserRole).toBool()});
    }
    return rows;
}

void TResultView::SetRows(const QList<TResultListRow> &rows)
{
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TResultListRow &row = rows.at(r);
        const QString texts[4] = {row.Caption, row.Value, row.Previous, row.Difference};
        QString tip = row.Caption + u'\n' + row.Value + u'\n';
        if (row.HasPrevious)
            tip += row.Previous + u'\n' + row.Difference + u'\n';
        for (int c = 0; c < 4; ++c) {
            auto *cell = new QTableWidgetItem(texts[c]);
            cell->setToolTip(tip);
            setItem(r, c, cell);
        }
        item(r, 0)->setData(Qt::UserRole, row.HasPrevious);
        if (row.HasPrevious) {
            switch (DifferenceColour(row.Difference)) {
            case TDifferenceColour::Positive:
                item(r, 3)->setForeground(QColor(0, 128, 0));
                break;
            case TDifferenceColour::Negative:
                item(r, 3)->setForeground(QColor(255, 0, 0));
                break;
            case TDifferenceColour::Normal:
                break;
            }
        }
    }
    setUpdatesEnabled(true);
}

void TResultView::FitColumns()
{
    const QList<int> widths = ResultColumnWidths(viewport()->width(), style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths.at(c));
}

void TResultView::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    FitColumns();
}
