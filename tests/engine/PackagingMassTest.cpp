/*
 * Tests PackagingMass, which multiplies the blank area by the sum of the layer masses in g/m² and
 * divides by 1000. The layers come from the grade's base composition, or, with CheckBox3 set, from
 * the selected rows of the raw paper catalogue. For B flute the fluting layer's mass is multiplied
 * by 1.38. The fixture wraps a TTestEngine, and failure() turns the two exception types into
 * comparable text. The catalogue test also checks that a walk restores the dataset's filter and
 * cursor, whether it succeeds or fails.
 */
#include "StressTestEngine.h"

#include "StressCost.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PackagingMassTest : public ::testing::Test
{
protected:
    // The area factor of every expected mass: the blank of a 590 × 190 × 190 box.
    double blank() { return e.BlankArea(590, 190, 190); }

    // Returns an empty string when PackagingMass succeeds. Unavailability gets a prefix so that it
    // can be told apart from an invalid-argument message.
    QString failure()
    {
        try {
            PackagingMass(e);
        } catch (const EPackagingMassUnavailable &x) {
            return u"unavailable: "_s + x.message();
        } catch (const EInvalidArgument &x) {
            return x.message();
        }
        return QString();
    }

    TTestEngine t;
    // Binds to t's engine; t is declared first, so it is constructed before this reference is set.
    TStressEngine &e = t.Engine;
};

TEST_F(PackagingMassTest, FromTheGradesBaseComposition)
{
    e.CheckBox8.Checked = true; // the composition of the typed grade Т22
    // "Арх. К0-125 Арх. Б0-112 Арх. К1-125" on B flute
    EXPECT_NEAR(PackagingMass(e), blank() * (125 + 112 * 1.38 + 125) / 1000, 1e-12);

    // Five-layer board (RadioGroup6 = 1) with profile index 2; the grade's composition must have
    // five layers.
    e.RadioGroup6.ItemIndex = 1;
    e.RadioGroup3.ItemIndex = 2;
    e.Edit16.Text = u"П-32"_s;
    QString composition, grade;
    e.basecomp5(e.ect_from_mrk(e.Edit16.Text), composition, grade);
    ASSERT_EQ(composition.split(u' ').size(), 5);
    EXPECT_GT(PackagingMass(e), 0);
}

TEST_F(PackagingMassTest, DirectTaskCalculatesForTheComposition)
{
    const double mass = PackagingMass(e);
    // The direct task also writes its result caption as a side effect.
    EXPECT_EQ(e.Label19.Caption, u"469.592");
    EXPECT_NEAR(mass, blank() * (125 + 112 * 1.38 + 140) / 1000, 1e-12); // Т-233
}

TEST_F(PackagingMassTest, IncompleteCompositionIsUnavailable)
{
    e.CheckBox8.Checked = true;
    e.Edit16.Text = u"Т-242"_s;
    e.RadioGroup8.ItemIndex = 3; // "---"
    EXPECT_EQ(failure(), u"unavailable: Масса тары не определена: требуется полный состав гофрокартона.");
}

TEST_F(PackagingMassTest, FromTheSelectedPapers)
{
    TClientDataset &raw = t.Store->Raw;
    t.SelectPapers({30, 79, 123});
    raw.SetFiltered(false);
    raw.First();
    raw.Next();
    // The cursor is on the second row; the walk must leave it there and keep the filter off.
    const TBookmark second = raw.GetBookmark();
    e.CheckBox3.Checked = true;
    // fluting 130 g/m2 with take-up, liners 140 and 130 g/m2, each times its KGof
    EXPECT_NEAR(PackagingMass(e), blank() * (1.38 * 130 * 1.38 + 1.38 * 140 + 1.48 * 130) / 1000, 1e-12);
    EXPECT_FALSE(raw.Filtered());
    EXPECT_EQ(raw.GetBookmark(), second);

    // A zero mass of a selected row is refused, and the filter that was switched on stays on
    // afterwards.
    t.SetPaper(79, u"WgtUnit", 0.0);
    raw.SetFiltered(true);
    EXPECT_EQ(failure(), u"Для массы тары задайте массу 1 м² и количество слоёв сырья.");
    EXPECT_TRUE(raw.Filtered());
    t.SetPaper(79, u"TypeRaw", u""_s);
    EXPECT_EQ(failure(), u"Для массы тары укажите тип каждого выбранного слоя.");

    // Deselecting the row leaves an incomplete composition, which is reported as unavailable, not
    // as invalid input.
    t.SetPaper(79, u"Sel", false);
    t.SetPaper(79, u"TypeRaw", u"картон для плоских слоев"_s);
    EXPECT_EQ(failure(), u"unavailable: Масса тары не определена: требуется полный состав гофрокартона.");
}

} // namespace
