#include "StressTestEngine.h"

#include "StressCalcFlow.h"
#include "StressErrors.h"
#include "StressGradeChoice.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressRandom.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StressGradeChoiceTest : public ::testing::Test
{
protected:
    TCalcFlowOptions options(bool series = false) const
    {
        TCalcFlowOptions o;
        o.Series = series;
        o.PalletLText = u"1200"_s;
        o.PalletBText = u"1000"_s;
        return o;
    }

    const TGradeRow &row(const TGradeComparison &c, const QString &grade) const
    {
        for (const TGradeRow &r : c.Rows)
            if (r.Grade == grade)
                return r;
        ADD_FAILURE() << grade.toStdString();
        return c.Rows.first();
    }

    // Every slot, field and result of the engine as text, to see that nothing changed.
    static QString state(const TStressEngine &e)
    {
        QStringList parts;
        for (const QString &name : TStressEngine::SlotNames()) {
            const TCalcValue &v = *e.Slot(name);
            parts << v.Text << v.Caption << QString::number(v.ItemIndex) << QString::number(v.Position)
                  << QString::number(v.Checked);
        }
        for (const double x : {e.LastPP, e.LastECT, e.LastMcKee, e.LastLab, e.LastBox, e.LastRings, e.LastBCTLower,
                               e.LastBCTUpper, e.LastCost.Box, e.LastCost.Total, e.PalletL, e.PalletB})
            parts << QString::number(x, 'g', 17);
        return parts.join(u'|');
    }

    TTestEngine t;
    TStressEngine &e = t.Engine;
};

// Each row is what the engine gives for that grade alone: the inverse task's load capacity,
// the direct calculation's required force, and the direct calculation's costs with the grade
// in Edit16. The engine and the price table's current row stay as they were.
TEST_F(StressGradeChoiceTest, RowsAreTheSingleCalculationsOfEachGrade)
{
    e.fdm->TBP_GOT.SetRecNo(3);
    const QString before = state(e);
    const TGradeComparison c = CompareGrades(e, options(), 0);
    EXPECT_EQ(state(e), before);
    EXPECT_EQ(e.fdm->TBP_GOT.RecNo(), 3);

    ASSERT_EQ(c.Rows.size(), 17);
    EXPECT_EQ(c.Rows.first().Grade, u"Т-21");
    EXPECT_EQ(c.Rows.last().Grade, u"Т-273");

    TStressEngine direct = e;
    const TCalcFlowResult flow = RunCalculationFlow(direct, options());
    ASSERT_TRUE(flow.Verdict);
    EXPECT_EQ(c.RequiredN, flow.Verdict->RequiredN);
    EXPECT_EQ(c.Edition, 1990);

    for (const QString &grade : {u"Т-21"_s, u"Т-22"_s, u"Т-242"_s, u"Т-273"_s}) {
        SCOPED_TRACE(grade.toStdString());
        const TGradeRow &r = row(c, grade);
        ASSERT_TRUE(r.Computed()) << r.Message.toStdString();

        TStressEngine inverse = e;
        inverse.CheckBox8.Checked = true;
        inverse.Edit16.Text = grade;
        inverse.Calculate();
        EXPECT_EQ(r.CapacityN, inverse.LastBox);
        ASSERT_TRUE(r.Margin);
        EXPECT_EQ(*r.Margin, r.CapacityN / c.RequiredN);
        EXPECT_EQ(r.Pass, r.CapacityN >= c.RequiredN);

        TStressEngine single = e;
        single.Edit16.Text = grade;
        single.Calculate();
        EXPECT_EQ(r.HasPrice, !CostUnavailable(single));
        EXPECT_EQ(r.Cost.Total, single.LastCost.Total);
        EXPECT_EQ(r.Cost.Box, single.LastCost.Box);
    }
    // The seed price table prices Т22 only.
    EXPECT_TRUE(row(c, u"Т-22"_s).HasPrice);
    EXPECT_GT(row(c, u"Т-22"_s).Cost.Total, row(c, u"Т-22"_s).Cost.Box);
    EXPECT_FALSE(row(c, u"Т-242"_s).HasPrice);
    EXPECT_EQ(row(c, u"Т-242"_s).Cost.Total, 0);
    EXPECT_EQ(row(c, u"Т-22"_s).BaseComposition, u"Арх. К0-125 Арх. Б0-112 Арх. К1-125");
    // Stronger grades carry more.
    for (qsizetype i = 1; i < c.Rows.size(); ++i)
        EXPECT_GT(c.Rows[i].CapacityN, c.Rows[i - 1].CapacityN) << c.Rows[i].Grade.toStdString();
}

// With margin 0 the choice is the cheapest grade that holds; a margin no grade meets names
// none and the strongest; a priced grade wins over those without a price, and without any
// price the weakest grade that holds is named.
TEST_F(StressGradeChoiceTest, ChoosesTheCheapestGradeThatHoldsWithTheMargin)
{
    e.Edit6.Text = u"1.5"_s; // Т-22 holds
    TGradeComparison c = CompareGrades(e, options(), 0);
    ASSERT_GE(c.Choice, 0);
    EXPECT_TRUE(c.ChoiceByPrice);
    EXPECT_EQ(c.Rows[c.Choice].Grade, u"Т-22");
    EXPECT_TRUE(c.Rows[c.Choice].Pass);
    EXPECT_EQ(c.Rows[c.Strongest].Grade, u"Т-273");
    EXPECT_TRUE(GradeChoiceText(c).contains(u"Т-22"_s));

    // The margin Т-22 just misses: the weakest grade above it that holds, without a price.
    const double t22 = (*row(c, u"Т-22"_s).Margin - 1) * 100;
    ChooseGrade(c, t22 + 0.1);
    ASSERT_GE(c.Choice, 0);
    EXPECT_FALSE(c.ChoiceByPrice);
    EXPECT_EQ(c.Rows[c.Choice].Grade, u"Т-231");
    EXPECT_FALSE(row(c, u"Т-22"_s).MeetsRequiredMargin);
    EXPECT_TRUE(row(c, u"Т-22"_s).Pass);

    // Under GOST 9142-2014 with a product that carries the stack no force applies: every
    // grade holds, and the cheapest is named whatever the margin.
    TCalcFlowOptions gost2014 = options();
    gost2014.GostLoadEdition = 2014;
    TStressEngine carried = e;
    carried.Edit7.Text = u"100"_s;
    const TGradeComparison free = CompareGrades(carried, gost2014, 50);
    EXPECT_FALSE(free.ForceApplies);
    EXPECT_EQ(free.Rows[free.Choice].Grade, u"Т-22");
    for (const TGradeRow &r : free.Rows)
        EXPECT_TRUE(r.Pass && r.MeetsRequiredMargin && !r.Margin) << r.Grade.toStdString();
    EXPECT_EQ(GradeForceText(free), u"Нагрузка по ГОСТ 9142-2014: Не проводится: продукция воспринимает нагрузку штабеля");

    const TGradeComparison none = CompareGrades(e, options(), 1e6);
    EXPECT_EQ(none.Choice, -1);
    EXPECT_EQ(none.Rows[none.Strongest].Grade, u"Т-273");
    const QString text = GradeChoiceText(none);
    EXPECT_TRUE(text.startsWith(u"Ни одна марка не выдерживает нагрузку с запасом не меньше 1000000 %"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Т-273"_s));
}

// Colours without a price row give every grade "no price"; five-layer board has no cost at
// all and compares its own grades by their ECT.
TEST_F(StressGradeChoiceTest, GradesWithoutPrice)
{
    e.RadioGroup8.ItemIndex = 2; // "Белый/Бурый"
    const TGradeComparison white = CompareGrades(e, options(), 0);
    for (const TGradeRow &r : white.Rows)
        EXPECT_FALSE(r.HasPrice) << r.Grade.toStdString();
    EXPECT_FALSE(white.ChoiceByPrice);
    EXPECT_EQ(GradeCostText(white.Rows.first(), 0, u"$"_s), u"Нет цены");
    EXPECT_EQ(row(white, u"Т-242"_s).BaseComposition, u"Сык. КБ-150 Арх. Б1-125 Арх. К-150");

    e.RadioGroup6.ItemIndex = 1;
    e.RadioGroup3.ItemIndex = 3;
    e.Edit4.Text = u"7"_s;
    const TGradeComparison five = CompareGrades(e, options(), 0);
    ASSERT_EQ(five.Rows.size(), 8);
    EXPECT_EQ(five.Rows[2].Grade, u"П-322");
    TStressEngine inverse = e;
    inverse.CheckBox8.Checked = true;
    inverse.Edit16.Text = u"П-322"_s;
    inverse.Calculate();
    EXPECT_EQ(five.Rows[2].CapacityN, inverse.LastBox);
    for (const TGradeRow &r : five.Rows)
        EXPECT_TRUE(r.Computed() && !r.HasPrice) << r.Grade.toStdString();
}

// A grade that cannot be calculated gets the engine's message; the others go on.
TEST_F(StressGradeChoiceTest, AFailingGradeKeepsItsMessageAndStopsNothing)
{
    const TGradeComparison c = CompareGrades(e, options(), 0, {u"Т-22"_s, u"П-322"_s, u"Т-99"_s, u"Т-273"_s});
    ASSERT_EQ(c.Rows.size(), 4);
    EXPECT_TRUE(c.Rows[0].Computed());
    EXPECT_EQ(c.Rows[1].Message, u"Указанная марка гофрокартона отсутствует в базе!");
    EXPECT_EQ(c.Rows[2].Message, u"Указанная марка гофрокартона отсутствует в базе!");
    EXPECT_TRUE(c.Rows[3].Computed());
    EXPECT_EQ(c.Rows[c.Strongest].Grade, u"Т-273");
    const QList<QStringList> table = GradeTable(c);
    EXPECT_EQ(table[2], (QStringList{u"П-322"_s, u"Указанная марка гофрокартона отсутствует в базе!"_s}));
}

// Inputs the comparison cannot serve, or that fail validation, fail it as a whole.
TEST_F(StressGradeChoiceTest, RefusesCompositionInverseAndInvalidInputs)
{
    struct TCase
    {
        const char *name;
        std::function<void(TStressEngine &)> set;
        QString message;
    };
    // clang-format off
    const TCase cases[] = {
        {"composition", [](TStressEngine &x) { x.CheckBox3.Checked = true; }, u"В режиме заданной композиции"_s},
        {"inverse",     [](TStressEngine &x) { x.CheckBox8.Checked = true; }, u"Подбор картона выполняется для прямой задачи"_s},
        {"validation",  [](TStressEngine &x) { x.Edit1.Text = u"0"_s; },      u"Длина, мм: допустимый диапазон"_s},
    };
    // clang-format on
    for (const TCase &c : cases) {
        TStressEngine x = e;
        c.set(x);
        try {
            CompareGrades(x, options(), 0);
            ADD_FAILURE() << c.name;
        } catch (const EStressError &error) {
            EXPECT_TRUE(error.message().startsWith(c.message)) << c.name << ": " << error.message().toStdString();
        }
    }
    for (const QString &text : {u"x"_s, u"-1"_s, u"inf"_s, u""_s})
        EXPECT_THROW(ReadRequiredMargin(text), EStressError) << text.toStdString();
    EXPECT_EQ(ReadRequiredMargin(u"12,5"_s), 12.5);
}

// A series for one grade draws the inputs as the usual series does and takes the box's
// strength from the grade: without spreads every trial is that grade's capacity.
TEST_F(StressGradeChoiceTest, SeriesForOneGrade)
{
    e.Edit32.Text = u"200"_s;
    SetRandSeed(7);
    const TGradeSeriesOutcome still = RunGradeSeries(e, options(true), u"Т-22"_s);
    EXPECT_EQ(still.Trials, 200);
    EXPECT_EQ(still.Seed, 7);
    const TGradeComparison c = CompareGrades(e, options(), 0);
    EXPECT_EQ(still.CapacityLowN, row(c, u"Т-22"_s).CapacityN);
    EXPECT_EQ(still.FailureShare, row(c, u"Т-22"_s).Pass ? 0.0 : 1.0);

    e.Edit6.Text = u"2"_s;
    e.Edit24.Text = u"0.6"_s; // mass spread: some trials fail
    SetRandSeed(7);
    const TGradeSeriesOutcome spread = RunGradeSeries(e, options(true), u"Т-22"_s);
    EXPECT_GT(spread.FailureShare, 0);
    EXPECT_LT(spread.FailureShare, 1);
    SetRandSeed(7);
    EXPECT_EQ(RunGradeSeries(e, options(true), u"Т-22"_s).FailureShare, spread.FailureShare);
    SetRandSeed(7);
    EXPECT_LT(RunGradeSeries(e, options(true), u"Т-273"_s).FailureShare, spread.FailureShare);
}

// The JSON members name everything; a grade without price has null costs, a failed one its error.
TEST_F(StressGradeChoiceTest, JsonMembers)
{
    TGradeComparison c = CompareGrades(e, options(), 5, {u"Т-22"_s, u"Т-242"_s, u"Т-99"_s});
    c.Rows[0].Series = TGradeSeriesOutcome{100, 3, 0.25, 0.05, 400, false};
    TJsonWriter w;
    w.beginObject();
    WriteGradeComparison(w, c);
    w.endObject();
    const QJsonObject o = QJsonDocument::fromJson(w.text()).object();
    EXPECT_EQ(o.value(u"edition").toString(), u"9142-90");
    EXPECT_EQ(o.value(u"requiredN").toDouble(), c.RequiredN);
    EXPECT_EQ(o.value(u"requiredMarginPercent").toDouble(), 5);
    const QJsonArray grades = o.value(u"grades").toArray();
    ASSERT_EQ(grades.size(), 3);
    const QJsonObject t22 = grades[0].toObject();
    EXPECT_EQ(t22.keys(), (QStringList{u"baseComposition"_s, u"boxCost"_s, u"capacityN"_s, u"deliveryCost"_s,
                                       u"grade"_s, u"margin"_s, u"meetsRequiredMargin"_s, u"noPrice"_s, u"pass"_s,
                                       u"series"_s, u"total"_s}));
    EXPECT_EQ(t22.value(u"total").toDouble(), c.Rows[0].Cost.Total);
    EXPECT_EQ(t22.value(u"series").toObject().value(u"failureShare").toDouble(), 0.25);
    EXPECT_TRUE(grades[1].toObject().value(u"total").isNull());
    EXPECT_TRUE(grades[1].toObject().value(u"noPrice").toBool());
    EXPECT_EQ(grades[2].toObject().value(u"error").toString(), u"Указанная марка гофрокартона отсутствует в базе!");
    const QJsonObject choice = o.value(u"choice").toObject();
    EXPECT_EQ(choice.value(u"grade").toString(), c.Choice >= 0 ? c.Rows[c.Choice].Grade : QString());
    EXPECT_EQ(choice.value(u"strongest").toString(), u"Т-242");
    EXPECT_EQ(choice.value(u"text").toString(), GradeChoiceText(c));
}

// Shown in another language, the table and the lines keep only grades, compositions and
// numbers in Russian letters.
TEST_F(StressGradeChoiceTest, ReportLinesInTheActiveLanguage)
{
    TGradeComparison c = CompareGrades(e, options(), 0);
    c.Rows[1].Series = TGradeSeriesOutcome{100, 3, 0.25, 0.05, 400, false};
    const QStringList russian = GradeReportLines(c);
    EXPECT_EQ(russian[0], u"Подбор картона");
    EXPECT_EQ(russian[2], u"Требуемый запас, %: 0");
    EXPECT_EQ(russian.size(), 4 + 17 + 1);
    EXPECT_EQ(russian[4], u"Т-21: 236.6 Н, не хватает 49.6 %, нет цены");
    EXPECT_EQ(russian[5], u"Т-22: 483 Н, запас 2.9 %, итого 6.29 $");
    EXPECT_EQ(russian[6], u"  Т-22: разрушение в 25 % испытаний");
    // The table form, for a layout of its own, has the columns of the page.
    const QList<QStringList> table = GradeTable(c);
    EXPECT_EQ(table[0].join(u" | "_s), u"Марка | Несущая способность ящика, Н | Запас, % | Выдерживает | Стоимость ящика | "
                                       u"Итого | Разрушение в серии, % | Базовая композиция");
    EXPECT_EQ(table[2], (QStringList{u"Т-22"_s, u"483"_s, u"2.9"_s, u"Да"_s, u"5.95 $"_s, u"6.29 $"_s, u"25"_s,
                                     u"Арх. К0-125 Арх. Б0-112 Арх. К1-125"_s}));

    SetLanguage(u"en"_s);
    const QStringList english = GradeReportLines(c);
    SetLanguage(u"ru"_s);
    static const QRegularExpression cyrillic(u"[А-Яа-яЁё]"_s);
    for (qsizetype i = 0; i < english.size(); ++i) {
        QString line = english[i];
        EXPECT_FALSE(line.remove(QRegularExpression(u"Т-\\d+"_s)).contains(cyrillic)) << english[i].toStdString();
    }
    EXPECT_EQ(english[5], u"Т-22: 483 N, margin 2.9 %, total 6.29 $");
}

} // namespace
