// The engine's slots and ApplyDefaults.
#include "StressData.h"
#include "StressDefaults.h"
#include "StressErrors.h"
#include "StressModel.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The store lives in a fresh temporary directory for each test. Members are destroyed in reverse
// order, engine first, so engine.fdm never points at a store that is already gone.
class Defaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<TStressData>(dir.filePath(QStringLiteral("data")),
                                              dir.filePath(QStringLiteral("userdata")));
        engine.fdm = store.get();
    }
    // UserLocaleDecimalComma changes the process-wide default locale, so it is reset here to keep
    // later tests on the C locale.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Changes one float field of the Status row.
    void setStatus(const char16_t *field, double value)
    {
        // Edit, change and Post is needed for the change to reach the Status row that
        // ApplyDefaults reads.
        store->Status.Edit();
        store->Status.FieldByName(field).SetAsFloat(value);
        store->Status.Post();
    }

    QTemporaryDir dir;
    std::unique_ptr<TStressData> store;
    TStressEngine engine;
};

} // namespace

TEST_F(Defaults, FromTheSeedStatusRow)
{
    ApplyDefaults(engine);
    EXPECT_EQ(engine.Edit1.Text, QStringLiteral("590"));
    EXPECT_EQ(engine.Edit2.Text, QStringLiteral("190"));
    EXPECT_EQ(engine.Edit3.Text, QStringLiteral("190"));
    EXPECT_EQ(engine.Edit4.Text, QStringLiteral("3"));
    EXPECT_EQ(engine.Edit5.Text, QStringLiteral("10"));
    // The layer count is the pallet height over the box height, truncated toward zero.
    EXPECT_EQ(engine.UpDown1.Position, 10); // 1950 / 190 = 10.26, truncated
    EXPECT_EQ(engine.RadioGroup3.ItemIndex, 0);
    EXPECT_EQ(engine.PalletL, 1200);
    EXPECT_EQ(engine.PalletB, 1000);
    EXPECT_EQ(engine.CurrencyName, QStringLiteral("$")); // A1 is 5: ValName
}

TEST_F(Defaults, AnEmptyStartUpTableIsNamedNotTheBoxLength)
{
    // With the only Status row gone, ApplyDefaults must report the empty table instead of failing
    // on its first field.
    store->Status.Delete();
    try {
        ApplyDefaults(engine);
        FAIL();
    } catch (const EDataError &e) {
        EXPECT_TRUE(e.message().contains(u"statuquo пуст"_s)) << e.message().toStdString();
    }
}

TEST_F(Defaults, EveryOtherSlot)
{
    engine.Edit33.Text = QStringLiteral("old description");
    engine.Edit37.Text = QStringLiteral("old status");
    engine.CheckBox3.Checked = true;
    ApplyDefaults(engine);
    // Index i holds the text for Edit(i + 1). Edit33 and Edit37 are expected empty, which proves
    // their old text is cleared.
    const QStringList texts = {
        u"590"_s, u"190"_s, u"190"_s, u"3"_s, u"10"_s, u"2.5"_s, u"0"_s, u"50"_s, u"0"_s, u"0"_s,
        u"0"_s, u"-1"_s, u"0.1"_s, u"6.14"_s, u"0.5"_s, u"Т22"_s, u"1000"_s, u"1950"_s, u"0"_s, u"0"_s,
        u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s,
        u"0.95"_s, u"10000"_s, QString(), u"1"_s, u"20"_s, u"0"_s, QString()};
    for (int i = 0; i < 37; ++i) {
        const QString name = QStringLiteral("Edit%1").arg(i + 1);
        EXPECT_EQ(engine.Slot(name)->Text, texts.at(i)) << name.toStdString();
    }
    EXPECT_EQ(engine.Edit16.Text.at(0).unicode(), 0x0422); // Cyrillic capital Т

    // A value of -1, as for RadioGroup9, means no item is selected.
    const int choices[11] = {2, 1, 0, 1, 0, 0, 0, 0, -1, 1, 0};
    for (int i = 0; i < 11; ++i) {
        const QString name = QStringLiteral("RadioGroup%1").arg(i + 1);
        EXPECT_EQ(engine.Slot(name)->ItemIndex, choices[i]) << name.toStdString();
    }
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("CheckBox%1").arg(i);
        // Only CheckBox9 ends up checked, so CheckBox3, which was set above, is reset.
        EXPECT_EQ(engine.Slot(name)->Checked, i == 9) << name.toStdString();
    }
    EXPECT_EQ(engine.UpDown2.Position, 50);
}

// ApplyDefaults writes only input slots. Results, factors, captions and progress stay as they
// were.
TEST_F(Defaults, NothingElseIsReset)
{
    engine.bct = 123;
    engine.WCRD = 4;
    engine.statcalc = true;
    engine.LastPP = 5;
    engine.LastFactors[3] = 0.9;
    engine.Label26.Caption = QStringLiteral("4.5");
    engine.ProgressBar1.Position = 77;
    ApplyDefaults(engine);
    EXPECT_EQ(engine.bct, 123);
    EXPECT_EQ(engine.WCRD, 4);
    EXPECT_TRUE(engine.statcalc);
    EXPECT_EQ(engine.LastPP, 5);
    EXPECT_EQ(engine.LastFactors[3], 0.9);
    EXPECT_EQ(engine.Label26.Caption, QStringLiteral("4.5"));
    EXPECT_EQ(engine.ProgressBar1.Position, 77);
}

TEST_F(Defaults, FluteProfileFromTheFluteHeight)
{
    setStatus(u"W", 3.5);
    ApplyDefaults(engine);
    EXPECT_EQ(engine.Edit4.Text, QStringLiteral("3.5"));
    EXPECT_EQ(engine.RadioGroup3.ItemIndex, 1);
    // The profile switches to 1 at exactly 3.5, so 3.49 stays at 0.
    setStatus(u"W", 3.49);
    ApplyDefaults(engine);
    EXPECT_EQ(engine.RadioGroup3.ItemIndex, 0);
}

TEST_F(Defaults, CurrencyRoundsHalvesToEven)
{
    const struct {
        double a1;
        const char16_t *name;
    } cases[] = {{1, u"руб"}, {1.5, u"USD"}, {2.5, u"USD"}, {3, u"EUR"}, {4, u"грн"},
                 {4.5, u"грн"}, {0.5, u"$"}, {5, u"$"}, {-1, u"$"}};
    for (const auto &c : cases) {
        setStatus(u"A1", c.a1);
        ApplyDefaults(engine);
        EXPECT_EQ(engine.CurrencyName, QString::fromUtf16(c.name)) << c.a1;
    }
}

TEST_F(Defaults, LayersTruncatedTowardZero)
{
    setStatus(u"HSB", 400);
    ApplyDefaults(engine);
    EXPECT_EQ(engine.UpDown1.Position, 4); // 1950 / 400 = 4.875
    EXPECT_EQ(engine.Edit5.Text, QStringLiteral("4"));
    setStatus(u"HSB", 195);
    ApplyDefaults(engine);
    // 1950 / 195 is exactly 10, so there is no truncation at the boundary.
    EXPECT_EQ(engine.UpDown1.Position, 10);
}

TEST_F(Defaults, UserLocaleDecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    setStatus(u"W", 3.5);
    setStatus(u"HSB", 162.5);
    ApplyDefaults(engine);
    // Text read from the Status row follows the default locale, so values with a fraction get a
    // decimal comma.
    EXPECT_EQ(engine.Edit4.Text, QStringLiteral("3,5"));
    EXPECT_EQ(engine.Edit3.Text, QStringLiteral("162,5"));
    EXPECT_EQ(engine.RadioGroup3.ItemIndex, 1);
    // 1950 / 162.5 is exactly 12.
    EXPECT_EQ(engine.UpDown1.Position, 12); // 1950 / 162.5 = 12
    EXPECT_EQ(engine.Edit1.Text, QStringLiteral("590"));
    EXPECT_EQ(engine.Edit6.Text, QStringLiteral("2.5")); // fixed defaults keep their text
}

TEST_F(Defaults, SlotsByNameWithoutCase)
{
    EXPECT_EQ(engine.Slot(u"edit16"), &engine.Edit16);
    EXPECT_EQ(engine.Slot(u"RADIOGROUP3"), &engine.RadioGroup3);
    // Lookup ignores case, and an unknown name gives nullptr instead of throwing.
    EXPECT_EQ(engine.Slot(u"nothing"), nullptr);
    // The total is the sum of the counts for each kind of slot, so adding or removing a slot
    // changes it.
    EXPECT_EQ(TStressEngine::SlotNames().size(), 37 + 95 + 11 + 9 + 3);
}
