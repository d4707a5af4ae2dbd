/*
 * Checks TStressEngine::Calculate end to end through the TTestEngine fixture, which owns the
 * engine and can seed paper data. Each test sets input slots (Edit, RadioGroup, CheckBox), runs
 * Calculate, then reads the caption slots and the Last* fields it leaves behind. It covers the
 * direct task, upper pallets, a required compression that overrides the force, five-layer board,
 * the inverse task and composition mode. It also checks argument errors, which must be thrown
 * before any caption is written.
 */
#include "StressTestEngine.h"

#include "StressErrors.h"
#include "StressNumbers.h"
#include "StressPallet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CalculateTest : public ::testing::Test
{
protected:
    TTestEngine t;
    // Every test goes through this reference into the fixture's engine, so inputs and outputs live
    // on one object.
    TStressEngine &e = t.Engine;
};

TEST_F(CalculateTest, DefaultBoxDirectTask)
{
    e.Calculate();
    // 10 layers of 10 boxes on the 1200 x 1000 pallet; one pallet: 2.5 kg per box, 10 boxes
    double rows = 0;
    // The pallet height of 10 * 190 fits 10 layers of 190 mm boxes, and each layer holds 10 boxes
    // of 590 x 190, giving 100.
    EXPECT_EQ(PalletBoxCount(e.PalletL, e.PalletB, 10 * 190, 590, 190, 190, rows), 100);
    // With 10 boxes in the stack, the bottom box carries the other 9. The 1.85 and 1.15 factors
    // match the Label49 and Label53 captions checked below.
    EXPECT_NEAR(e.LastPP, 1.85 * 9.81 * 1.15 * 2.5 * 9, 1e-9);
    EXPECT_EQ(e.Label19.Caption, u"469.592");
    EXPECT_FALSE(e.statcalc);
    // Label26 shows LastECT rounded to three decimals and formatted by NumberText, so a change in
    // rounding or formatting breaks this.
    EXPECT_EQ(e.Label26.Caption, NumberText(std::nearbyint(e.LastECT * 1000) / 1000));
    EXPECT_EQ(e.Label65.Caption.right(2), u" $");
    EXPECT_FALSE(e.Label64.Caption.isEmpty());
    // The status line is built from the other captions, so it must be written after them.
    EXPECT_EQ(e.Edit37.Text, u"Марка: "_s + e.Label64.Caption + u" Базовая композиция: "_s + e.Label62.Caption
                                 + u" ЕСТ="_s + e.Label26.Caption + u" кН/м, ВСТ=469.592 Н, лаб. сжатие="_s
                                 + e.Label31.Caption + u" Н"_s);
    EXPECT_EQ(e.Label49.Caption, u"1.85");
    EXPECT_EQ(e.Label53.Caption, u"1.15");
}

TEST_F(CalculateTest, UpperPalletsAddTheirMassAndDoubleTheStack)
{
    e.Edit34.Text = u"2"_s;
    e.Calculate();
    // 20 kg over 100 boxes adds 0.2 kg; 20 boxes in the stack
    EXPECT_NEAR(e.LastPP, 1.85 * 9.81 * 1.15 * 2.7 * 19, 1e-9);
}

TEST_F(CalculateTest, RequiredCompressionReplacesTheForce)
{
    e.Edit36.Text = u"1500"_s;
    e.Calculate();
    // A nonzero Edit36 is used as the force itself, both in the caption and in bct.
    EXPECT_EQ(e.Label19.Caption, u"1500");
    EXPECT_EQ(e.bct, 1500);
}

TEST_F(CalculateTest, FiveLayerBoardHasNoCostAndRingsFromTheLowerLimit)
{
    e.RadioGroup6.ItemIndex = 1;
    e.RadioGroup3.ItemIndex = 2;
    e.RadioGroup10.ItemIndex = 1;
    e.Calculate();
    // Five-layer board has no price, so every cost caption shows a dash.
    EXPECT_EQ(e.Label65.Caption, u"-");
    EXPECT_EQ(e.Label66.Caption, u"-");
    EXPECT_EQ(e.Label67.Caption, u"-");
    EXPECT_EQ(e.Label55.Caption, u"706.35");
    EXPECT_TRUE(e.Label64.Caption.startsWith(u'П'));
}

TEST_F(CalculateTest, BoardTypeAndProfileMustAgreeBeforeAnythingChanges)
{
    e.RadioGroup6.ItemIndex = 1;
    e.RadioGroup3.ItemIndex = 0;
    e.Label19.Caption = u"old"_s;
    try {
        e.Calculate();
        FAIL();
    } catch (const EInvalidArgument &x) {
        EXPECT_EQ(x.message(), u"Ошибка: тип и профиль гофрокартона не согласованы.");
    }
    // The caption keeps its earlier text, which proves validation runs before any output is
    // written.
    EXPECT_EQ(e.Label19.Caption, u"old");
}

TEST_F(CalculateTest, InverseTaskSizesTheStackFromTheGrade)
{
    e.CheckBox8.Checked = true;
    e.Label19.Caption = u"kept"_s;
    e.Calculate();
    // kM is built from the box perimeter 2 * (590 + 190) and the value 3.0, using the exponents
    // the engine is expected to use.
    const double kM = 5.87 * std::pow(2 * (590.0 + 190), 0.4924) * std::pow(3.0, 0.5076);
    const double kL = e.LastFactors[0] * e.LastFactors[1] * e.LastFactors[2];
    EXPECT_NEAR(e.LastECT, 3.0034, 1e-12);
    // The lower and upper BCT bounds come from the grade's ECT limits, 3.0034 and 3.796423,
    // multiplied by the same kM and kL.
    EXPECT_NEAR(e.LastBCTLower, 3.0034 * kM * kL, 1e-9);
    EXPECT_NEAR(e.LastBCTUpper, 3.796423 * kM * kL, 1e-9);
    const qint32 n = e.nfrompp(-1, 0, 2.5, e.LastBox);
    EXPECT_EQ(e.Label94.Caption, QString::number(n));
    // The inverse task reports through Label94 and Edit37 and leaves the direct-task force caption
    // alone.
    EXPECT_EQ(e.Label19.Caption, u"kept");
    EXPECT_TRUE(e.Edit37.Text.contains(u" Н <= BCT < "));
    EXPECT_TRUE(e.Edit37.Text.endsWith(u"Максимальное число ящиков в штабеле: "_s + QString::number(n)));
}

TEST_F(CalculateTest, InverseTaskFailsOnAnUnknownGrade)
{
    e.CheckBox8.Checked = true;
    e.Edit16.Text = u"Т-99"_s;
    EXPECT_THROW(e.Calculate(), EInvalidArgument);
}

TEST_F(CalculateTest, CompositionModeNamesAFiveLayerGradeOnThreeLayerBoard)
{
    // Three papers get RCT values and are selected, so composition mode has a layup to rate.
    t.SetPaper(30, u"RCT", 200.0);
    t.SetPaper(79, u"RCT", 150.0);
    t.SetPaper(123, u"RCT", 150.0);
    t.SelectPapers({30, 79, 123});
    e.CheckBox3.Checked = true;
    e.Calculate();
    EXPECT_GT(e.LastRings, 0);
    EXPECT_TRUE(e.Label64.Caption.startsWith(u"П-3"));
}

TEST_F(CalculateTest, ProductCapacityIsAFloorOfTheBoxPerformance)
{
    e.Edit7.Text = u"100000"_s;
    e.Calculate();
    // The box count is never below the requested product capacity.
    EXPECT_GE(e.LastBox, 100000);
    // Two years of storage count as the table's last year: the box keeps its own capacity.
    e.Edit12.Text = u"365"_s;
    e.Calculate();
    const double year = e.LastBox;
    e.Edit12.Text = u"730"_s;
    e.Calculate();
    // 365 and 730 days give the same LastBox, so storage time past the table's last year adds
    // nothing.
    EXPECT_EQ(e.LastBox, year);
    EXPECT_GT(e.LastBox, 100000);
}

TEST_F(CalculateTest, TheSideRatioIsTheLongerSideOverTheShorter)
{
    e.Calculate();
    const double lengthWise = e.LastFactors[fiLengthWidth];
    e.Edit1.Text = u"190"_s;
    e.Edit2.Text = u"590"_s;
    e.Calculate();
    EXPECT_EQ(e.LastFactors[fiLengthWidth], lengthWise);
    // Swapping length and width must not change the factor, because the ratio always puts the
    // longer side over the shorter.
    EXPECT_EQ(e.LastFactors[fiLengthWidth], e.LBR(590.0 / 190));
}

} // namespace
