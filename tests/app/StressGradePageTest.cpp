// The page "Подбор картона" driven as a user does: compare, sort, take a grade by a double
// click, run a series for a grade, and the report and the settings file afterwards.
#include "WindowFixture.h"

#include "StressGradeModel.h"
#include "StressGradePage.h"
#include "StressLocalization.h"
#include "StressVerdictView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

class GradePage : public WindowFixture
{
protected:
    TGradeChoicePage *Page() { return Find<TGradeChoicePage>(u"GradeChoicePage"_s); }

    // The row of the table (as sorted) that shows this grade.
    QModelIndex Shown(const QString &grade, int column = TGradeTableModel::cGrade)
    {
        QAbstractItemModel *shown = Page()->Table->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            if (shown->index(r, TGradeTableModel::cGrade).data().toString() == grade)
                return shown->index(r, column);
        ADD_FAILURE() << grade.toStdString();
        return {};
    }

    bool ReportListsGrades() { return FWindow->CalculationReport().contains(u"\r\nПодбор картона\r\n"_s); }
};

TEST_F(GradePage, ComparesTakesAGradeAndCalculates)
{
    TFStackingStrength &w = Open();
    TGradeChoicePage *page = Page();
    ASSERT_TRUE(page);
    w.PageControl1->setCurrentWidget(page);
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->currentIndex()), u"Подбор картона");
    EXPECT_EQ(page->Table->accessibleName(), u"Марки картона");
    EXPECT_FALSE(page->TakeButton->isEnabled());

    const QString grade = Edit(u"Edit16"_s)->text();
    QTest::mouseClick(Button(u"GradeCompareButton"_s), Qt::LeftButton);
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    const TGradeComparison &c = page->Model->Comparison();
    ASSERT_EQ(page->Model->rowCount(), 17);
    // Nothing of the window's inputs or results changed.
    EXPECT_EQ(Edit(u"Edit16"_s)->text(), grade);
    EXPECT_EQ(w.ResultList->rowCount(), 0);
    EXPECT_EQ(w.Status(), GradeChoiceText(c));
    EXPECT_FALSE(page->ChoiceLine->isHidden());
    EXPECT_EQ(page->ChoiceLine->text(), GradeChoiceText(c));

    // The chosen grade is selected and stands out; holds and fails in the verdict's colours.
    ASSERT_GE(c.Choice, 0);
    EXPECT_EQ(page->CurrentGrade(), c.Rows[c.Choice].Grade);
    const QModelIndex chosen = page->Model->index(c.Choice, TGradeTableModel::cGrade);
    EXPECT_TRUE(chosen.data(Qt::FontRole).value<QFont>().bold());
    for (int r = 0; r < page->Model->rowCount(); ++r) {
        const QModelIndex holds = page->Model->index(r, TGradeTableModel::cPass);
        EXPECT_EQ(holds.data(Qt::BackgroundRole).value<QBrush>().color(), VerdictBackground(c.Rows[r].Pass));
        EXPECT_EQ(holds.data().toString(), c.Rows[r].Pass ? u"Да" : u"Нет");
    }

    // Sorted by capacity, the strongest grade comes first; by total, the priced one.
    page->Table->sortByColumn(TGradeTableModel::cCapacity, Qt::DescendingOrder);
    EXPECT_EQ(page->Table->model()->index(0, 0).data().toString(), u"Т-273");
    page->Table->sortByColumn(TGradeTableModel::cTotal, Qt::AscendingOrder);
    EXPECT_EQ(page->Table->model()->index(0, 0).data().toString(), u"Т-22");

    // A double click takes the grade and calculates; the report lists the compared grades.
    const QModelIndex t242 = Shown(u"Т-242"_s);
    const QPoint at = page->Table->visualRect(t242).center();
    QTest::mouseClick(page->Table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(page->Table->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Edit(u"Edit16"_s)->text(), u"Т-242");
    EXPECT_GT(w.ResultList->rowCount(), 0);
    EXPECT_TRUE(ReportListsGrades());
    EXPECT_TRUE(w.CalculationReport().contains(u"\r\nТ-242: "_s));

    // A series for the selected grade fills its failure share.
    SetText(u"Edit32"_s, u"100"_s);
    page->Table->selectRow(Shown(u"Т-242"_s).row());
    QTest::mouseClick(Button(u"GradeSeriesButton"_s), Qt::LeftButton);
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    EXPECT_EQ(Shown(u"Т-242"_s, TGradeTableModel::cSeries).data().toString(), u"0");
    EXPECT_TRUE(Shown(u"Т-22"_s, TGradeTableModel::cSeries).data().toString().isEmpty());

    // Other inputs: the report no longer lists a comparison made for the old ones.
    SetText(u"Edit6"_s, u"3"_s);
    w.Button1Click();
    EXPECT_FALSE(ReportListsGrades());

    // The required margin is kept in the settings file.
    SetText(u"RequiredMarginEdit"_s, u"7,5"_s);
    w.close();
    EXPECT_TRUE(ReadFile(QDir(UserDir()).filePath(u"settings.ini"_s)).contains("RequiredMargin=7,5"));
    FWindow.reset();
    Open();
    EXPECT_EQ(Edit(u"RequiredMarginEdit"_s)->text(), u"7,5");
}

// The window and corvane-cli grades give the same comparison for the same settings.
TEST_F(GradePage, SameTableAsTheCommandLine)
{
    TFStackingStrength &w = Open();
    SetText(u"Edit6"_s, u"4"_s);
    SetText(u"RequiredMarginEdit"_s, u"10"_s);
    QTest::mouseClick(Button(u"GradeCompareButton"_s), Qt::LeftButton);
    const TGradeComparison c = Page()->Model->Comparison();
    w.close();
    const auto [status, out] = RunCli({u"grades"_s, u"--settings"_s, QDir(UserDir()).filePath(u"settings.ini"_s)});
    ASSERT_EQ(status, 0) << out.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    const QJsonArray grades = o.value(u"grades").toArray();
    ASSERT_EQ(grades.size(), c.Rows.size());
    for (qsizetype i = 0; i < grades.size(); ++i)
        EXPECT_EQ(grades[i].toObject().value(u"capacityN").toDouble(), c.Rows[i].CapacityN) << i;
    EXPECT_EQ(o.value(u"requiredMarginPercent").toDouble(), 10);
    EXPECT_EQ(o.value(u"choice").toObject().value(u"text").toString(), GradeChoiceText(c));
}

// A margin that is no number, and composition mode, are refused with a message; the table
// keeps what it showed.
TEST_F(GradePage, RefusalsLeaveThePageAsItWas)
{
    Open();
    SetText(u"RequiredMarginEdit"_s, u"-5"_s);
    QTest::mouseClick(Button(u"GradeCompareButton"_s), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], u"Подбор картона не выполнен: Требуемый запас, %: допустимый диапазон 0 .. 1.79769313486232E308");
    EXPECT_EQ(Page()->Model->rowCount(), 0);

    SetText(u"RequiredMarginEdit"_s, u"0"_s);
    QTest::mouseClick(Button(u"GradeCompareButton"_s), Qt::LeftButton);
    EXPECT_EQ(Page()->Model->rowCount(), 17);
    Find<QCheckBox>(u"CheckBox3"_s)->setChecked(true);
    QTest::mouseClick(Button(u"GradeCompareButton"_s), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].startsWith(u"Подбор картона не выполнен: В режиме заданной композиции"_s));
    EXPECT_EQ(Page()->Model->rowCount(), 17);
}

// In another language the page's captions, column titles and cells follow.
TEST_F(GradePage, FollowsTheLanguage)
{
    TFStackingStrength &w = Open();
    QTest::mouseClick(Button(u"GradeCompareButton"_s), Qt::LeftButton);
    w.LanguageClick(int(LanguageCodes().indexOf(u"en"_s)));
    const int tab = w.PageControl1->indexOf(Page());
    EXPECT_EQ(w.PageControl1->tabText(tab), u"Board choice");
    EXPECT_EQ(Button(u"GradeCompareButton"_s)->text(), u"Compare grades");
    EXPECT_EQ(Page()->Table->model()->headerData(0, Qt::Horizontal).toString(), u"Grade");
    EXPECT_EQ(Page()->Model->index(0, TGradeTableModel::cTotal).data().toString(), u"No price");
    EXPECT_TRUE(Page()->ChoiceLine->text().startsWith(u"The cheapest grade"_s)) << Page()->ChoiceLine->text().toStdString();
    w.LanguageClick(0);
    EXPECT_EQ(w.PageControl1->tabText(tab), u"Подбор картона");
}

} // namespace
