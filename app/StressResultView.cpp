/*
 * A four-column read-only table of result rows. SetRows rebuilds every cell and keeps each row's
 * "has previous" flag on its first cell, then recolours, refits the height and refits the column
 * widths. Rows reads the same texts and flag back. paintCells greys every cell while stale and
 * otherwise colours the difference column according to DifferenceColour. Column widths are
 * recomputed from text widths on each resize, font change or language change and handed to
 * FitResultColumns.
 */
#include "StressResultView.h"

#include "StressDesign.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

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
    // Tab leaves the list; the arrow keys move within it.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The columns are fitted to the width: a horizontal scroll bar would hide the last row.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed vertical policy, because fitHeight sets the exact height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
    FitColumns();
}

QList<TResultListRow> TResultView::Rows() const
{
    QList<TResultListRow> rows;
    for (int r = 0; r < rowCount(); ++r) {
        const auto text = [this, r](int c) { return item(r, c) ? item(r, c)->text() : QString(); };
        // A missing cell reads as empty text, and a missing first cell as no previous value.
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
        // The tooltip gives caption and value one per line, and adds previous and difference only
        // when the row has a previous value.
        QString tip = row.Caption + u'\n' + row.Value + u'\n';
        if (row.HasPrevious)
            tip += row.Previous + u'\n' + row.Difference + u'\n';
        for (int c = 0; c < 4; ++c) {
            auto *cell = new QTableWidgetItem(texts[c]);
            cell->setToolTip(tip);
            setItem(r, c, cell);
        }
        // Rows and paintCells read this flag back from the first column's user role.
        item(r, 0)->setData(Qt::UserRole, row.HasPrevious);
    }
    paintCells();
    fitHeight();
    FitColumns();
    setUpdatesEnabled(true);
}

void TResultView::SetStale(bool stale)
{
    if (stale == FStale)
        return;
    FStale = stale;
    paintCells();
}

void TResultView::paintCells()
{
    // Clearing the foreground role restores the default colour once the rows are no longer stale,
    // before the difference cell is coloured again.
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem *cell = item(r, c))
                cell->setData(Qt::ForegroundRole, FStale ? QVariant(grey) : QVariant());
        }
        QTableWidgetItem *difference = item(r, 3);
        // While stale, or when a row has no previous value, the difference keeps the plain or grey
        // colour.
        if (FStale || !difference || !item(r, 0)->data(Qt::UserRole).toBool())
            continue;
        switch (DifferenceColour(difference->text())) {
        case TDifferenceColour::Positive:
            difference->setForeground(QColor(0, 128, 0));
            break;
        case TDifferenceColour::Negative:
            difference->setForeground(QColor(255, 0, 0));
            break;
        case TDifferenceColour::Normal:
            break;
        }
    }
}

void TResultView::FitColumns()
{
    const QFontMetrics text = fontMetrics();
    const QFontMetrics title = horizontalHeader()->fontMetrics();
    // A cell needs its text width plus twice the focus frame margin plus 12 pixels, and a title 8
    // pixels more. Example: with a margin of 1, a 50-pixel title needs 50 + 14 + 8 = 72, and a
    // column is never asked to be narrower than its title.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    QList<int> content, titles;
    for (int c = 0; c < columnCount(); ++c) {
        const QTableWidgetItem *header = horizontalHeaderItem(c);
        const int t = (header ? title.horizontalAdvance(header->text()) : 0) + padding + 8;
        int widest = t;
        for (int r = 0; r < rowCount(); ++r)
            if (const QTableWidgetItem *cell = item(r, c))
                widest = std::max(widest, text.horizontalAdvance(cell->text()) + padding);
        content << widest;
        titles << t;
    }
    // FitResultColumns takes the viewport width with each column's widest content and title width
    // and returns the widths to set.
    const QList<int> widths = FitResultColumns(viewport()->width(), content, titles);
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths.at(c));
}

void TResultView::fitHeight()
{
    // Example: with 3 rows the height still counts ReservedRows (11) rows; with 15 rows it counts
    // 15.
    const int rows = std::max(rowCount(), ReservedRows);
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height()
                       + rows * verticalHeader()->defaultSectionSize();
    // The height is set only when it differs or is not yet fixed, so a repeat call causes no
    // relayout.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void TResultView::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    FitColumns();
}

void TResultView::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // Translated titles and another font change the widths the columns need.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange)
        FitColumns();
}
