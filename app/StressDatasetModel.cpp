#include "StressDatasetModel.h"

#include "StressDataset.h"
#include "StressErrors.h"
#include "StressLocalization.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

TDatasetModel::TDatasetModel(TClientDataset &dataset, QList<TDesignColumn> columns, bool editable, QObject *parent)
    : QAbstractTableModel(parent), FDataset(dataset), FDesignColumns(std::move(columns)), FEditable(editable)
{
    mapColumns();
    FObserver = FDataset.AddObserver([this](TDataChange change, int row) {
        switch (change) {
        case TDataChange::Reset:
            beginResetModel();
            mapColumns();
            endResetModel();
            // The grid shows the table's current row again, as the grids of the table do: the
            // buttons under a grid act on that row.
            emit CurrentRowChanged(FDataset.Active() ? FDataset.RecNo() : -1);
            break;
        case TDataChange::RowChanged:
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
    FDataset.RemoveObserver(FObserver);
}

void TDatasetModel::mapColumns()
{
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
    return FFields.value(column, -1);
}

bool TDatasetModel::editable(int field) const
{
    return FEditable && field >= 0
           && (FEditableFields.isEmpty()
               || FEditableFields.contains(FDataset.FieldDefs().at(field).Name, Qt::CaseInsensitive));
}

int TDatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !FDataset.Active() ? 0 : FDataset.RecordCount();
}

int TDatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TDatasetModel::data(const QModelIndex &index, int role) const
{
    const int field = fieldOf(index.column());
    if (!index.isValid() || field < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Text in both roles, so that an editor keeps every digit of a number.
        return FDataset.CellText(index.row(), field);
    case Qt::TextAlignmentRole: {
        const TFieldType type = FDataset.FieldDefs().at(field).DataType;
        if (type == TFieldType::ftFloat || type == TFieldType::ftInteger)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant TDatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < FColumns.size() ? Translate(FColumns.at(section).Title) : QVariant();
}

Qt::ItemFlags TDatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable(fieldOf(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int field = fieldOf(index.column());
    if (!index.isValid() || role != Qt::EditRole || !editable(field))
        return false;
    // Called from the grid's editor: no failure may leave here.
    try {
        const QString text = value.toString();
        FDataset.SetCellValue(index.row(), field, text.trimmed().isEmpty() ? QVariant() : QVariant(text));
        return true;
    } catch (...) {
        if (OnError)
            OnError(CurrentFailureMessage());
    }
    return false;
}

TDatasetViewModel::TDatasetViewModel(TDatasetView &view, QList<TDesignColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), FView(view), FColumns(std::move(columns))
{
    const TClientDataset &dataset = FView.Dataset();
    if (FColumns.isEmpty())
        for (const TFieldDef &def : dataset.FieldDefs())
            FColumns.append({def.Name, def.Name});
    for (const TDesignColumn &c : std::as_const(FColumns))
        FFields << dataset.FieldIndex(c.Field);
    FView.OnChanged = [this] {
        beginResetModel();
        endResetModel();
    };
}

TDatasetViewModel::~TDatasetViewModel()
{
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
    if (!index.isValid() || field < 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return FView.CellText(index.row(), field);
    if (role == Qt::TextAlignmentRole) {
        const TFieldType type = FView.Dataset().FieldDefs().at(field).DataType;
        if (type == TFieldType::ftFloat || type == TFieldType::ftInteger)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant TDatasetViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < FColumns.size() ? Translate(FColumns.at(section).Title) : QVariant();
}

void BindDatasetView(QTableView *view, TDatasetModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setMinimumSectionSize(64);
    view->resizeColumnsToContents();
    // A column never narrower than its title.
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, [view] { view->resizeColumnsToContents(); });

    auto guard = std::make_shared<bool>(false); // no echo between the two directions
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model, guard](const QModelIndex &current) {
                         if (*guard || !current.isValid())
                             return;
                         *guard = true;
                         try {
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
        if (row >= 0 && row < model->rowCount())
            view->selectionModel()->setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                               | QItemSelectionModel::Rows);
        *guard = false;
    });
}
