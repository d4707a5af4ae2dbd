#include "StressTestEngine.h"

#include "StressErrors.h"
#include "StressRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class StatisticsTest : public ::testing::Test
{
protected:
    // Every spread of the load inputs non-zero (the overhang gets room to vary).
    void spreadEverything()
    {
        const std::pair<TCalcValue *, const char16_t *> values[] = {
            {&e.Edit12, u"30"}, {&e.Edit26, u"3"},  {&e.Edit19, u"5"},   {&e.Edit24, u"0.3"},
            {&e.Edit22, u"1"},  {&e.Edit30, u"0.1"}, {&e.Edit27, u"0.01"}, {&e.Edit29, u"0.1"},
            {&e.Edit28, u"0.05"}, {&e.Edit25, u"1"}, {&e.Edit23, u"1"},   {&e.Edit9, u"1000"},
            {&e.Edit20, u"10"}, {&e.Edit21, u"1"},
        };
        for (const auto &[slot, text] : values)
            slot->Text = QString::fromUtf16(text);
    }

    TTestEngine t;
    TStressEngine &e = t.Engine;
};

TEST(QuantileTest, BisectsTheValueAxis)
{
    TStressEngine e;
    auto data = std::make_unique<TStatArray>();
    for (int i = 0; i < 1000; ++i)
        (*data)[i] = i;
    const double q = e.Q_alpha(*data, 1000, 0.95);
    EXPECT_LT(q, 949);
    EXPECT_GT(q, 948.99);
    (*data)[0] = 1;
    (*data)[1] = 2;
    EXPECT_EQ(e.Q_alpha(*data, 2, 0.5), 1.0078125);
    (*data)[1] = 1;
    EXPECT_EQ(e.Q_alpha(*data, 2, 0.5), 1);
    try {
        e.Q_alpha(*data, 0, 0.5);
        FAIL();
    } catch (const EInvalidArgument &x) {
        EXPECT_EQ(x.message(), u"Недопустимый размер выборки.");
    }
}

TEST(QuantileTest, EndsWhereNeighbouringValuesAreWiderThanTheTolerance)
{
    TStressEngine e;
    auto data = std::make_unique<TStatArray>();
    // clang-format off
    const struct { double a, b, alpha, low, high; } cases[] = {
        {7e13, 7e13 + 0.5, 0.5, 7e13, 7e13 + 0.5},
        {3.7e14, 9.1e14, 0.95, 3.7e14, 9.1e14},
        {-1.7e308, 1.7e308, 0.5, -1.7e308, 1.7e308}, // their sum would overflow half way
        {1e308, 1.7e308, 0.9, 1e308, 1.7e308},
    };
    // clang-format on
    for (const auto &c : cases) {
        (*data)[0] = c.a;
        (*data)[1] = c.b;
        const double q = e.Q_alpha(*data, 2, c.alpha);
        EXPECT_GE(q, c.low) << c.a << " " << c.b;
        EXPECT_LE(q, c.high) << c.a << " " << c.b;
    }
}

TEST_F(StatisticsTest, WithoutSpreadsEveryQuantileIsTheDirectValue)
{
    e.Calculate();
    const double pp = e.LastPP, ect = e.LastECT, box = e.LastBox;
    const QString grade = e.Label64.Caption;
    e.Edit32.Text = u"200"_s;
    std::vector<qint32> progress;
    e.OnProgress = [&](qint32 p) { progress.push_back(p); };
    e.Statistics(0);
    EXPECT_TRUE(e.statcalc);
    EXPECT_EQ(e.LastPP, pp);
    EXPECT_EQ(e.LastECT, ect);
    EXPECT_EQ(e.LastBox, box);
    EXPECT_EQ(e.Label64.Caption, grade);
    EXPECT_EQ(progress, (std::vector<qint32>{50, 100}));
    EXPECT_EQ(e.ProgressBar1.Position, 100);
    EXPECT_EQ(RandSeed(), 0); // nothing was drawn
}

TEST_F(StatisticsTest, ASpreadWrittenOtherThanZeroStillDraws)
{
    e.Edit32.Text = u"10"_s;
    e.Edit19.Text = u"0.0"_s;
    e.Statistics(0);
    EXPECT_NE(RandSeed(), 0);
    EXPECT_EQ(e.Label19.Caption, u"469.592");
}

TEST_F(StatisticsTest, TheSameSeedRepeatsTheSeries)
{
    spreadEverything();
    e.Statistics(12345);
    const double pp = e.LastPP, box = e.LastBox, rings = e.LastRings;
    const auto factors = e.LastFactors;
    e.Statistics(12345);
    EXPECT_EQ(e.LastPP, pp);
    EXPECT_EQ(e.LastBox, box);
    EXPECT_EQ(e.LastRings, rings);
    EXPECT_EQ(e.LastFactors, factors);
    e.Statistics(54321);
    EXPECT_NE(e.LastPP, pp);
}

TEST_F(StatisticsTest, OverallLevelWidensTheQuantile)
{
    spreadEverything();
    e.Edit31.Text = u"0.9"_s;
    e.Statistics(7);
    const double at90 = e.LastPP;
    e.Edit31.Text = u"0.95"_s;
    e.RadioGroup11.ItemIndex = 1; // 1 - 2 * (1 - 0.95) = 0.9
    e.Statistics(7);
    EXPECT_EQ(e.LastPP, at90);
}

TEST_F(StatisticsTest, TrialFailuresNameTheTrialAndWriteNoResult)
{
    e.Label19.Caption = u"old"_s;
    e.Edit18.Text = u"100"_s; // no layer fits: 100 mm over a 190 mm box
    try {
        e.Statistics(1);
        FAIL();
    } catch (const EInvalidArgument &x) {
        EXPECT_EQ(x.message(), u"Испытание 1: число слоёв вне диапазона Byte исходной модели. Выборка не заменялась.");
    }
    e.Edit18.Text = u"1950"_s;
    e.Edit30.Text = u"100"_s; // flute height drawn at or below 0 sooner or later
    try {
        e.Statistics(1);
        FAIL();
    } catch (const EInvalidArgument &x) {
        EXPECT_TRUE(x.message().startsWith(u"Испытание "));
        EXPECT_TRUE(x.message().endsWith(u": случайная выборка вызывает недопустимый корень/логарифм или деление на ноль. Скорректируйте среднее/СКО; выборка не заменялась."));
    }
    EXPECT_EQ(e.Label19.Caption, u"old");
}

TEST_F(StatisticsTest, FiveLayerBoardNeedsTheGradeByEct)
{
    e.RadioGroup6.ItemIndex = 1;
    e.RadioGroup3.ItemIndex = 2;
    e.RadioGroup10.ItemIndex = 0;
    e.Edit32.Text = u"5"_s;
    try {
        e.Statistics(1);
        FAIL();
    } catch (const EInvalidArgument &x) {
        EXPECT_EQ(x.message(), u"Для пятислойного картона выберите определение марки по ECT.");
    }
    EXPECT_EQ(e.Label65.Caption, u"-");
}

TEST_F(StatisticsTest, CompositionModeDrawsThePapers)
{
    t.SetPaper(30, u"RCT", 200.0);
    t.SetPaper(30, u"RCTvar", 20.0);
    t.SetPaper(79, u"RCT", 150.0);
    t.SetPaper(123, u"RCT", 150.0);
    t.SelectPapers({30, 79, 123});
    e.CheckBox3.Checked = true;
    e.Edit32.Text = u"1000"_s;
    e.Statistics(3);
    const double rings = e.LastRings;
    EXPECT_GT(rings, 200 * 1.38 + 300);
    EXPECT_TRUE(e.Label64.Caption.startsWith(u"П-3"));
    e.Statistics(3);
    EXPECT_EQ(e.LastRings, rings);
}

TEST_F(StatisticsTest, CompositionTrialDrawsThePapersWalkByWalk)
{
    // One trial, no spread on the load inputs: the only draws are the papers', in row order,
    // RCT before the mass, once for each of the four edge crush walks (ECT, McKee, LabComp,
    // BoxPerf) and RCT alone for the ring-crush sum.
    t.SetPaper(30, u"RCT", 200.0); // fluting, 130 g/m2, KGof 1.38
    t.SetPaper(30, u"RCTvar", 20.0);
    t.SetPaper(30, u"WUvar", 5.0);
    t.SetPaper(79, u"RCT", 150.0); // liner, 140 g/m2, KGof 1.38
    t.SetPaper(79, u"RCTvar", 10.0);
    t.SetPaper(123, u"RCT", 150.0); // liner, 130 g/m2, KGof 1.48
    t.SetPaper(123, u"WUvar", 7.0);
    t.SelectPapers({30, 79, 123});
    e.CheckBox3.Checked = true;
    e.Edit32.Text = u"1"_s;

    SetRandSeed(77);
    const auto walk = [this] {
        const double fluting = e.NormRand(200, 20) * 1.38 * 1.38;
        e.NormRand(130, 5); // the fluting's mass is drawn but not used
        const double liner1 = e.NormRand(150, 10);
        const double mass2 = e.NormRand(130, 7);
        const double rings = fluting + liner1 + 150;
        // edge crush of the board from the ring-crush sum, kN/m
        return 140 + mass2 > 415 ? 0.00833 * rings - 0.0876 : 0.00525 * rings + 0.1752;
    };
    const double ect = walk();
    const double mcKeeEct = walk();
    walk();
    walk();
    const double rings = e.NormRand(200, 20) * 1.38 * 1.38 + e.NormRand(150, 10) * 1.38 + 150 * 1.48;

    e.Statistics(77);
    EXPECT_EQ(e.LastECT, ect);
    EXPECT_NEAR(e.LastMcKee, mcKeeEct * 5.87 * std::pow(2 * (590 + 190), 0.4924) * std::pow(3, 0.5076), 1e-9);
    EXPECT_EQ(e.LastRings, rings);
}

TEST_F(StatisticsTest, AWalkStopsAtAnEmptyFieldWithTheDrawsBeforeIt)
{
    // The papers are read once per series and every walk replays them; an empty RCT of the
    // third paper stops the first walk there, after the draws of the papers before it.
    t.SetPaper(30, u"RCT", 200.0);
    t.SetPaper(30, u"RCTvar", 20.0);
    t.SetPaper(30, u"WUvar", 5.0);
    t.SetPaper(79, u"RCT", 150.0);
    t.SetPaper(79, u"RCTvar", 10.0);
    t.SetPaper(123, u"RCT", QVariant());
    t.SelectPapers({30, 79, 123});
    e.CheckBox3.Checked = true;
    e.Edit32.Text = u"5"_s;

    SetRandSeed(5);
    e.NormRand(200, 20);
    e.NormRand(130, 5);
    e.NormRand(150, 10);
    const qint32 after = RandSeed();
    try {
        e.Statistics(5);
        FAIL() << "the empty RCT was not refused";
    } catch (const EInvalidArgument &error) {
        EXPECT_EQ(error.message(), u"Для выбранного сырья не задано поле RCT."_s);
    }
    EXPECT_EQ(RandSeed(), after);
    EXPECT_EQ(e.ProgressBar1.Position, 20); // the failing trial's progress, 1 of 5
}

} // namespace
