#include "WindowFixture.h"

#include "StressData.h"
#include "StressDatasetModel.h"
#include "StressPaperDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class PaperWindow : public WindowFixture
{
protected:
    // Clicks a button that opens the paper dialog; `inDialog` runs once the dialog is open
    // (from a zero timer, as outside work arrives) and must close it.
    void WithDialog(const QString &button, const std::function<void(TPaperDialog &)> &inDialog)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TPaperDialog *>(QApplication::activeModalWidget());
            ran = true;
            if (!dialog) {
                ADD_FAILURE() << "no paper dialog";
                return;
            }
            inDialog(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        Find<QPushButton>(button)->click();
        EXPECT_TRUE(ran);
    }
    // The IDs of the composition, as the grid shows it.
    QList<int> Composition()
    {
        QList<int> ids;
        TClientDataset &raw = FWindow->Store->Raw;
        const int id = raw.FieldIndex(u"ID");
        for (int row = 0; row < raw.RecordCount(); ++row)
            ids << raw.CellValue(row, id).toInt();
        return ids;
    }
    // The dialog's row of a paper ID.
    static int RowOf(TPaperDialog &dialog, int id)
    {
        QAbstractItemModel *model = dialog.Grid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toInt() == id)
                return row;
        return -1;
    }
};

TEST_F(PaperWindow, PickedPaperJoinsTheCompositionWhileAnImportWaitsForTheDialog)
{
    TFStackingStrength &w = Open();
    w.PageControl1->setCurrentIndex(6);
    TClientDataset &raw = w.Store->Raw;
    // One paper in the composition already, and the grid on it.
    WithDialog(u"Button4"_s, [](TPaperDialog &d) {
        d.Grid->selectRow(RowOf(d, 34));
        d.ChooseButton->click();
    });
    ASSERT_EQ(Composition(), QList<int>{34});
    const TBookmark current = raw.GetBookmark();
    const QList<TResultListRow> before = FWindow->ResultList->Rows();
    const QString request = u"{\"length\": 400, \"width\": 300, \"height\": 250}"_s;

    WithDialog(u"Button2"_s, [&](TPaperDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Выбор сырья");
        EXPECT_EQ(d.size(), QSize(1000, 600));
        EXPECT_EQ(d.ChooseButton->text(), u"Выбрать");
        EXPECT_EQ(d.CancelButton->text(), u"Отмена");
        // Liner boards only, whatever the letter case of their type (the seed has lower case).
        QAbstractItemModel *model = d.Grid->model();
        EXPECT_EQ(model->rowCount(), 32);
        const int type = raw.FieldIndex(u"TypeRaw");
        for (int row = 0; row < model->rowCount(); ++row)
            EXPECT_EQ(model->index(row, type).data().toString(), u"картон для плоских слоев");
        // The composition and the catalogue's own state stay as they are.
        EXPECT_EQ(raw.Filter(), u"Sel = True");
        EXPECT_TRUE(raw.Filtered());
        EXPECT_EQ(Composition(), QList<int>{34});

        // A request arrives from outside meanwhile: it waits for the dialog.
        bool fired = false;
        QTimer::singleShot(0, [&] {
            w.WhenNoModalDialog([&w, request] { w.ApplyBoxInput(request); });
            fired = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 5000));
        QTest::qWait(400); // the window's timer has ticked meanwhile
        EXPECT_NE(Edit(u"Edit1"_s)->text(), u"400");
        EXPECT_EQ(FWindow->ResultList->Rows(), before);

        d.Grid->selectRow(RowOf(d, 79));
        d.ChooseButton->click();
    });

    EXPECT_EQ(Composition(), (QList<int>{34, 79}));
    EXPECT_EQ(raw.Filter(), u"Sel = True");
    EXPECT_TRUE(raw.Filtered());
    EXPECT_EQ(raw.GetBookmark(), current);
    // Once the dialog has closed, the request is applied and calculated.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Edit(u"Edit1"_s)->text() == u"400"; }, 5000));
    EXPECT_NE(FWindow->ResultList->Rows(), before);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(PaperWindow, CancelChangesNothingAndRemoveTakesTheCurrentPaperOut)
{
    TFStackingStrength &w = Open();
    w.PageControl1->setCurrentIndex(6);
    WithDialog(u"Button4"_s, [](TPaperDialog &d) {
        EXPECT_EQ(d.Grid->model()->rowCount(), 72); // fluting papers
        d.Grid->selectRow(RowOf(d, 30));
        d.CancelButton->click();
    });
    EXPECT_TRUE(Composition().isEmpty());

    // "Удал." on an empty composition does nothing.
    Find<QPushButton>(u"Button3"_s)->click();
    EXPECT_TRUE(Composition().isEmpty());

    for (const int id : {30, 106})
        WithDialog(u"Button4"_s, [id](TPaperDialog &d) {
            d.Grid->selectRow(RowOf(d, id));
            d.ChooseButton->click();
        });
    // Chosen again: no change.
    WithDialog(u"Button4"_s, [](TPaperDialog &d) {
        d.Grid->selectRow(RowOf(d, 30));
        d.ChooseButton->click();
    });
    ASSERT_EQ(Composition(), (QList<int>{30, 106}));

    // The grid shows the row the catalogue stands on, which "Удал." takes out; it leaves the
    // composition and stays in the catalogue.
    auto *grid = Find<QTableView>(u"DBGrid1"_s);
    EXPECT_EQ(grid->currentIndex().row(), w.Store->Raw.RecNo());
    grid->selectRow(1);
    Find<QPushButton>(u"Button3"_s)->click();
    EXPECT_EQ(Composition(), QList<int>{30});
    TClientDataset &raw = w.Store->Raw;
    raw.SetFiltered(false);
    EXPECT_EQ(raw.RecordCount(), 104);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

// The catalogue ships its papers without a ring crush: the composition grid takes it (and the
// other values of a paper the calculation reads), the rest of a paper stays as it is.
TEST_F(PaperWindow, TheCompositionGridTakesThePaperValues)
{
    TFStackingStrength &w = Open();
    EXPECT_FALSE(Find<QLabel>(u"PaperValuesNote"_s)->text().isEmpty());
    WithDialog(u"Button4"_s, [](TPaperDialog &d) {
        d.Grid->selectRow(RowOf(d, 30));
        d.ChooseButton->click();
    });
    QAbstractItemModel *model = Find<QTableView>(u"DBGrid1"_s)->model();
    const auto column = [model](const QString &field) {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString().startsWith(field))
                return c;
        return -1;
    };
    const QModelIndex rct = model->index(0, column(u"RCT (сопр"_s));
    const QModelIndex producer = model->index(0, column(u"Сырье"_s));
    EXPECT_TRUE(model->flags(rct) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(producer) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(rct, u"210"_s));
    EXPECT_FALSE(model->setData(producer, u"Другой"_s));
    EXPECT_EQ(w.Store->Raw.FieldByName(u"RCT").AsFloat(), 210);
}

} // namespace
