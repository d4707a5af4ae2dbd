/*
 * Adapts a client dataset, or a separate view of it, to Qt's table model so that grids can show
 * and edit its rows. TDatasetModel maps each shown column to a field index and reads cells from
 * the dataset on demand. It writes edits back through SetCellValue and follows the dataset's
 * observer for resets, row changes and moves of the current row. Both models share headerOf for
 * titles and cellData for the look of a cell: a check box for a boolean, a translated word for a
 * coded value, text otherwise. BindDatasetView ties a grid to a TDatasetModel and keeps the grid's
 * selection and the dataset's current row in step, in both directions.
 */
#include "StressDatasetModel.h"

#include "StressDataset.h"
#include "StressErrors.h"
#include "StressLocalization.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

QVariant headerOf(const QList<TDesignColumn> &columns, int section, Qt::Orientation orientation, int role)
{
    // Rows are numbered from 1 for display, so section 0 shows as 1; vertical headers answer no
    // other role.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    // Horizontal sections outside the column list get an empty variant rather than an out-of-range
    // access.
    if (section < 0 || section >= columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Translate(columns.at(section).Title);
    case FieldNameRole:
        return columns.at(section).Field;
    case HiddenByDefaultRole:
        return columns.at(section).Hidden;
    default:
        return QVariant();
    }
}

bool isBoolean(const TClientDataset &dataset, int field)
{
    // Takes `field` as a valid index; callers check it through editable() first.
    return dataset.FieldDefs().at(field).DataType == TFieldType::ftBoolean;
}

// The stored value for a text typed into a coded column: the code of a word (in any language
// of the moment or in Russian) or of a code typed as it is; any other text stays itself.
QString codeOf(const TDesignColumn &column, const QString &text)
{
    // Matching uses the trimmed text, so stray spaces around a typed word still find its code.
    const QString t = text.trimmed();
    // The first entry whose code, stored word or translated word matches case-insensitively wins,
    // so duplicates resolve to the earliest code.
    for (const auto &[code, word] : column.ValueTitles)
        if (t.compare(code, Qt::CaseInsensitive) == 0 || t.compare(word, Qt::CaseInsensitive) == 0
            || t.compare(Translate(word), Qt::CaseInsensitive) == 0)
            return code;
    // No match returns the text as typed, untrimmed; setData still treats text made only of spaces
    // as empty.
    return text;
}

} // namespace

namespace {

// A cell as the grids show it: a boolean as a check box, a coded value as its word (translated),
// any other value as its text (`text` is read only when needed).
QVariant cellData(TFieldType type, const std::function<QVariant()> &value, const std::function<QString()> &text,
                  const TDesignColumn &column, int role)
{
    switch (role) {
    case Qt::CheckStateRole:
        if (type != TFieldType::ftBoolean)
            return QVariant();
        // A boolean cell shows only a check state; its display and edit roles below stay empty so
        // no text is drawn beside the box.
        return value().toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (type == TFieldType::ftBoolean)
            return QVariant();
        // Text in both roles, so that an editor keeps every digit of a number.
        const QString t = text();
        // The exact stored code becomes its translated word, and setData turns that word back into
        // the code through codeOf, so an edit that leaves the word alone stores the same code.
        for (const auto &[code, word] : column.ValueTitles)
            if (t == code)
                return Translate(word);
        return t;
    }
    case Qt::TextAlignmentRole:
        // Numbers are right-aligned; other types keep the grid's default alignment.
        if (type == TFieldType::ftFloat || type == TFieldType::ftInteger)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

} // namespace

TDatasetModel::TDatasetModel(TClientDataset &dataset, QList<TDesignColumn> columns, bool editable, QObject *parent)
    : QAbstractTableModel(parent), FDataset(dataset), FDesignColumns(std::move(columns)), FEditable(editable)
{
    // Columns are mapped before the observer is attached, so a change reported right away finds
    // FFields filled.
    mapColumns();
    // The lambda captures this, which is why the destructor removes the observer by the id kept
    // here.
    FObserver = FDataset.AddObserver([this](TDataChange change, int row) {
        switch (change) {
        case TDataChange::Reset:
            beginResetModel();
            // A reset can change the dataset's fields, so the field indexes are recomputed between
            // begin and end of the reset.
            mapColumns();
            endResetModel();
            // The grid shows the table's current row again, as the grids of the table do: the
            // buttons under a grid act on that row.
            emit CurrentRowChanged(FDataset.Active() ? FDataset.RecNo() : -1);
            break;
        case TDataChange::RowChanged:
            // A row outside the current row count is ignored, since no valid index can be made for
            // it.
            if (row >= 0 && row < rowCount())
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            break;
        case TDataChange::CurrentChanged:
            emit CurrentRowChanged(row);
            break;
        }
    });
}

TDatasetModel::~TDatasetModel()
{
    // Without this the dataset would call the lambda on a destroyed model.
    FDataset.RemoveObserver(FObserver);
}

void TDatasetModel::mapColumns()
{
    // Starts over from the design list on each call, so a reset never piles up generated columns.
    FColumns = FDesignColumns;
    if (FColumns.isEmpty())
        for (const TFieldDef &def : FDataset.FieldDefs())
            FColumns.append({def.Name, def.Name});
    FFields.clear();
    for (const TDesignColumn &c : std::as_const(FColumns))
        FFields << FDataset.FieldIndex(c.Field);
}

int TDatasetModel::fieldOf(int column) const
{
    // Any column past FFields, including -1 from an invalid index, reads as no field.
    return FFields.value(column, -1);
}

bool TDatasetModel::editable(int field) const
{
    // An editable model with an empty FEditableFields accepts edits in every mapped field; a
    // column with no field is never editable.
    return FEditable && field >= 0
           && (FEditableFields.isEmpty()
               || FEditableFields.contains(FDataset.FieldDefs().at(field).Name, Qt::CaseInsensitive));
}

int TDatasetModel::rowCount(const QModelIndex &parent) const
{
    // An inactive dataset shows no rows rather than reading records it does not have.
    return parent.isValid() || !FDataset.Active() ? 0 : FDataset.RecordCount();
}

int TDatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TDatasetModel::data(const QModelIndex &index, int role) const
{
    // Looked up before the validity check; an invalid index has column -1 and so yields -1 here as
    // well.
    const int field = fieldOf(index.column());
    if (!index.isValid() || field < 0)
        return QVariant();
    const int row = index.row();
    // The value and text are passed as lambdas, so only the one the role needs is read from the
    // dataset.
    return cellData(
        FDataset.FieldDefs().at(field).DataType, [&] { return FDataset.CellValue(row, field); },
        [&] { return FDataset.CellText(row, field); }, FColumns.at(index.column()), role);
}

QVariant TDatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return headerOf(FColumns, section, orientation, role);
}

Qt::ItemFlags TDatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int field = fieldOf(index.column());
    if (editable(field))
        f |= isBoolean(FDataset, field) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool TDatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int field = fieldOf(index.column());
    if (!index.isValid() || !editable(field))
        return false;
    const bool check = isBoolean(FDataset, field);
    // A boolean takes only a check state, any other field only edited text; any other role is
    // refused.
    if (role != (check ? Qt::CheckStateRole : Qt::EditRole))
        return false;
    // Called from the grid's editor: no failure may leave here.
    try {
        if (check) {
            // The check state arrives as an int; only Qt::Checked stores true.
            FDataset.SetCellValue(index.row(), field, value.toInt() == Qt::Checked);
        } else {
            const QString text = codeOf(FColumns.at(index.column()), value.toString());
            // Text made only of spaces is stored as a null value, clearing the cell.
            FDataset.SetCellValue(index.row(), field, text.trimmed().isEmpty() ? QVariant() : QVariant(text));
        }
        return true;
    } catch (...) {
        // Any failure, not just the program's own errors, is reported through OnError and the edit
        // returns false so the grid keeps the old value.
        if (OnError)
            OnError(CurrentFailureMessage());
    }
    return false;
}

TDatasetViewModel::TDatasetViewModel(TDatasetView &view, QList<TDesignColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), FView(view), FColumns(std::move(columns))
{
    const TClientDataset &dataset = FView.Dataset();
    // Same default as mapColumns, but done once: this model never remaps its columns after
    // construction.
    if (FColumns.isEmpty())
        for (const TFieldDef &def : dataset.FieldDefs())
            FColumns.append({def.Name, def.Name});
    for (const TDesignColumn &c : std::as_const(FColumns))
        FFields << dataset.FieldIndex(c.Field);
    // Any change of the view rebuilds the whole model; no finer change is tracked.
    FView.OnChanged = [this] {
        beginResetModel();
        endResetModel();
    };
}

TDatasetViewModel::~TDatasetViewModel()
{
    // Clears the callback that captures this, so the view cannot call into a destroyed model.
    FView.OnChanged = nullptr;
}

int TDatasetViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FView.RecordCount();
}

int TDatasetViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TDatasetViewModel::data(const QModelIndex &index, int role) const
{
    const int field = FFields.value(index.column(), -1);
    // The edit role is refused, which together with the default flags keeps this model read-only.
    if (!index.isValid() || field < 0 || role == Qt::EditRole)
        return QVariant();
    const int row = index.row();
    return cellData(
        FView.Dataset().FieldDefs().at(field).DataType, [&] { return FView.CellValue(row, field); },
        [&] { return FView.CellText(row, field); }, FColumns.at(index.column()), role);
}

QVariant TDatasetViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return headerOf(FColumns, section, orientation, role);
}

void BindDatasetView(QTableView *view, TDatasetModel *model)
{
    view->setModel(model);
    // Whole rows, one at a time, match the single current row the dataset has.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row height follows the font, 8 pixels above its line height, so a language switch or larger
    // font does not clip text.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setHighlightSections(false);
    // No column shrinks below 64 pixels, even when its contents are narrower.
    view->horizontalHeader()->setMinimumSectionSize(64);
    view->resizeColumnsToContents();
    // A column never narrower than its title.
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, [view] { view->resizeColumnsToContents(); });

    // Shared by both lambdas: while one direction is updating, the other returns at once instead
    // of moving the row back.
    auto guard = std::make_shared<bool>(false); // no echo between the two directions
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model, guard](const QModelIndex &current) {
                         // An invalid current index, as when the selection is cleared, does not
                         // move the dataset.
                         if (*guard || !current.isValid())
                             return;
                         *guard = true;
                         try {
                             // If the dataset reports the move while SetRecNo runs, the model's
                             // CurrentRowChanged arrives while the guard is set and is ignored.
                             model->Dataset().SetRecNo(current.row());
                         } catch (const EStressError &e) {
                             if (model->OnError)
                                 model->OnError(e.message());
                         }
                         *guard = false;
                     });
    QObject::connect(model, &TDatasetModel::CurrentRowChanged, view, [view, model, guard](int row) {
        if (*guard)
            return;
        *guard = true;
        // A row of -1 (no current row) or one beyond the model's rows leaves the grid's selection
        // as it is.
        if (row >= 0 && row < model->rowCount())
            view->selectionModel()->setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                               | QItemSelectionModel::Rows);
        *guard = false;
    });
}
