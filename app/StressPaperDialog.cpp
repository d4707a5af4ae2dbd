/*
 * A modal dialog that lists the catalogue papers of one layer type in a read-only grid and reports
 * the chosen one as a bookmark. It filters a TDatasetView of its own over the catalogue and shows
 * it through a TDatasetViewModel. The grid's current row and the view's record number are kept in
 * step both ways, and the choose button is enabled only while a record is current. Chosen is read
 * after the dialog closes.
 */
#include "StressPaperDialog.h"

#include "StressColumns.h"
#include "StressDatasetModel.h"
#include "StressKeyboard.h"
#include "StressLocalization.h"
#include "StressStoreEdits.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TPaperDialog::TPaperDialog(TClientDataset &raw, const QString &layerType, QWidget *parent)
    : QDialog(parent), FView(raw)
{
    setObjectName(u"PaperDialog"_s);
    setWindowTitle(Translate(u"Выбор сырья"_s));
    setModal(true);
    FView.SetFilter(LayerTypeFilter(layerType), foCaseInsensitive);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FModel = new TDatasetViewModel(FView, PaperColumns(raw), this);
    Grid = new QTableView(this);
    Grid->setObjectName(u"PaperGrid"_s);
    Grid->setAccessibleName(Translate(u"Выбор сырья"_s));
    Grid->setModel(FModel);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setAlternatingRowColors(true);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 8);
    Grid->horizontalHeader()->setHighlightSections(false);
    Grid->horizontalHeader()->setMinimumSectionSize(64);
    InstallColumnChooser(Grid);
    LetTabLeaveGrid(Grid);
    layout->addWidget(Grid, 1);

    // The buttons on a panel at the foot, at their design places.
    auto *panel = new QWidget(this);
    panel->setObjectName(u"PaperButtons"_s);
    // A fixed-height panel with absolute geometry keeps the buttons in their places whatever the
    // dialog's width.
    panel->setFixedHeight(44);
    ChooseButton = new QPushButton(Translate(u"Выбрать"_s), panel);
    ChooseButton->setObjectName(u"ChooseButton"_s);
    ChooseButton->setGeometry(12, 7, 160, 30);
    ChooseButton->setDefault(true);
    CancelButton = new QPushButton(Translate(u"Отмена"_s), panel);
    CancelButton->setObjectName(u"CancelButton"_s);
    CancelButton->setGeometry(190, 7, 120, 30);
    layout->addWidget(panel);

    connect(ChooseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double click accepts like the choose button, with whatever row is then current.
    connect(Grid, &QTableView::doubleClicked, this, &QDialog::accept);

    // The grid's current row is the view's.
    const auto showCurrent = [this] {
        const int row = FView.RecNo();
        if (row >= 0)
            Grid->selectionModel()->setCurrentIndex(FModel->index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                              | QItemSelectionModel::Rows);
        ChooseButton->setEnabled(row >= 0);
    };
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // An invalid index, that is no current row, sets the view to −1, no record.
        FView.SetRecNo(current.isValid() ? current.row() : -1);
        ChooseButton->setEnabled(FView.RecNo() >= 0);
    });
    connect(FModel, &QAbstractItemModel::modelReset, this, showCurrent);
    showCurrent();

    resize(1000, 600);
    // Centred on the parent's screen, or on the primary screen when there is no parent.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TPaperDialog::~TPaperDialog()
{
    // The model refers to the view, a member that goes before the dialog's children do.
    Grid->setModel(nullptr);
    delete FModel;
}

TBookmark TPaperDialog::Chosen() const
{
    // Returns 0 when the view has no current record, instead of asking the view for a bookmark.
    return FView.RecNo() >= 0 ? FView.CurrentBookmark() : 0;
}
