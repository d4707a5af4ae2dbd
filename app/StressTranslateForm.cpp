/*
 * Translates a window from design texts kept on each control. The first visit stores each current
 * text as a dynamic property, and every later visit reads it back, so translation always starts
 * from the design language. TranslateForm visits the window, each child widget and then each child
 * action. translateWidget decides which texts of a control apply, and translateText leaves a
 * control alone when its design text is empty.
 */
#include "StressTranslateForm.h"

#include "StressLocalization.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A design text of several lines (a two-line caption) is translated line by line.
QString translated(const QString &design)
{
    // A single line goes to the table as it is. A multi-line caption is split, so "A\nB" becomes
    // Translate("A"), a newline and Translate("B").
    if (!design.contains(u'\n'))
        return Translate(design);
    QStringList lines = design.split(u'\n');
    for (QString &line : lines)
        line = Translate(line);
    return lines.join(u'\n');
}

// The design text of one property: stored on the object the first time, read from there later.
QString designText(QObject *object, const char *key, const QString &current)
{
    // An invalid variant means the property was never set, which makes this the first visit. The
    // current text is stored before any translation, so the stored text is the design one.
    const QVariant stored = object->property(key);
    if (stored.isValid())
        return stored.toString();
    object->setProperty(key, current);
    return current;
}

QStringList designList(QObject *object, const char *key, const QStringList &current)
{
    const QVariant stored = object->property(key);
    if (stored.isValid())
        return stored.toStringList();
    object->setProperty(key, current);
    return current;
}

void translateText(QObject *object, const char *key, const QString &current,
                   const std::function<void(const QString &)> &set)
{
    const QString design = designText(object, key, current);
    // An empty design text leaves the control as it is.
    if (!design.isEmpty())
        set(translated(design));
}

void translateWidget(QWidget *w)
{
    // The runtime mark covers only a label's or button's text; window titles, group titles, hints
    // and accessible names are still translated.
    const bool runtimeText = w->property("corvaneRuntimeText").toBool();
    if (w->isWindow())
        translateText(w, "corvaneDesign.windowTitle", w->windowTitle(), [w](const QString &t) { w->setWindowTitle(t); });
    if (!runtimeText) {
        if (auto *label = qobject_cast<QLabel *>(w))
            translateText(w, "corvaneDesign.text", label->text(), [label](const QString &t) { label->setText(t); });
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            translateText(w, "corvaneDesign.text", button->text(), [button](const QString &t) { button->setText(t); });
    }
    if (auto *group = qobject_cast<QGroupBox *>(w))
        translateText(w, "corvaneDesign.title", group->title(), [group](const QString &t) { group->setTitle(t); });
    // A control marked with corvaneRuntimeToolTip keeps the hint the program set.
    if (!w->property("corvaneRuntimeToolTip").toBool())
        translateText(w, "corvaneDesign.toolTip", w->toolTip(), [w](const QString &t) { w->setToolTip(t); });
    translateText(w, "corvaneDesign.accessibleName", w->accessibleName(),
                  [w](const QString &t) { w->setAccessibleName(t); });

    if (auto *pages = qobject_cast<QTabWidget *>(w)) {
        QStringList current;
        for (int i = 0; i < pages->count(); ++i)
            current << pages->tabText(i);
        // All tab captions are stored as one list, saved on the first visit like the single texts.
        const QStringList design = designList(w, "corvaneDesign.tabs", current);
        // Bounded by both counts, so a page added after the first visit keeps its own caption.
        for (int i = 0; i < pages->count() && i < design.size(); ++i)
            pages->setTabText(i, translated(design.at(i)));
    }
    if (auto *table = qobject_cast<QTableWidget *>(w)) {
        // Table column titles are only read from the property, never stored here; a table without
        // it keeps its headers.
        const QStringList design = table->property("corvaneDesign.columns").toStringList();
        QStringList titles;
        for (const QString &title : design)
            titles << translated(title);
        if (!titles.isEmpty())
            table->setHorizontalHeaderLabels(titles);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        // Grid models translate their design titles when asked; tell the headers to ask again.
        if (QAbstractItemModel *model = view->model(); model && model->columnCount() > 0)
            emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
    }
}

void translateAction(QAction *a)
{
    // Separators carry no text, and actions marked runtime keep the text the program set.
    if (a->isSeparator() || a->property("corvaneRuntimeText").toBool())
        return;
    translateText(a, "corvaneDesign.text", a->text(), [a](const QString &t) { a->setText(t); });
}

} // namespace

void TranslateForm(QWidget *window)
{
    translateWidget(window);
    // findChildren searches recursively, so nested widgets are reached too; the window itself is
    // done first.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        translateWidget(w);
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : actions)
        translateAction(a);
}
