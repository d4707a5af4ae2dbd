/*
 * Drives the main window's box inputs through WindowFixture: the profile and board-type radio
 * groups with their linked fields, the grid of saved boxes, and its save and delete buttons.
 * Helpers click radio items by object name, click grid cells at their centres, and read the user's
 * boxhist.xml, so each test checks both what the window shows and what reached the file. Messages
 * the window reports are checked through Messages.
 */
#include "WindowFixture.h"

#include "StressControls.h"
#include "StressData.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

class BoxInputs : public WindowFixture
{
protected:
    void Click(const QString &group, int item)
    {
        // Radio items are found by object names made from the group and the index, such as
        // RadioGroup3_Item2.
        QTest::mouseClick(Find<QRadioButton>(group + u"_Item"_s + QString::number(item)), Qt::LeftButton);
    }
    int Index(const QString &group) { return Find<TRadioGroup>(group)->ItemIndex(); }
    // Clicks the centre of the row's first cell, as a user would, so the grid's own click handling
    // runs.
    void ClickSavedBox(int row)
    {
        auto *grid = Find<QTableView>(u"DBGrid2"_s);
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The saved boxes as written to the user's file.
    QByteArray SavedFile()
    {
        QFile f(QDir(UserDir()).filePath(u"boxhist.xml"_s));
        // A missing file and an empty file both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A click in either group moves the other group and Edit4. The cases run in order, so each one
// starts from the state left by the one before; for example, item 1 of RadioGroup6 after a
// three-layer board gives profile 3 and flute 7.
TEST_F(BoxInputs, ProfileAndBoardTypeFollowEachOther)
{
    TFStackingStrength &w = Open();
    w.PageControl1->setCurrentIndex(7);
    // clang-format off
    struct { const char16_t *group; int item; int profile; int board; const char16_t *flute; } cases[] = {
        {u"RadioGroup3", 2, 2, 1, u"7"}, // CE: five-layer
        {u"RadioGroup6", 0, 0, 0, u"3"}, // three-layer: В
        {u"RadioGroup6", 1, 3, 1, u"7"}, // five-layer: CB
        {u"RadioGroup3", 1, 1, 0, u"4"}, // С
        {u"RadioGroup3", 3, 3, 1, u"7"}, // CB
        {u"RadioGroup3", 0, 0, 0, u"3"}, // В
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.group).toStdString() + " item " + std::to_string(c.item));
        Click(QString::fromUtf16(c.group), c.item);
        EXPECT_EQ(Index(u"RadioGroup3"_s), c.profile);
        EXPECT_EQ(Index(u"RadioGroup6"_s), c.board);
        EXPECT_EQ(Edit(u"Edit4"_s)->text(), QString::fromUtf16(c.flute));
        // Edit14, Edit29 and their labels show only for board type 1.
        for (const QString &name : {u"Edit14"_s, u"Edit29"_s})
            EXPECT_EQ(Edit(name)->isHidden(), c.board == 0) << name.toStdString();
        for (const QString &name : {u"Label56"_s, u"Label82"_s})
            EXPECT_EQ(Find<QLabel>(name)->isHidden(), c.board == 0) << name.toStdString();
    }

    // Set by the program (a settings file, a request), the choices do not pull each other.
    Find<TRadioGroup>(u"RadioGroup3"_s)->SetItemIndex(2);
    // The value stays at 0, with Edit4 at "3", as the last case left them; SetItemIndex moves
    // neither.
    EXPECT_EQ(Index(u"RadioGroup6"_s), 0);
    EXPECT_EQ(Edit(u"Edit4"_s)->text(), u"3");
}

TEST_F(BoxInputs, SavedBoxGoesIntoTheSizesAndRecountsTheLayers)
{
    TFStackingStrength &w = Open();
    SetText(u"Edit18"_s, u"1950"_s);
    SetText(u"Edit33"_s, u"старое описание"_s);
    ClickSavedBox(0); // 440 × 234 × 372 "ДЕКО"
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"440");
    EXPECT_EQ(Edit(u"Edit2"_s)->text(), u"234");
    EXPECT_EQ(Edit(u"Edit3"_s)->text(), u"372");
    EXPECT_EQ(Edit(u"Edit33"_s)->text(), u"ДЕКО");
    // Edit5 is recounted from Edit18 and the new height: 1950 / 372 = 5.2, shown as 5.
    EXPECT_EQ(Edit(u"Edit5"_s)->text(), u"5"); // 1950 / 372

    ClickSavedBox(1); // 400 × 255 × 224 without a description
    EXPECT_EQ(Edit(u"Edit33"_s)->text(), QString());
    // 1950 / 224 = 8.7 is shown as 8, so the fraction is dropped, not rounded.
    EXPECT_EQ(Edit(u"Edit5"_s)->text(), u"8");

    // "Фиксировать" keeps the layer count.
    QTest::mouseClick(Find<QCheckBox>(u"CheckBox7"_s), Qt::LeftButton);
    ClickSavedBox(0);
    // With CheckBox7 checked, box 0 would give 5 again, but the count stays at 8.
    EXPECT_EQ(Edit(u"Edit5"_s)->text(), u"8");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    (void)w;
}

TEST_F(BoxInputs, SaveAndDeleteWriteTheTablesAtOnce)
{
    TFStackingStrength &w = Open();
    TClientDataset &boxes = w.Store->Boxhist;
    // Ten boxes exist before the test, so a new box lands at row 10.
    ASSERT_EQ(boxes.RecordCount(), 10);
    const auto save = [this] { Find<QPushButton>(u"Button10"_s)->click(); };

    // clang-format off
    const struct { const char16_t *length, *width, *height, *message; } refused[] = {
        {u"300", u"0", u"200",   u"Размеры должны быть положительными."},
        {u"300", u"200", u"-5",  u"Размеры должны быть положительными."},
        {u"300", u"abc", u"200", u"Введите конечное число: abc"},
    };
    // clang-format on
    for (const auto &c : refused) {
        Messages.clear();
        SetText(u"Edit1"_s, QString::fromUtf16(c.length));
        SetText(u"Edit2"_s, QString::fromUtf16(c.width));
        SetText(u"Edit3"_s, QString::fromUtf16(c.height));
        save();
        // Exactly one message for each refused save, and the table and file stay as they were.
        EXPECT_EQ(Messages, QStringList{QString::fromUtf16(c.message)});
        EXPECT_EQ(boxes.RecordCount(), 10);
        EXPECT_EQ(Edit(u"Edit2"_s)->text(), QString::fromUtf16(c.width)); // the inputs stay
    }
    EXPECT_TRUE(SavedFile().isEmpty());

    Messages.clear();
    // A comma decimal is accepted and stored as 300.5.
    SetText(u"Edit1"_s, u"300,5"_s);
    SetText(u"Edit2"_s, u"200"_s);
    SetText(u"Edit3"_s, u"150"_s);
    SetText(u"Edit33"_s, u"Ящик для груш"_s);
    save();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    ASSERT_EQ(boxes.RecordCount(), 11);
    EXPECT_EQ(boxes.CellText(10, boxes.FieldIndex(u"L")), u"300.5");
    EXPECT_EQ(boxes.CellText(10, boxes.FieldIndex(u"C")), u"Ящик для груш");
    EXPECT_TRUE(SavedFile().contains("Ящик для груш"));

    // "Удалить" takes the selected box away, no question asked, and writes the file again.
    auto *grid = Find<QTableView>(u"DBGrid2"_s);
    grid->selectRow(10);
    Find<QPushButton>(u"Button11"_s)->click();
    EXPECT_EQ(boxes.RecordCount(), 10);
    EXPECT_FALSE(SavedFile().contains("Ящик для груш"));

    // A save that fails is reported; the box stays in memory and is saved at close.
    ASSERT_TRUE(QDir().rename(UserDir(), UserDir() + u".moved"_s));
    QFile blocker(UserDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    save();
    ASSERT_EQ(Messages.size(), 1);
    // 11 records: the failed write did not undo the added box.
    EXPECT_EQ(boxes.RecordCount(), 11);
    ASSERT_TRUE(QFile::remove(UserDir()));
    ASSERT_TRUE(QDir().rename(UserDir() + u".moved"_s, UserDir()));
    // Once the folder is back, close succeeds and writes the boxes that are held in memory.
    EXPECT_TRUE(FWindow->close());
    EXPECT_TRUE(SavedFile().contains("Ящик для груш"));
}

} // namespace
