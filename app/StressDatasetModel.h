#pragma once

// The one table model of the window's grids: a view of a TClientDataset's visible rows that
// the dataset's observers keep current. Edits go through the dataset.

#include <QAbstractTableModel>

#include <functional>

#include "StressDesign.h"

class QTableView;
class TClientDataset;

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
    // A refused edit: the dataset's message (the edit is dropped, the row keeps its value).
    std::function<void(const QString &message)> OnError;

signals:
    // The dataset's current row moved (-1: none).
    void CurrentRowChanged(int row);

private:
    void mapColumns();
    int fieldOf(int column) const;

    TClientDataset &FDataset;
    QList<TDesignColumn> FDesignColumns;
    QList<TDesignColumn> FColumns; // what is shown now
    QList<int> FFields;            // dataset field index per shown column, -1 when missing
    bool FEditable;
    int FObserver = 0;
};

// Shows the model in the grid and keeps the grid's current row and the dataset's together.
void BindDatasetView(QTableView *view, TDatasetModel *model);
