// The window never shows results for inputs it did not calculate: a change greys them and
// says so until the next calculation. Saved boxes: no duplicates, deletion with undo, a
// description that goes with its sizes. The grids: titled columns, check boxes, words for codes.

#include "WindowFixture.h"

#include "StressData.h"
#include "StressFooter.h"
#include "StressVerdictView.h"

#include <QAction>
#include <QLabel>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

using WindowState = WindowFixture;

const QString Stale = u"Исходные данные изменены — нажмите «Расчёт»"_s;

TEST_F(WindowState, ResultsAreMarkedOnceTheInputsChangeUntilTheNextCalculation)
{
    TFStackingStrength &w = Open();
    QLabel *note = Find<QLabel>(u"StaleNote"_s);
    const auto stale = [&w, note] { return w.ResultList->Stale() && w.Footer->Verdict->Stale() && note->isVisible(); };
    const auto fresh = [&w, note] { return !w.ResultList->Stale() && !w.Footer->Verdict->Stale() && !note->isVisible(); };
    SetText(u"Edit3"_s, u"300"_s); // nothing calculated yet: nothing to mark
    EXPECT_TRUE(fresh());
    Button(u"Button1"_s)->click();
    const QString summary = w.Status();
    EXPECT_TRUE(fresh());

    SetText(u"Edit3"_s, u"310"_s);
    EXPECT_TRUE(stale());
    EXPECT_EQ(note->text(), Stale);
    EXPECT_EQ(w.Status(), Stale);
    EXPECT_EQ(w.ResultList->item(0, 1)->foreground().color(), w.ResultList->palette().color(QPalette::Disabled, QPalette::Text));
    // The inputs as calculated again: the results are theirs.
    SetText(u"Edit3"_s, u"300"_s);
    EXPECT_TRUE(fresh());
    EXPECT_EQ(w.Status(), summary);

    // A saved box, the GOST edition, a price: each is an input.
    w.PageControl1->setCurrentIndex(0);
    Store().Boxhist.SetRecNo(2);
    w.DBGrid2CellClick();
    EXPECT_TRUE(stale());
    Button(u"Button1"_s)->click();
    EXPECT_TRUE(fresh());
    EXPECT_NE(w.Status(), Stale);
    w.Menus.GostLoad2014->trigger();
    EXPECT_TRUE(stale());
    Button(u"Button1"_s)->click();
    EXPECT_TRUE(fresh());
    Store().TBP_GOT.SetCellValue(0, Store().TBP_GOT.FieldIndex(u"Price"), 9.5);
    EXPECT_TRUE(stale());

    // A failed calculation leaves the old results, still marked.
    SetText(u"Edit8"_s, u"500"_s);
    Button(u"Button1"_s)->click();
    EXPECT_TRUE(stale());
    SetText(u"Edit8"_s, u"50"_s);
    Button(u"Button1"_s)->click();
    EXPECT_TRUE(fresh());
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(WindowState, SavingTheSameBoxSelectsItAndADeletionCanBeUndone)
{
    TFStackingStrength &w = Open();
    TClientDataset &boxes = Store().Boxhist;
    const int count = boxes.RecordCount();
    SetText(u"Edit1"_s, u"401"_s);
    SetText(u"Edit2"_s, u"301"_s);
    SetText(u"Edit3"_s, u"251"_s);
    SetText(u"Edit33"_s, u"клин 2"_s);
    Button(u"Button10"_s)->click();
    EXPECT_EQ(boxes.RecordCount(), count + 1);
    EXPECT_EQ(w.Status(), u"Ящик сохранён в списке (строка %1)."_s.arg(count + 1));
    boxes.SetRecNo(0);
    SetText(u"Edit33"_s, u" клин 2 "_s);
    Button(u"Button10"_s)->click();
    EXPECT_EQ(boxes.RecordCount(), count + 1);
    EXPECT_EQ(boxes.RecNo(), count);
    EXPECT_EQ(Find<QTableView>(u"DBGrid2"_s)->currentIndex().row(), count);
    EXPECT_EQ(w.Status(), u"Этот ящик уже есть в списке сохранённых (строка %1): он выбран."_s.arg(count + 1));

    Button(u"Button11"_s)->click();
    EXPECT_EQ(boxes.RecordCount(), count);
    EXPECT_EQ(w.Status(), u"Ящик удалён из списка: 401 × 301 × 251 клин 2.");
    QPushButton *undo = Button(u"UndoButton"_s);
    ASSERT_TRUE(undo->isVisible());
    undo->click();
    EXPECT_EQ(boxes.RecordCount(), count + 1);
    EXPECT_EQ(boxes.FieldByName(u"C").AsString(), u"клин 2");
    EXPECT_FALSE(undo->isVisible());
    EXPECT_EQ(w.Status(), u"Ящик возвращён в список (строка %1)."_s.arg(count + 1));

    // The description goes with the saved box's sizes: new sizes clear it.
    boxes.SetRecNo(0);
    w.DBGrid2CellClick();
    EXPECT_EQ(Edit(u"Edit33"_s)->text(), u"ДЕКО");
    SetText(u"Edit2"_s, u"235"_s);
    EXPECT_TRUE(Edit(u"Edit33"_s)->text().isEmpty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(WindowState, GridsShowTitlesCheckBoxesAndWords)
{
    Open();
    QTableView *prices = Find<QTableView>(u"DBGrid3"_s);
    QAbstractItemModel *model = prices->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{u"Профиль"_s, u"Ящик (иначе высечка)"_s, u"Марка"_s, u"Цвет"_s, u"С печатью"_s,
                                   u"Цена"_s}));
    const QModelIndex isBox = model->index(0, 1), colour = model->index(0, 3);
    EXPECT_EQ(model->data(isBox, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model->data(isBox).toString().isEmpty());
    EXPECT_TRUE(model->flags(isBox) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model->data(colour).toString(), u"Бурый");
    // A word or a code typed in is kept as the code the price lookup matches.
    TClientDataset &table = Store().TBP_GOT;
    EXPECT_TRUE(model->setData(colour, u"белый"_s));
    EXPECT_EQ(table.CellText(0, table.FieldIndex(u"Color")), u"Б");
    EXPECT_TRUE(model->setData(isBox, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(table.CellValue(0, table.FieldIndex(u"IsBox")).toBool());

    // No grid column is titled with its field's name, check columns aside.
    for (const QString &name : {u"DBGrid1"_s, u"DBGrid2"_s, u"DBGrid3"_s}) {
        const QAbstractItemModel *m = Find<QTableView>(name)->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString title = m->headerData(c, Qt::Horizontal).toString();
            const QString field = m->headerData(c, Qt::Horizontal, Qt::UserRole + 1).toString();
            EXPECT_TRUE(title != field || title == u"SCT") << name.toStdString() << ' ' << field.toStdString();
        }
    }
}

} // namespace
