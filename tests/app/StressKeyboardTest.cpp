// The window from the keyboard: Enter and F9 calculate, the menu "Расчёт" carries the keys of
// the command bar, Tab leaves a grid; a refused input is shown, focused and marked with what it
// takes; the grade box completes and names the known grades.

#include "WindowFixture.h"

#include "StressControls.h"
#include "StressLocalization.h"

#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

class WindowKeyboard : public WindowFixture
{
protected:
    void TearDown() override
    {
        WindowFixture::TearDown();
        SetLanguage(u"ru"_s);
    }

    TFStackingStrength &OpenActive()
    {
        TFStackingStrength &w = Open();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    QString Hint(const QString &box)
    {
        QLabel *hint = Find<QLabel>(box + u"Hint"_s);
        return hint && !hint->isHidden() ? hint->text() : QString();
    }
};

TEST_F(WindowKeyboard, EnterAndTheMenuKeysCalculate)
{
    TFStackingStrength &w = OpenActive();
    EXPECT_EQ(w.Menus.CalculateItem->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(w.Menus.ReportItem->shortcut(), QKeySequence(u"Ctrl+R"_s));
    EXPECT_EQ(w.Menus.SeriesItem->shortcut(), QKeySequence(u"Ctrl+Shift+S"_s));

    QLineEdit *height = Edit(u"Edit3"_s);
    height->setFocus();
    SetText(u"Edit3"_s, u"250"_s);
    QTest::keyClick(height, Qt::Key_Return);
    ASSERT_EQ(w.ResultList->rowCount(), 11) << Messages.join(u'|').toStdString();
    const QString first = w.ResultList->item(0, 1)->text();

    SetText(u"Edit3"_s, u"300"_s);
    QTest::keyClick(height, Qt::Key_F9);
    EXPECT_EQ(w.ResultList->item(0, 2)->text(), first); // a second calculation, compared with the first
    EXPECT_NE(w.ResultList->item(0, 1)->text(), first);

    QTest::keyClick(height, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_TRUE(Opened.at(0).endsWith(u".pdf"_s));

    // The series key does what its button does, and nothing while the button is off.
    SetText(u"Edit32"_s, u"50"_s);
    QTest::keyClick(height, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Status(), u"Серия завершена. Показаны квантили; факторы относятся к последнему испытанию.");
    Find<QCheckBox>(u"CheckBox8"_s)->click();
    EXPECT_FALSE(w.Menus.SeriesItem->isEnabled());
    w.SetStatus(QString());
    QTest::keyClick(height, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w.Status().isEmpty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(WindowKeyboard, TabLeavesAGridAndCtrlTabMovesWithinIt)
{
    TFStackingStrength &w = OpenActive();
    w.PageControl1->setCurrentIndex(0);
    QTableView *boxes = Find<QTableView>(u"DBGrid2"_s);
    boxes->setFocus();
    boxes->setCurrentIndex(boxes->model()->index(0, 0));
    QTest::keyClick(boxes, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(boxes->currentIndex(), boxes->model()->index(0, 1));
    EXPECT_TRUE(boxes->hasFocus());
    QTest::keyClick(boxes, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(boxes->currentIndex(), boxes->model()->index(0, 0));
    EXPECT_EQ(w.PageControl1->currentIndex(), 0); // Ctrl+Tab did not turn the page

    QTest::keyClick(boxes, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button(u"Button10"_s));
    QTest::keyClick(Button(u"Button10"_s), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), boxes);
}

TEST_F(WindowKeyboard, ARefusedInputIsShownFocusedAndMarkedWithWhatItTakes)
{
    TFStackingStrength &w = OpenActive();
    w.PageControl1->setCurrentIndex(6);
    SetText(u"Edit8"_s, u"500"_s);
    Button(u"Button1"_s)->click();
    EXPECT_EQ(w.Status(), u"Расчёт не выполнен: Влажность, %: допустимый диапазон 0 .. 100");
    EXPECT_EQ(w.PageControl1->currentIndex(), 1); // "Условия хранения"
    EXPECT_EQ(QApplication::focusWidget(), Edit(u"Edit8"_s));
    EXPECT_TRUE(InputMarked(Edit(u"Edit8"_s)));
    EXPECT_EQ(Hint(u"Edit8"_s), u"от 0 до 100");
    // Changing the input takes the mark away.
    SetText(u"Edit8"_s, u"50"_s);
    EXPECT_FALSE(InputMarked(Edit(u"Edit8"_s)));
    EXPECT_TRUE(Hint(u"Edit8"_s).isEmpty());

    // The message keeps the bounds as the rule writes them; beside the box, plain words.
    w.LanguageClick(1);
    SetText(u"Edit1"_s, u"0"_s);
    Button(u"Button1"_s)->click();
    EXPECT_EQ(w.Status(), u"Расчёт не выполнен: Длина, мм: допустимый диапазон 1E-6 .. 1.79769313486232E308");
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Edit(u"Edit1"_s));
    EXPECT_EQ(Hint(u"Edit1"_s), u"above 0");

    // A pallet size that is no number is the one pointed at; a completed calculation takes
    // every mark away.
    SetText(u"Edit1"_s, u"300"_s);
    SetText(u"PalletBEdit"_s, u"abc"_s);
    Button(u"Button1"_s)->click();
    EXPECT_TRUE(InputMarked(Edit(u"PalletBEdit"_s)));
    EXPECT_EQ(QApplication::focusWidget(), Edit(u"PalletBEdit"_s));
    MarkInput(w.Controls, Edit(u"Edit34"_s), true, u"x"_s);
    SetText(u"PalletBEdit"_s, u"1000"_s);
    Button(u"Button1"_s)->click();
    EXPECT_EQ(w.ResultList->rowCount(), 11);
    EXPECT_FALSE(InputMarked(Edit(u"Edit34"_s)));
    EXPECT_EQ(Messages.size(), 3);
}

TEST_F(WindowKeyboard, TheGradeBoxCompletesAndNamesTheKnownGrades)
{
    TFStackingStrength &w = OpenActive();
    QLineEdit *grade = Edit(u"Edit16"_s);
    QCompleter *completer = grade->completer();
    ASSERT_TRUE(completer);
    completer->setCompletionPrefix(u"т23"_s);
    EXPECT_EQ(completer->completionCount(), 3);
    EXPECT_EQ(completer->currentCompletion(), u"Т-231");

    // The direct task reads the grade for its price ("Т23" is a price of its own): no note.
    SetText(u"Edit16"_s, u"Т23"_s);
    EXPECT_TRUE(Hint(u"Edit16"_s).isEmpty());
    Find<QCheckBox>(u"CheckBox8"_s)->click();
    EXPECT_EQ(Hint(u"Edit16"_s), u"Т-23x: Т-231, Т-232, Т-233");
    Button(u"Button1"_s)->click();
    EXPECT_EQ(w.Status(), u"Расчёт не выполнен: Указанная марка гофрокартона отсутствует в базе!");
    EXPECT_EQ(QApplication::focusWidget(), grade);
    EXPECT_EQ(Hint(u"Edit16"_s), u"Т-23x: Т-231, Т-232, Т-233");
    SetText(u"Edit16"_s, u"x"_s);
    EXPECT_EQ(Hint(u"Edit16"_s), u"Т-21 … Т-273");
    SetText(u"Edit16"_s, u"t-232"_s);
    EXPECT_TRUE(Hint(u"Edit16"_s).isEmpty());
    Button(u"Button1"_s)->click();
    EXPECT_EQ(w.ResultList->rowCount(), 4);
}

} // namespace
