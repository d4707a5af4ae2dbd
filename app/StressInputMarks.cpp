/*
 * Marks the input that a failed calculation names, and takes such marks away again.
 * PointAtFailedInput first clears every mark. It then rethrows the failure to learn which control
 * name and hint it carries, and finds that control among the edits, radio groups, check boxes and
 * grids of TControls. It marks the control with the translated hint and brings its page, scroll
 * position and focus forward. InstallInputMarks connects each control's change signal, so a mark
 * goes as soon as the user edits that input. ClearInputMarks removes all marks at once.
 */
#include "StressInputMarks.h"

#include "StressErrors.h"
#include "StressLocalization.h"
#include "StressMain.h"
#include "StressNumbers.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Looks the name up in the four maps in turn, and the first map that holds it wins. An empty or
// unknown name falls through to the grid map and yields null, which PointAtFailedInput takes as
// nothing to mark.
QWidget *controlNamed(const TControls &c, const QString &name)
{
    if (QWidget *w = c.Edits.value(name))
        return w;
    if (QWidget *w = c.Radios.value(name))
        return w;
    if (QWidget *w = c.Checks.value(name))
        return w;
    return c.Grids.value(name);
}

// Gathers the controls of all four maps, so ClearInputMarks can test each one for a mark whatever
// its kind.
QList<QWidget *> markable(const TControls &c)
{
    QList<QWidget *> all;
    for (QWidget *w : c.Edits)
        all << w;
    for (QWidget *w : c.Radios)
        all << w;
    for (QWidget *w : c.Checks)
        all << w;
    for (QWidget *w : c.Grids)
        all << w;
    return all;
}

// The input and its hint a failure names. A pallet size that is no number fails before the
// rules run, with the number reader's message: the first such box is the one.
std::pair<QString, QString> failedInput(const TFStackingStrength &w, std::exception_ptr failure)
{
    // Rethrowing is how the type of an exception_ptr is learned. Any other type gives an empty
    // pair and so no mark. So does a conversion error when both pallet boxes read as numbers.
    try {
        std::rethrow_exception(failure);
    } catch (const EInvalidInput &e) {
        return {e.input(), e.hint()};
    } catch (const EConvertError &) {
        // Length is tried before width, so with both unreadable the length box is marked; its hint
        // stays empty.
        for (QLineEdit *box : {w.PalletLEdit, w.PalletBEdit}) {
            try {
                ReadNumber(box->text());
            } catch (const EConvertError &) {
                return {box->objectName(), QString()};
            }
        }
    } catch (...) {
    }
    return {};
}

void bringForward(TFStackingStrength &w, QWidget *control)
{
    // Walks up from the control through its parents until one of them is a page of PageControl1.
    // That page comes to the front, and when the page is itself a scroll area the control is
    // scrolled into view.
    for (QWidget *p = control; p; p = p->parentWidget()) {
        if (const int page = w.PageControl1->indexOf(p); page >= 0) {
            w.PageControl1->setCurrentIndex(page);
            if (auto *area = qobject_cast<QScrollArea *>(p))
                area->ensureWidgetVisible(control);
            break;
        }
    }
    QWidget *focus = control;
    // A radio group takes the focus through its checked item, or through its first item when none
    // is checked (ItemIndex below 0).
    if (auto *group = qobject_cast<TRadioGroup *>(control))
        focus = group->ItemIndex() >= 0 ? group->Item(group->ItemIndex()) : group->Item(0);
    // A disabled widget cannot take the focus, so it is skipped; its page has still been brought
    // forward.
    if (focus && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    // Selecting all of the text lets the corrected value be typed straight over it.
    if (auto *box = qobject_cast<QLineEdit *>(focus))
        box->selectAll();
}

} // namespace

void InstallInputMarks(TFStackingStrength &w)
{
    TControls &c = w.Controls;
    // Unmarks only a control that is marked, so ordinary typing in unmarked inputs does no marking
    // work.
    const auto unmark = [&c](QWidget *control) {
        if (InputMarked(control))
            MarkInput(c, control, false);
    };
    for (QLineEdit *box : std::as_const(c.Edits))
        QObject::connect(box, &QLineEdit::textChanged, box, [unmark, box] { unmark(box); });
    for (TRadioGroup *group : std::as_const(c.Radios))
        QObject::connect(group, &TRadioGroup::Clicked, group, [unmark, group] { unmark(group); });
    for (QCheckBox *box : std::as_const(c.Checks))
        QObject::connect(box, &QCheckBox::toggled, box, [unmark, box] { unmark(box); });
    for (QTableView *grid : std::as_const(c.Grids)) {
        // A grid reacts to edits of its model and to a reset of it. A grid with no model at this
        // point gets no unmarking connection.
        if (QAbstractItemModel *model = grid->model()) {
            QObject::connect(model, &QAbstractItemModel::dataChanged, grid, [unmark, grid] { unmark(grid); });
            QObject::connect(model, &QAbstractItemModel::modelReset, grid, [unmark, grid] { unmark(grid); });
        }
    }
}

void PointAtFailedInput(TFStackingStrength &w, std::exception_ptr failure)
{
    // Old marks go first, so after a failure at most one input is marked, and none when the
    // failure names no control.
    ClearInputMarks(w);
    const auto [name, hint] = failedInput(w, failure);
    QWidget *control = controlNamed(w.Controls, name);
    if (!control)
        return;
    MarkInput(w.Controls, control, true, Translate(hint));
    bringForward(w, control);
}

void ClearInputMarks(TFStackingStrength &w)
{
    for (QWidget *control : markable(w.Controls))
        if (InputMarked(control))
            MarkInput(w.Controls, control, false);
}
