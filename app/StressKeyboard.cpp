/*
 * Wires the keyboard of the main window. TButtonAction copies a push button's enabled state onto a
 * menu action and lets the action click the button. TGridTabs turns Ctrl+Tab and Ctrl+Shift+Tab in
 * a grid into moves between its visible cells. InstallKeyboard sets up both, and makes Enter in
 * each writable line edit click Button1. Each helper object is parented to the action or grid it
 * serves, so it is deleted together with it.
 */
#include "StressKeyboard.h"

#include "StressMain.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keeps a menu item enabled exactly when its button is, and lets it press the button.
class TButtonAction : public QObject
{
public:
    // The QObject parent is the action, so the filter lives as long as the menu item. The first
    // setEnabled copies the button's current state, because the filter only sees later changes.
    TButtonAction(QAction *action, QPushButton *button) : QObject(action), FAction(action), FButton(button)
    {
        button->installEventFilter(this);
        action->setEnabled(button->isEnabled());
        // click() does nothing while the button is disabled.
        connect(action, &QAction::triggered, button, &QPushButton::click);
    }

protected:
    // EnabledChange is sent after the button's state has changed, so isEnabled already returns the
    // new value. The event is passed on and never consumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FButton && event->type() == QEvent::EnabledChange)
            FAction->setEnabled(FButton->isEnabled());
        return QObject::eventFilter(watched, event);
    }

private:
    QAction *FAction;
    QPushButton *FButton;
};

class TGridTabs : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only Ctrl with Tab or Backtab is taken; every other key, and any watched object that is not
    // a table view, passes through. Returning true keeps the grid from handling the key itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *grid = qobject_cast<QTableView *>(watched);
        if (!grid || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool forward = key->key() == Qt::Key_Tab, backward = key->key() == Qt::Key_Backtab;
        if (!(key->modifiers() & Qt::ControlModifier) || !(forward || backward))
            return QObject::eventFilter(watched, event);
        step(grid, forward ? 1 : -1);
        return true;
    }

private:
    // Numbers the visible cells row by row, from 0 to rows × visible columns − 1, and moves delta
    // places with wrap-around. Example: 3 rows and visible columns {0,2}, with the current cell at
    // row 1, column 2, give at = 1×2+1 = 3. Forward gives 4, which is row 2, column 0. From cell
    // 5, forward gives (5+1+6)%6 = 0, the first cell.
    static void step(QTableView *grid, int delta)
    {
        const QAbstractItemModel *model = grid->model();
        if (!model || model->rowCount() == 0 || model->columnCount() == 0)
            return;
        QList<int> columns;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                columns << c;
        if (columns.isEmpty())
            return;
        const QModelIndex current = grid->currentIndex();
        const int rows = model->rowCount();
        const int cells = rows * int(columns.size());
        // With no current cell the start is −1 going forward and 0 going backward. So the first
        // step lands on the first cell, or on cell cells−1 going backward. A current cell in a
        // hidden column counts as its row's first visible column.
        int at = current.isValid() ? current.row() * int(columns.size()) + std::max(0, int(columns.indexOf(current.column())))
                                   : (delta > 0 ? -1 : 0);
        // Adding cells before the modulo keeps the result non-negative when delta is −1.
        at = (at + delta + cells) % cells;
        grid->setCurrentIndex(model->index(at / int(columns.size()), columns.at(at % columns.size())));
    }
};

} // namespace

void LetTabLeaveGrid(QTableView *grid)
{
    // With the view's own Tab navigation off, a plain Tab moves the focus out of the grid; the
    // filter brings back cell moves on Ctrl+Tab.
    grid->setTabKeyNavigation(false);
    grid->installEventFilter(new TGridTabs(grid));
}

void InstallKeyboard(TFStackingStrength &w)
{
    // Each TButtonAction is owned by its action and is deleted with it.
    new TButtonAction(w.Menus.CalculateItem, w.Controls.Button(u"Button1"_s));
    new TButtonAction(w.Menus.ReportItem, w.Controls.Button(u"Button8"_s));
    new TButtonAction(w.Menus.SeriesItem, w.Controls.Button(u"Button9"_s));

    for (QLineEdit *box : std::as_const(w.Controls.Edits)) {
        if (box->isReadOnly())
            continue;
        // The window is the context of the connection. While Loading is set, Enter does nothing.
        QObject::connect(box, &QLineEdit::returnPressed, &w, [&w] {
            if (!w.Loading)
                w.Controls.Button(u"Button1"_s)->click();
        });
    }
    // Every grid of the window, the design's and those of pages added to it.
    for (QTableView *grid : w.findChildren<QTableView *>())
        LetTabLeaveGrid(grid);
}
