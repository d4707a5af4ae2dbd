/*
 * Lays widgets out like words in a paragraph: items in adding order, wrapped to a new line when
 * the next one would pass the right edge. Each item carries the extra gap requested before it with
 * AddGap, kept in FGaps alongside FItems. One routine, arrange, both measures the height needed
 * for a width and places the items, so heightForWidth and setGeometry always agree.
 */
#include "StressFlowLayout.h"

#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
}

TFlowLayout::~TFlowLayout()
{
    // The layout owns its items and deletes each one; takeAt also drops the matching gap.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
    // The pending gap belongs to this item, and is reset so it is not applied again.
    FGaps.append(FNextGap);
    FNextGap = 0;
}

void TFlowLayout::AddGap(int width)
{
    // Gaps add up: AddGap(10) twice before an item gives it 20 extra pixels.
    FNextGap += width;
}

int TFlowLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    return FItems.value(index);
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= FItems.size())
        return nullptr;
    // Keeps FGaps the same length and order as FItems.
    FGaps.removeAt(index);
    return FItems.takeAt(index);
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    // The layout never asks for more room than its items' hints in either direction.
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    // Measures only: with apply false no item is moved.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item, one item per line.
    QSize size;
    for (QLayoutItem *item : FItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // All items on one line.
    int width = 0, height = 0;
    bool first = true;
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        QLayoutItem *item = FItems.at(i);
        if (item->isEmpty())
            continue;
        // The gap of the first visible item is not counted, as on the first line of arrange.
        width += (first ? 0 : spacing() + FGaps.at(i)) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Lays the items out line by line within `rect` (items of one line centred on the line's
// height); returns the height used.
int TFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // QRect::right() is the last pixel inside, so one is added to get the edge an item may reach.
    const int right = area.right() + 1;
    int x = area.x(), y = area.y(), lineHeight = 0;
    QList<std::pair<QLayoutItem *, QRect>> line;
    const auto flush = [&] {
        if (apply)
            for (auto &[item, r] : line)
                item->setGeometry(QRect(r.x(), y + (lineHeight - r.height()) / 2, r.width(), r.height()));
        line.clear();
    };
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        QLayoutItem *item = FItems.at(i);
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Only items after the first on a line get spacing and their extra gap; a wrapped item
        // starts at the left edge with its gap dropped.
        int left = line.isEmpty() ? x : x + spacing() + FGaps.at(i);
        // With width 300 and spacing 6, two items 150 wide wrap: the second would start at 156 and
        // end at 306. An item wider than the whole area still takes a line of its own.
        if (!line.isEmpty() && left + hint.width() > right) {
            flush();
            y += lineHeight + spacing();
            x = area.x();
            left = x;
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(left, 0), hint)});
        x = left + hint.width();
        lineHeight = std::max(lineHeight, hint.height());
    }
    flush();
    const QMargins m = contentsMargins();
    // y started at the top of the area, so the result includes the top margin, and the bottom
    // margin is added here.
    return y + lineHeight - rect.y() + m.bottom();
}
