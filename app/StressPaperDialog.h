#pragma once

// "Выбор сырья": the papers of one layer type from the catalogue, to pick one for the board
// composition. The dialog has a view of the catalogue of its own, so the composition grid
// keeps showing the composition and the catalogue keeps its filter and current row meanwhile.

#include <QDialog>

#include "StressDataset.h"

class QPushButton;
class QTableView;
class TDatasetViewModel;

class TPaperDialog : public QDialog
{
    Q_OBJECT

public:
    // The catalogue rows whose TypeRaw is the layer type, letter case ignored.
    TPaperDialog(TClientDataset &raw, const QString &layerType, QWidget *parent = nullptr);
    ~TPaperDialog() override;

    // The paper picked: the current row of the dialog's view (0 when it shows none).
    TBookmark Chosen() const;

    QTableView *Grid = nullptr;
    QPushButton *ChooseButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    TDatasetView FView;
    TDatasetViewModel *FModel = nullptr;
};
