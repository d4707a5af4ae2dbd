/*
 * Runs the calculation flow and its helpers on a test engine and checks the rows, values and
 * statuses that come out. These cover the direct and inverse tasks, the GOST 9142-2014 load and
 * its helper, rounding, cost rows, paper selection, failures, series and the filling of engine
 * slots from a parsed box request. Tests set engine fields through `e` first and then call run(),
 * which builds the options from a fixed pallet width and the changeable palletL. The flow and the
 * helper are expected to restore dataset positions and filters they touch. A separate table checks
 * the profile-to-board mapping in both directions.
 */
#include "StressTestEngine.h"

#include "StressCalcFlow.h"
#include "StressErrors.h"
#include "StressGost2014.h"
#include "StressJsonInput.h"
#include "StressRandom.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StressCalcFlowTest : public ::testing::Test
{
protected:
    // Series and edition go straight into the options; palletL is a member so a test can put an
    // unreadable length in before calling.
    TCalcFlowResult run(bool series = false, int edition = 1990)
    {
        TCalcFlowOptions o;
        o.Series = series;
        o.GostLoadEdition = edition;
        o.PalletLText = palletL;
        o.PalletBText = u"1000"_s;
        return RunCalculationFlow(e, o);
    }
    // Titles are collected in row order, so comparisons against a list check the order as well as
    // the set.
    static QStringList titles(const TCalcFlowResult &r)
    {
        QStringList l;
        for (const TResultRow &row : r.Rows)
            l << row.Title;
        return l;
    }

    // `t` must be declared before `e`, because `e` binds to the engine inside `t` during
    // construction; changes through `e` are changes to that engine.
    TTestEngine t;
    TStressEngine &e = t.Engine;
    QString palletL = u"1200"_s;
};

TEST_F(StressCalcFlowTest, DirectTaskRows)
{
    const TCalcFlowResult r = run();
    EXPECT_EQ(titles(r), (QStringList{u"Максимальная нагрузка по ГОСТ 9142-90, Н"_s, u"ECT, кН/м"_s,
                                      u"Предельное сжатие по МакКи, Н"_s, u"Лабораторное сжатие, Н"_s,
                                      u"Несущая способность ящика, Н"_s, u"Сумма колец, Н"_s, u"Марка картона"_s,
                                      u"Базовая композиция"_s, u"Стоимость ящика"_s, u"Стоимость доставки"_s,
                                      u"Итого"_s}));
    EXPECT_EQ(r.Rows[0].Value, u"469.592");
    EXPECT_EQ(r.Rows[0].Key, u"gost-load");
    // The ECT row's key is its title, unlike the GOST row's fixed key "gost-load".
    EXPECT_EQ(r.Rows[1].Key, u"ECT, кН/м");
    EXPECT_FALSE(r.Rows[6].Numeric);
    // The cost row and the status are taken from the engine's display fields after the
    // calculation.
    EXPECT_EQ(r.Rows[8].Value, e.Label65.Caption);
    EXPECT_EQ(r.Status, e.Edit37.Text);
    EXPECT_FALSE(r.HasGost2014);
    EXPECT_EQ(e.UpDown1.Position, 10);
    EXPECT_EQ(e.UpDown2.Position, 50);
}

TEST_F(StressCalcFlowTest, Gost2014RowFromTheCompanionDocument)
{
    TCalcFlowResult r = run(false, 2014);
    ASSERT_TRUE(r.HasGost2014);
    EXPECT_TRUE(r.Gost2014Applicable);
    // 2.5 kg and the packaging of the default grade, 2.77 kg; 10 boxes; K = 3, K0 = 1
    EXPECT_NEAR(r.Gost2014Force, 9.8 * 3.0 * 2.77 * 9, 1e-9);
    EXPECT_EQ(r.Rows[0].Title, u"Максимальная нагрузка по ГОСТ 9142-2014, Н");
    // 9.8 × 3.0 × 2.77 × 9 = 732.942, shown with three decimals.
    EXPECT_EQ(r.Rows[0].Value, u"732.942");
    EXPECT_EQ(r.Rows[0].Key, u"gost-load");

    // With Edit7 at 10 the load does not apply: the force is 0 and the first row carries a
    // translatable text instead of a number.
    e.Edit7.Text = u"10"_s;
    r = run(false, 2014);
    EXPECT_FALSE(r.Gost2014Applicable);
    EXPECT_EQ(r.Gost2014Force, 0);
    EXPECT_EQ(r.Rows[0].Value, u"Не проводится: продукция воспринимает нагрузку штабеля");
    EXPECT_FALSE(r.Rows[0].Numeric);
    EXPECT_TRUE(r.Rows[0].TranslateValue);
}

TEST_F(StressCalcFlowTest, Gost2014LoadLeavesTheEngineAlone)
{
    e.Edit8.Text = u"75"_s; // high humidity here, not the humid class of GOST 9142-90
    e.Calculate();
    const QString label = e.Label19.Caption;
    bool applicable = false;
    // Calls the helper directly on an engine already calculated; Label19 and LastPP must keep what
    // Calculate left.
    const double force = EngineGost2014Load(e, applicable);
    EXPECT_TRUE(applicable);
    // Compared with the default case, a factor of 1.86 appears at this Edit8 value.
    EXPECT_NEAR(force, 9.8 * 3.0 * 1.86 * 2.77 * 9, 1e-9);
    EXPECT_EQ(e.Label19.Caption, label);
    // Exact equality: LastPP is still the figure from Calculate, untouched by the helper.
    EXPECT_EQ(e.LastPP, 1.85 * 9.81 * 1.15 * 2.5 * 9);

    // No full composition: the product mass alone. A required compression of 1000 N names
    // grade Т-242, which has no composition in the colour "Облачный/Бурый".
    e.Edit8.Text = u"50"_s;
    e.Edit36.Text = u"1000"_s;
    e.RadioGroup8.ItemIndex = 3;
    // The copy is calculated only to confirm that no composition exists, without running Calculate
    // on `e` itself.
    TStressEngine copy = e;
    copy.Calculate();
    ASSERT_EQ(copy.Label62.Caption, u"---");
    // Without the 2.77 packaging mass: 9.8 × 3.0 × 2.5 × 9 = 661.5.
    EXPECT_NEAR(EngineGost2014Load(e, applicable), 9.8 * 3.0 * 2.5 * 9, 1e-9);

    // A stack of zero boxes is rejected with EInvalidArgument and this message.
    e.Edit34.Text = u"0"_s;
    try {
        EngineGost2014Load(e, applicable);
        FAIL();
    } catch (const EInvalidArgument &x) {
        EXPECT_EQ(x.message(), u"В штабеле должен быть хотя бы один ящик.");
    }
}

TEST_F(StressCalcFlowTest, Gost2014LoadPutsTheCurrentRowsBack)
{
    // Its calculation finds the price in the first row and walks the papers to their end.
    TClientDataset &prices = t.Store->TBP_GOT;
    TClientDataset &papers = t.Store->Raw;
    // Rows other than the first are chosen, so a helper that moved to the first price row or
    // walked the papers without putting them back would be caught.
    prices.SetRecNo(5);
    papers.SetRecNo(2);
    bool applicable = false;
    EngineGost2014Load(e, applicable);
    EXPECT_EQ(prices.RecNo(), 5);
    EXPECT_EQ(papers.RecNo(), 2);
    EXPECT_FALSE(papers.Eof());

    // Past the last paper: Eof before the call must still hold after it, and prices left at RecNo
    // 0 by First stay there.
    papers.Last();
    papers.Next();
    ASSERT_TRUE(papers.Eof());
    prices.First();
    EngineGost2014Load(e, applicable);
    EXPECT_TRUE(papers.Eof());
    EXPECT_EQ(prices.RecNo(), 0);
}

TEST_F(StressCalcFlowTest, InverseTaskRows)
{
    // CheckBox8 selects the inverse task; even with edition 2014 no GOST 2014 row is produced.
    e.CheckBox8.Checked = true;
    const TCalcFlowResult r = run(false, 2014);
    EXPECT_EQ(titles(r), (QStringList{u"Минимальный ВСТ, Н"_s, u"Максимальный ВСТ, Н"_s,
                                      u"Несущая способность ящика, Н"_s, u"Число ящиков в штабеле"_s}));
    EXPECT_FALSE(r.HasGost2014);
    EXPECT_EQ(r.Rows[3].Value, e.Label94.Caption);
    // The first row is the lower BCT bound rounded to an integer with qRound.
    EXPECT_EQ(r.Rows[0].Value, QString::number(qRound(e.LastBCTLower)));
}

TEST_F(StressCalcFlowTest, RowsRoundToThreeDecimalsByATimesThousand)
{
    // An overhang factor of 0: the box carries what the product carries, 0.0215 N. The row
    // takes 0.0215 × 1000 = 21.5000…04, rounded 22; the status line 0.0215 / 0.001 =
    // 21.4999…96, rounded 21.
    e.CheckBox8.Checked = true;
    e.Edit9.Text = u"7000"_s;
    e.Edit7.Text = u"0.0215"_s;
    const TCalcFlowResult r = run();
    // Exact comparison: the engine keeps 0.0215 unchanged as the box load.
    ASSERT_EQ(e.LastBox, 0.0215);
    EXPECT_EQ(r.Rows[2].Value, u"0.022");
    EXPECT_TRUE(r.Status.contains(u" 0.021 Н;"_s)) << r.Status.toStdString();
}

TEST_F(StressCalcFlowTest, CostRowWithoutATariff)
{
    e.RadioGroup8.ItemIndex = 2; // white/brown: no price
    TCalcFlowResult r = run();
    // Without a tariff the last row is titled Стоимость instead of Итого, and the explanation is
    // its value.
    EXPECT_EQ(r.Rows.last().Title, u"Стоимость");
    EXPECT_EQ(r.Rows.last().Value, u"Нет соответствующего тарифа или расчёт не предусмотрен исходным модулем");
    // Another combination of choices also ends on that row; only its title is checked here.
    e.RadioGroup8.ItemIndex = 0;
    e.RadioGroup6.ItemIndex = 1;
    e.RadioGroup3.ItemIndex = 2;
    e.RadioGroup10.ItemIndex = 1;
    r = run();
    EXPECT_EQ(r.Rows.last().Title, u"Стоимость");
}

TEST_F(StressCalcFlowTest, CompositionSeesTheSelectedPapersOnlyAndTheFilterComesBack)
{
    TClientDataset &raw = t.Store->Raw;
    // Three papers with RCT values, all selected; only these enter the composition.
    t.SetPaper(30, u"RCT", 200.0);
    t.SetPaper(79, u"RCT", 150.0);
    t.SetPaper(123, u"RCT", 150.0);
    t.SelectPapers({30, 79, 123});
    // A filter text is set but switched off; after the run both the text and the off state must be
    // as they were.
    raw.SetFilter(u"TypeRaw = 'x'"_s);
    raw.SetFiltered(false);
    e.CheckBox3.Checked = true;
    run();
    // 200 × 1.38 × 1.38 + 150 × 1.38 + 150 × 1.48 = 380.88 + 207 + 222 = 809.88.
    EXPECT_NEAR(e.LastRings, 200 * 1.38 * 1.38 + 150 * 1.38 + 150 * 1.48, 1e-9);
    EXPECT_FALSE(raw.Filtered());
    EXPECT_EQ(raw.Filter(), u"TypeRaw = 'x'");
}

TEST_F(StressCalcFlowTest, FailuresPropagateWithTheirMessage)
{
    // An unreadable pallet length fails with EConvertError and keeps the number reader's message.
    palletL = u"abc"_s;
    try {
        run();
        FAIL();
    } catch (const EConvertError &x) {
        EXPECT_EQ(x.message(), u"Введите конечное число: abc"); // the number reader's message
    }
    palletL = u"1200"_s;
    e.Edit3.Text = u"-5"_s;
    EXPECT_THROW(run(), EInvalidArgument);
    // The prefix that goes before a failure message depends only on whether a series was run.
    EXPECT_EQ(CalculationFailurePrefix(false), u"Расчёт не выполнен: ");
    EXPECT_EQ(CalculationFailurePrefix(true), u"Серия не выполнена: ");
}

TEST_F(StressCalcFlowTest, SeriesFromTheGeneratorState)
{
    e.Edit32.Text = u"100"_s;
    // The seed set before a series is reported back in the result.
    SetRandSeed(77);
    TCalcFlowResult r = run(true);
    EXPECT_EQ(r.Seed, 77);
    EXPECT_TRUE(r.StatusTranslatable);
    EXPECT_EQ(r.Status, u"Серия завершена. Показаны квантили; факторы относятся к последнему испытанию.");
    // With edition 2014 the series status names the GOST 2014 load as computed from the input
    // data.
    r = run(true, 2014);
    EXPECT_EQ(r.Status, u"Серия завершена. Нагрузка ГОСТ 2014 — по исходным данным; остальные результаты — квантили.");
}

TEST_F(StressCalcFlowTest, BoxRequestGoesIntoTheSlots)
{
    TBoxInput in;
    ParseBoxInput(u"{\"length\": 400, \"width\": 300, \"height\": 372, \"profile\": \"CE\", \"mark\": \"П-32\","
                  "\"corvane\": {\"layers\": 3, \"stackHeightMm\": 1950}}"_s,
                  in);
    // The first request has no description, so Edit33 must keep this text.
    e.Edit33.Text = u"kept"_s;
    ApplyBoxInputValues(in, e);
    EXPECT_EQ(e.Edit1.Text, u"400");
    // Profile CE gives board type 1 and flute height 7, matching the ProfileBoard table below.
    EXPECT_EQ(e.RadioGroup3.ItemIndex, 2);
    EXPECT_EQ(e.RadioGroup6.ItemIndex, 1);
    EXPECT_EQ(e.Edit4.Text, u"7");
    EXPECT_EQ(e.Edit16.Text, u"П-32");
    EXPECT_EQ(e.Edit33.Text, u"kept");
    // 1950 / 372 ≈ 5.24, giving 5 boxes.
    EXPECT_EQ(e.Edit5.Text, u"5"); // 1950 / 372, not the request's 3
    EXPECT_EQ(e.UpDown1.Position, 5);

    ParseBoxInput(u"{\"length\": 400, \"width\": 300, \"height\": 200, \"flute\": \"c\", \"description\": \"\","
                  "\"corvane\": {\"thicknessMm\": 4.5, \"layers\": 3}}"_s,
                  in);
    e.CheckBox7.Checked = true;
    ApplyBoxInputValues(in, e);
    // thicknessMm goes into Edit4 as given.
    EXPECT_EQ(e.Edit4.Text, u"4.5");
    EXPECT_EQ(e.RadioGroup6.ItemIndex, 0);
    // An empty description clears Edit33.
    EXPECT_EQ(e.Edit33.Text, u"");
    EXPECT_EQ(e.Edit5.Text, u"3"); // fixed
}

} // namespace

namespace {

// Profiles 0 and 1 map to board type 0 and profiles 2 and 3 to board type 1; the reverse mapping
// picks one profile for each board type.
TEST(ProfileBoard, ProfileGivesBoardTypeAndFluteHeight)
{
    // clang-format off
    const struct { qint32 profile; qint32 board; const char16_t *flute; } cases[] = {
        {0, 0, u"3"}, // В
        {1, 0, u"4"}, // С
        {2, 1, u"7"}, // CE
        {3, 1, u"7"}, // CB
    };
    // clang-format on
    for (const auto &c : cases) {
        const TProfileBoard board = ProfileBoard(c.profile);
        EXPECT_EQ(board.BoardType, c.board) << c.profile;
        EXPECT_EQ(board.FluteHeight, QString::fromUtf16(c.flute)) << c.profile;
    }
    EXPECT_EQ(ProfileOfBoardType(0), 0); // three-layer: В
    EXPECT_EQ(ProfileOfBoardType(1), 3); // five-layer: CB
}

} // namespace
