#pragma once

// The one table model of the window's grids: a view of a TClientDataset's visible rows that
// the dataset's observers keep current. Edits go through the dataset.

#include <QAbstractTableModel>

#include <functional>

#include "StressDesign.h"

class QTableView;
class TClientDataset;
class TDatasetView;

// Header data of a grid column beyond its title: the dataset field it shows, and whether
// the column is hidden until the user asks for it.
enum TDatasetHeaderRole
{
    FieldNameRole = Qt::UserRole + 1,
    HiddenByDefaultRole,
};

class TDatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `columns` names the fields shown and their design titles (translated when shown); an
    // empty list shows every field under its own name.
    TDatasetModel(TClientDataset &dataset, QList<TDesignColumn> columns, bool editable, QObject *parent = nullptr);
    ~TDatasetModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    TClientDataset &Dataset() const { return FDataset; }
    // Of an editable model, only these fields (names without regard to letter case) take
    // edits; an empty list: every field.
    void SetEditableFields(const QStringList &fields) { FEditableFields = fields; }
    // A refused edit: the dataset's message (the edit is dropped, the row keeps its value).
    std::function<void(const QString &message)> OnError;

signals:
    // The dataset's current row moved (-1: none).
    void CurrentRowChanged(int row);

private:
    void mapColumns();
    int fieldOf(int column) const;
    bool editable(int field) const;

    TClientDataset &FDataset;
    QList<TDesignColumn> FDesignColumns;
    QList<TDesignColumn> FColumns; // what is shown now
    QList<int> FFields;            // dataset field index per shown column, -1 when missing
    bool FEditable;
    QStringList FEditableFields;
    int FObserver = 0;
};

// A read-only table model over a TDatasetView: a picker's own view of a table, which leaves
// the table's filter, current row and grids alone. Refreshed when the table changes.
class TDatasetViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `columns` as for TDatasetModel.
    TDatasetViewModel(TDatasetView &view, QList<TDesignColumn> columns, QObject *parent = nullptr);
    ~TDatasetViewModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    TDatasetView &View() const { return FView; }

private:
    TDatasetView &FView;
    QList<TDesignColumn> FColumns;
    QList<int> FFields;
};

// Shows the model in the grid and keeps the grid's current row and the dataset's together.
void BindDatasetView(QTableView *view, TDatasetModel *model);
