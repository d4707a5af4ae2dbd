/*
 * Keeps each grid's column choice as a dynamic property on the view: absent means the model's
 * defaults, and a string list means exactly those fields. apply turns the property into hidden and
 * shown columns. The header menu and SetColumnChoice change the property and then call apply, and
 * the settings file reads and writes it through ReadGridColumns and WriteGridColumns. Fields are
 * matched by the model's FieldNameRole header data, not by column position.
 */
#include "StressColumns.h"

#include "StressDatasetModel.h"
#include "StressLocalization.h"
#include "StressWindowSettings.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *ChoiceProperty = "corvaneColumnChoice";

QString fieldOf(const QTableView *view, int section)
{
    return view->model()->headerData(section, Qt::Horizontal, FieldNameRole).toString();
}

void apply(QTableView *view)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QVariant stored = view->property(ChoiceProperty);
    const int count = model->columnCount();
    int shown = 0;
    for (int section = 0; section < count; ++section) {
        // With a stored list, a column shows when its field is in the list, letter case ignored,
        // so a stored "width" shows the field "Width". Without a list, HiddenByDefaultRole
        // decides.
        const bool hidden = stored.isValid()
                                ? !stored.toStringList().contains(fieldOf(view, section), Qt::CaseInsensitive)
                                : model->headerData(section, Qt::Horizontal, HiddenByDefaultRole).toBool();
        view->setColumnHidden(section, hidden);
        shown += hidden ? 0 : 1;
    }
    // At least one column always stays shown: if every column ended up hidden, column 0 is shown
    // again.
    if (shown == 0 && count > 0)
        view->setColumnHidden(0, false);
    view->resizeColumnsToContents();
}

void showMenu(QTableView *view, const QPoint &at)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    // The menu is built afresh on each request from the model's current columns and the view's
    // current hidden state.
    QMenu menu(view);
    menu.setObjectName(u"ColumnMenu"_s);
    for (int section = 0; section < model->columnCount(); ++section) {
        QAction *a = menu.addAction(model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString());
        a->setCheckable(true);
        a->setChecked(!view->isColumnHidden(section));
        // Each toggle stores the full list of visible fields, so a grid that showed its defaults
        // now holds an explicit choice.
        QObject::connect(a, &QAction::toggled, view, [view, section](bool on) {
            view->setColumnHidden(section, !on);
            QStringList fields;
            for (int s = 0; s < view->model()->columnCount(); ++s)
                if (!view->isColumnHidden(s))
                    fields << fieldOf(view, s);
            SetColumnChoice(view, fields);
        });
    }
    menu.addSeparator();
    QAction *defaults = menu.addAction(Translate(u"Столбцы по умолчанию"_s));
    QObject::connect(defaults, &QAction::triggered, view, [view] { SetColumnChoice(view, std::nullopt); });
    // exec returns when the menu closes; the menu is local, so it and its actions are destroyed on
    // return.
    menu.exec(view->horizontalHeader()->mapToGlobal(at));
}

} // namespace

void InstallColumnChooser(QTableView *view)
{
    QHeaderView *header = view->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, view,
                     [view](const QPoint &at) { showMenu(view, at); });
    // A reset model (the table read again) starts with every column shown.
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, [view] { apply(view); });
    apply(view);
}

std::optional<QStringList> ColumnChoice(const QTableView *view)
{
    const QVariant stored = view->property(ChoiceProperty);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toStringList();
}

void SetColumnChoice(QTableView *view, const std::optional<QStringList> &fields)
{
    view->setProperty(ChoiceProperty, fields ? QVariant(*fields) : QVariant());
    apply(view);
    // A choice that shows nothing keeps the one column left standing.
    if (fields && view->model()) {
        // Rewriting the stored list with the fields actually shown also drops names the model
        // lacks and puts the list in column order. For example, a stored {"b", "zz", "A"} over
        // fields A, B becomes {"A", "B"}.
        QStringList shown;
        for (int s = 0; s < view->model()->columnCount(); ++s)
            if (!view->isColumnHidden(s))
                shown << fieldOf(view, s);
        view->setProperty(ChoiceProperty, shown);
    }
}

void ReadGridColumns(const TIniFile &ini, const QHash<QString, QTableView *> &grids)
{
    for (auto it = grids.cbegin(); it != grids.cend(); ++it)
        SetColumnChoice(it.value(), ReadColumnChoice(ini, it.key()));
}

void WriteGridColumns(TIniFile &ini, const QHash<QString, QTableView *> &grids)
{
    for (auto it = grids.cbegin(); it != grids.cend(); ++it)
        WriteColumnChoice(ini, it.key(), ColumnChoice(it.value()));
}
