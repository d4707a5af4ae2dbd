/*
 * Tests the stress model of TStressEngine. Its factor tables interpolate inside and hold their end
 * values outside. It also covers the stacking load PP and its inverse nfrompp, CTK and CTK2 with
 * their inverses, flute take-up by corrugator and profile, and the compression chain ECT → McKee →
 * LabComp → BoxPerf. In load mode ECT derives from bct and the board type. In composition mode ECT
 * and CTK3 walk the selected fluting and liner rows of the Raw dataset of a TStressData in a
 * temporary directory. When statcalc is set, they draw normal values in row order from the global
 * random seed.
 */
#include "StressData.h"
#include "StressErrors.h"
#include "StressModel.h"
#include "StressRandom.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One row of the factor table: a label, the call, the expected value, and a tolerance where 0
// demands bit-exact equality.
struct CurveCase
{
    const char *name;
    std::function<double(TStressEngine &)> f;
    double expected;
    double tolerance; // 0: exact
};

// clang-format off
const CurveCase kCurves[] = {
    {"FlapGap(50.8)",   [](TStressEngine &e) { return e.FlapGap(50.8); },   0.97,     0},
    {"PalSpac(76.2)",   [](TStressEngine &e) { return e.PalSpac(76.2); },   0.94,     0},
    {"StorTime(30)",    [](TStressEngine &e) { return e.StorTime(30); },    0.6,      0},
    {"humif(50)",       [](TStressEngine &e) { return e.humif(50); },       1.0,      0},
    {"LBR(2.5)",        [](TStressEngine &e) { return e.LBR(2.5); },        0.8,      1e-15},
    {"FlapGap(25)",     [](TStressEngine &e) { return e.FlapGap(25); },     0.98405,  5e-6},
    {"StorTime(20)",    [](TStressEngine &e) { return e.StorTime(20); },    0.67995,  5e-6},
    {"humif(72.5)",     [](TStressEngine &e) { return e.humif(72.5); },     0.78316,  5e-6},
    {"LBR(1.25)",       [](TStressEngine &e) { return e.LBR(1.25); },       1.0248,   5e-5},
    {"LBR(2.45)",       [](TStressEngine &e) { return e.LBR(2.45); },       0.875,    5e-4},
    // beyond a table's end the factor stays at that end
    {"StorTime(400)",   [](TStressEngine &e) { return e.StorTime(400); },   0.5,      0},
    {"StorTime(730)",   [](TStressEngine &e) { return e.StorTime(730); },   0.5,      0},
    {"PalSpac(300)",    [](TStressEngine &e) { return e.PalSpac(300); },    0.85,     0},
    {"FlapGap(150)",    [](TStressEngine &e) { return e.FlapGap(150); },    0.95,     0},
    {"LBR(0.5)",        [](TStressEngine &e) { return e.LBR(0.5); },        1.05,     0},
    {"LBR(12)",         [](TStressEngine &e) { return e.LBR(12); },         0.8,      1e-15},
    {"FlapGap(-10)",    [](TStressEngine &e) { return e.FlapGap(-10); },    1.0,      0},
    {"PalSpac(-5)",     [](TStressEngine &e) { return e.PalSpac(-5); },     1.0,      0},
    {"StorTime(-1)",    [](TStressEngine &e) { return e.StorTime(-1); },    0.5,      0},
    {"StorTime(0)",     [](TStressEngine &e) { return e.StorTime(0); },     1.0,      0},
    {"humif(20)",       [](TStressEngine &e) { return e.humif(20); },       1.1,      0},
    {"humif(35)",       [](TStressEngine &e) { return e.humif(35); },       1.1,      0},
    {"humif(100)",      [](TStressEngine &e) { return e.humif(100); },      0.25,     0},
    {"humif(120)",      [](TStressEngine &e) { return e.humif(120); },      0.25,     0},
    {"LBR(1)",          [](TStressEngine &e) { return e.LBR(1); },          1.05,     0},
    {"overhang(0)",     [](TStressEngine &e) { return e.overhang(0); },     1.0,      0},
    {"overhang(100)",   [](TStressEngine &e) { return e.overhang(100); },   0.873,    1e-15},
    {"overhang(10000)", [](TStressEngine &e) { return e.overhang(10000); }, 0.0,      0},
    {"FF H 600x300x400", [](TStressEngine &e) { return e.FF(600, 300, 400, u'H'); }, 1.0,  0},
    {"FF H 600x300x700", [](TStressEngine &e) { return e.FF(600, 300, 700, u'H'); }, 0.9,  0},
    {"FF B 600x200x400", [](TStressEngine &e) { return e.FF(600, 200, 400, u'B'); }, 0.85, 0},
    {"FF L 600x700x400", [](TStressEngine &e) { return e.FF(600, 700, 400, u'L'); }, 1.0,  0},
    {"FF H 600x700x400", [](TStressEngine &e) { return e.FF(600, 700, 400, u'H'); }, 1.1,  0},
    {"FF L 300x300x400", [](TStressEngine &e) { return e.FF(300, 300, 400, u'L'); }, 1.05, 0},
    {"prinfact F 2",    [](TStressEngine &e) { return e.prinfact(u'F', 2); }, 1.0,  0},
    {"prinfact Q 2",    [](TStressEngine &e) { return e.prinfact(u'Q', 2); }, 0.98, 0},
    {"prinfact Q 5",    [](TStressEngine &e) { return e.prinfact(u'Q', 5); }, 0.85, 0},
    {"prinfact F 0",    [](TStressEngine &e) { return e.prinfact(u'F', 0); }, 1.1,  0},
    {"ilock(0)",        [](TStressEngine &e) { return e.ilock(0); },        1.0,  0},
    {"ilock(1)",        [](TStressEngine &e) { return e.ilock(1); },        0.85, 0},
    {"ilock(2)",        [](TStressEngine &e) { return e.ilock(2); },        0.7,  0},
    {"StorTime1(-1)",   [](TStressEngine &e) { return e.StorTime1(-1); },   1.85, 0},
    {"StorTime1(0)",    [](TStressEngine &e) { return e.StorTime1(0); },    1.6,  0},
    {"StorTime1(29)",   [](TStressEngine &e) { return e.StorTime1(29); },   1.6,  0},
    {"StorTime1(30)",   [](TStressEngine &e) { return e.StorTime1(30); },   1.65, 0},
    {"StorTime1(100)",  [](TStressEngine &e) { return e.StorTime1(100); },  1.65, 0},
    {"StorTime1(101)",  [](TStressEngine &e) { return e.StorTime1(101); },  1.85, 0},
    {"ConstrCond(0)",   [](TStressEngine &e) { return e.ConstrCond(0); },   1.15, 0},
    {"ConstrCond(1)",   [](TStressEngine &e) { return e.ConstrCond(1); },   1.45, 0},
    {"ConstrCond(2)",   [](TStressEngine &e) { return e.ConstrCond(2); },   1.5,  0},
    {"PP n=1",          [](TStressEngine &e) { return e.PP(30, 2, 12, 1); }, 0.0, 0},
    {"PP st=30 cc=1",   [](TStressEngine &e) { return e.PP(30, 1, 5, 8); },  1.65 * 9.81 * 1.45 * 5 * 7, 0},
    {"PP st=-1 n=0",    [](TStressEngine &e) { return e.PP(-1, 0, 5, 0); },  1.85 * 9.81 * 1.15 * 5 * -1, 0},
    {"CTK(0.7011)",     [](TStressEngine &e) { return e.CTK(0.7011); },     0.0,     0},
    {"CTK(6.14)",       [](TStressEngine &e) { return e.CTK(6.14); },       706.35,  0.005},
    {"CTK(0)",          [](TStressEngine &e) { return e.CTK(0); },          -91.05,  0.005},
    {"CTK2 B",          [](TStressEngine &e) { return e.CTK2(1000, 400, 100, 0.1, 0.5, 0); }, 594.88, 0.005},
    {"CTK2 C",          [](TStressEngine &e) { return e.CTK2(1000, 400, 100, 0.1, 0.5, 1); }, 546.74, 0.005},
};
// clang-format on

TEST(StressFactors, Table)
{
    // All rows share one engine, in table order.
    TStressEngine engine;
    for (const CurveCase &c : kCurves) {
        // Example row "PP st=30 cc=1": StorTime1(30) = 1.65, ConstrCond(1) = 1.45, mass 5 and n =
        // 8 give 1.65 × 9.81 × 1.45 × 5 × 7; the last factor is n − 1, so n = 1 gives 0.
        const double v = c.f(engine);
        if (c.tolerance == 0)
            EXPECT_EQ(v, c.expected) << c.name;
        else
            EXPECT_NEAR(v, c.expected, c.tolerance) << c.name;
    }
}

TEST(StressFactors, PPTakesTheRequiredCompressionWhenGiven)
{
    TStressEngine engine;
    // A non-zero bct replaces the computed load, whatever the other arguments are.
    engine.bct = 1234.5;
    EXPECT_EQ(engine.PP(-1, 2, 10, 20), 1234.5);
}

TEST(StressInverse, CTK2OtherProfilesAreNaN)
{
    TStressEngine engine;
    // Only profiles 0 and 1 have a CTK2 formula; others give NaN rather than an exception.
    EXPECT_TRUE(std::isnan(engine.CTK2(1000, 400, 100, 0.1, 0.5, 2)));
    EXPECT_TRUE(std::isnan(engine.CTK2(1000, 400, 100, 0.1, 0.5, 3)));
}

TEST(StressInverse, PpFromCtkInvertsCtk2)
{
    TStressEngine engine;
    // Feeding CTK2's result back recovers the load of 1000 for both profiles. Here 123 is the
    // second argument, and the result still comes back to 1000.
    for (quint8 p : {0, 1})
        EXPECT_NEAR(engine.pp_from_CTK(engine.CTK2(1000, 400, 100, 0.1, 0.5, p), 123, 400, 100, 0.1, 0.5, p),
                    1000, 1e-9);
}

TEST(StressInverse, BoxesFromForce)
{
    TStressEngine engine;
    // The load per box above the bottom one is 1.85 × 9.81 × 1.15 × 10 ≈ 208.71 N, and 1000 /
    // 208.71 ≈ 4.79. That fits a whole part plus one, 5 boxes; a load of 0 gives the one bottom
    // box.
    EXPECT_EQ(engine.nfrompp(-1, 0, 10, 1000), 5);
    EXPECT_EQ(engine.nfrompp(-1, 0, 10, 0), 1);
    // An exact quotient: n boxes put exactly pp on the bottom box.
    EXPECT_EQ(engine.nfrompp(30, 1, 5, engine.PP(30, 1, 5, 8)), 8);
}

struct MessageCase
{
    double m;
    double pp;
    const char16_t *message;
};

// clang-format off
const MessageCase kInverseErrors[] = {
    {0,        1000, u"Для обратной задачи масса должна быть больше нуля."},
    {-1,       1000, u"Для обратной задачи масса должна быть больше нуля."},
    {NAN,      1000, u"Для обратной задачи масса должна быть больше нуля."},
    {INFINITY, 1000, u"Для обратной задачи масса должна быть больше нуля."},
    {10,       -1,   u"Недопустимая несущая способность."},
    {10,       NAN,  u"Недопустимая несущая способность."},
    {10,  INFINITY,  u"Недопустимая несущая способность."},
    {0.000001, 1E12, u"Обратная задача: число слоёв превышает диапазон Integer."},
};
// clang-format on

TEST(StressInverse, BoxesFromForceMessages)
{
    TStressEngine engine;
    for (const MessageCase &c : kInverseErrors) {
        try {
            engine.nfrompp(-1, 0, c.m, c.pp);
            ADD_FAILURE() << "no error for m=" << c.m << " pp=" << c.pp;
        } catch (const EInvalidArgument &e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
}

struct TakeUpCase
{
    qint32 corrugator;
    const char16_t *profile;
    double takeUp; // 0: unknown combination
};

// clang-format off
const TakeUpCase kTakeUps[] = {
    {0,  u"B", 1.338}, {0, u"C", 1.43},  {0, u"E", 1.25},  {0, u"F", 0},
    {1,  u"B", 1.324}, {1, u"C", 0},     {1, u"E", 1.238}, {1, u"F", 1.196},
    {2,  u"B", 0},     {2, u"C", 1.443}, {2, u"E", 1.253}, {2, u"F", 0},
    {-1, u"",  1},     {2, u"",  1},     {-1, u"B", 0},
    {0,  u"b", 0},     {0, u"С", 0},     {0, u"BC", 0},   // lower case, Cyrillic С, two letters
};
// clang-format on

TEST(StressEdgeCrush, FluteTakeUp)
{
    // A fresh engine per case. RadioGroup9 selects the corrugator; a takeUp of 0 means an error
    // naming the profile is expected.
    for (const TakeUpCase &c : kTakeUps) {
        TStressEngine engine;
        engine.RadioGroup9.ItemIndex = c.corrugator;
        const QString profile = QString::fromUtf16(c.profile);
        SCOPED_TRACE(testing::Message() << c.corrugator << " " << profile.toStdString());
        // An empty profile gives 1 on every corrugator, even index -1. Only single upper-case
        // Latin letters found in that corrugator's table are known.
        if (c.takeUp != 0) {
            EXPECT_EQ(engine.FluteTakeUp(profile), c.takeUp);
            continue;
        }
        try {
            engine.FluteTakeUp(profile);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidArgument &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Нет исходного коэффициента оборудования для профиля ") + profile);
        }
    }
}

// An engine for a three- or five-layer board from the load, B profile, 4 mm thick.
TStressEngine loadModeEngine(qint32 boardType, qint32 profile)
{
    // Returned by value for each test. CheckBox3 off selects load mode, Edit4 supplies the
    // thickness that ECT copies into WCRD, and bct pins the load at 1000 N.
    TStressEngine engine;
    engine.Edit4.Text = QStringLiteral("4");
    engine.RadioGroup6.ItemIndex = boardType;
    engine.RadioGroup3.ItemIndex = profile;
    engine.CheckBox3.Checked = false;
    engine.bct = 1000; // P = 1000 N whatever the stack
    return engine;
}

TEST(StressEdgeCrush, LoadMode)
{
    TStressEngine b = loadModeEngine(0, 0);
    // Three-layer B board; the call also sets WCRD from Edit4.
    EXPECT_NEAR(b.ECT(0, -1, 0, 5, 8, 400, 100, 0.1), 5.2764, 1e-12);
    EXPECT_EQ(b.WCRD, 4);
    TStressEngine c = loadModeEngine(0, 1);
    EXPECT_NEAR(c.ECT(1, -1, 0, 5, 8, 400, 100, 0.1), 4.397, 1e-12);
    TStressEngine ce = loadModeEngine(1, 2);
    // Five-layer boards use 1000 / (2 × k × √1000): k is 5.4 for profile 2, 4.9 once CheckBox1 is
    // set, and 5.6 for profile 3.
    EXPECT_NEAR(ce.ECT(2, -1, 0, 5, 8, 400, 100, 0.1), 1000 / (2 * 5.4 * std::sqrt(1000.0)), 1e-12);
    EXPECT_NEAR(ce.ECT(2, -1, 0, 5, 8, 400, 100, 0.1), 2.928, 5e-4);
    ce.CheckBox1.Checked = true;
    EXPECT_NEAR(ce.ECT(2, -1, 0, 5, 8, 400, 100, 0.1), 1000 / (2 * 4.9 * std::sqrt(1000.0)), 1e-12);
    TStressEngine cb = loadModeEngine(1, 3);
    EXPECT_NEAR(cb.ECT(3, -1, 0, 5, 8, 400, 100, 0.1), 1000 / (2 * 5.6 * std::sqrt(1000.0)), 1e-12);
    // Board type -1 matches no formula, and ECT gives 0.
    TStressEngine none = loadModeEngine(-1, 0);
    EXPECT_EQ(none.ECT(0, -1, 0, 5, 8, 400, 100, 0.1), 0);
}

TEST(StressEdgeCrush, ThicknessMustBeANumber)
{
    TStressEngine engine = loadModeEngine(0, 0);
    engine.WCRD = 7;
    engine.Edit4.Text = QStringLiteral("abc");
    try {
        engine.ECT(0, -1, 0, 5, 8, 400, 100, 0.1);
        ADD_FAILURE() << "no error";
    } catch (const EStressError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Введите конечное число: abc"));
    }
    // A failed thickness read throws ReadNumber's message and leaves WCRD as it was, so WCRD is
    // assigned only after the text parses.
    EXPECT_EQ(engine.WCRD, 7);
}

TEST(StressEdgeCrush, ForceFromEct)
{
    TStressEngine engine = loadModeEngine(1, 2);
    const double ect = engine.ECT(2, -1, 0, 5, 8, 400, 100, 0.1);
    EXPECT_NEAR(engine.pp_from_ect(ect, 400, 100), 1000, 1e-9);
    engine.RadioGroup3.ItemIndex = 0;
    // Profile index 0 has no inverse, so the result is NaN.
    EXPECT_TRUE(std::isnan(engine.pp_from_ect(ect, 400, 100)));
}

TEST(StressCompression, ChainOfFactors)
{
    TStressEngine engine = loadModeEngine(0, 0);
    const double l = 600, b = 300, h = 400, wcrd = 3.5;
    const double ect = engine.ECT(0, -1, 0, 5, 8, l, b, 0.1);
    const double mckee = engine.McKee(0, -1, 0, 5, 8, l, b, 0.1, wcrd);
    // McKee is ECT × 5.87 × (2(l + b))^0.4924 × wcrd^0.5076. Exact equality ties the test to this
    // exp/log form of the powers.
    EXPECT_EQ(mckee, ect * 5.87 * std::exp(0.4924 * std::log(2 * (l + b))) * std::exp(0.5076 * std::log(wcrd)));
    EXPECT_EQ(engine.WCRD, 4); // McKee takes its own thickness argument; ECT still reads Edit4
    const double lab = engine.LabComp(0, -1, 0, 5, 8, l, b, h, 0.1, wcrd, u'H', u'Q', 3);
    // LabComp multiplies McKee by the format factor, the side-ratio factor LBR(l / b) and the
    // print factor.
    EXPECT_EQ(lab, engine.FF(l, b, h, u'H') * mckee * engine.LBR(l / b) * engine.prinfact(u'Q', 3));
    const double perf = engine.BoxPerf(0, 45, 0, 5, 8, l, b, h, 0.1, wcrd, u'H', u'Q', 3, 1, 20, 60, 5, 50, 7);
    // BoxPerf applies flap gap, humidity, storage time, pallet spacing, interlock and overhang
    // factors, then adds its last argument, 7 here.
    EXPECT_EQ(perf, lab * engine.FlapGap(20) * engine.humif(60) * engine.StorTime(45) * engine.PalSpac(5)
                        * engine.ilock(1) * engine.overhang(50) + 7);
    // Two years of storage count as one: the box keeps its own capacity beside the product's.
    EXPECT_EQ(engine.BoxPerf(0, 730, 0, 5, 8, l, b, h, 0.1, wcrd, u'H', u'Q', 3, 1, 20, 60, 5, 50, 7),
              engine.BoxPerf(0, 365, 0, 5, 8, l, b, h, 0.1, wcrd, u'H', u'Q', 3, 1, 20, 60, 5, 50, 7));
    // An overhang factor of 0 leaves only the product's own capacity.
    EXPECT_EQ(engine.BoxPerf(0, 45, 0, 5, 8, l, b, h, 0.1, wcrd, u'H', u'Q', 3, 1, 20, 60, 5, 7000, 7), 7);
    // The side ratio is the longer side over the shorter, however the box is entered.
    EXPECT_EQ(engine.LabComp(0, -1, 0, 5, 8, b, l, h, 0.1, wcrd, u'H', u'Q', 3),
              engine.FF(b, l, h, u'H') * engine.McKee(0, -1, 0, 5, 8, b, l, 0.1, wcrd) * engine.LBR(2)
                  * engine.prinfact(u'Q', 3));
}

// ---- Composition mode: the chosen papers of the catalogue ----------------------------------

struct Paper
{
    // QVariant fields allow empty values ({}); sel defaults to selected. Zero spreads mean a
    // series draws nothing for the row, and prof is read only for five-layer fluting.
    const char16_t *type;
    QVariant rct, kgof, mass, sct;
    bool sel = true;
    QVariant rctVar = 0.0, massVar = 0.0, sctVar = 0.0;
    const char16_t *prof = u"";
};

// Type texts as the catalogue rows spell them; one test shows matching ignores case.
const char16_t *const kFluting = u"бумага для гофрирования";
const char16_t *const kLiner = u"картон для плоских слоев";

class StressComposition : public testing::Test
{
protected:
    void SetUp() override
    {
        // Composition mode with a three-layer B board, thickness 3, and an emptied Raw, so only
        // rows added by a test count.
        ASSERT_TRUE(dir.isValid());
        data = std::make_unique<TStressData>(dir.filePath(QStringLiteral("data")),
                                             dir.filePath(QStringLiteral("userdata")));
        engine.fdm = data.get();
        engine.Edit4.Text = QStringLiteral("3");
        engine.CheckBox3.Checked = true;
        engine.RadioGroup6.ItemIndex = 0;
        engine.RadioGroup3.ItemIndex = 0;
        data->Raw.EmptyDataSet();
    }

    // Writes every field of a row; a null QVariant leaves the field empty, which the missing-RCT
    // test relies on.
    void add(const Paper &p)
    {
        TClientDataset &raw = data->Raw;
        raw.Append();
        raw.FieldByName(u"TypeRaw").SetAsString(QString::fromUtf16(p.type));
        raw.FieldByName(u"Sel").SetAsBoolean(p.sel);
        raw.FieldByName(u"RCT").SetValue(p.rct);
        raw.FieldByName(u"KGof").SetValue(p.kgof);
        raw.FieldByName(u"WgtUnit").SetValue(p.mass);
        raw.FieldByName(u"SCT").SetValue(p.sct);
        raw.FieldByName(u"RCTvar").SetValue(p.rctVar);
        raw.FieldByName(u"WUvar").SetValue(p.massVar);
        raw.FieldByName(u"SCTVar").SetValue(p.sctVar);
        raw.FieldByName(u"Prof").SetAsString(QString::fromUtf16(p.prof));
        raw.Post();
    }

    // The same ECT call in every composition test, 400 × 100 box.
    double ect() { return engine.ECT(0, -1, 0, 5, 8, 400, 100, 0.1); }

    QTemporaryDir dir;
    std::unique_ptr<TStressData> data;
    TStressEngine engine;
};

TEST_F(StressComposition, EmptyCompositionGivesZero)
{
    // With no rows both sums are 0, and ECT still reads the thickness into WCRD.
    EXPECT_EQ(ect(), 0);
    EXPECT_EQ(engine.CTK3(), 0);
    EXPECT_EQ(engine.WCRD, 3);
}

TEST_F(StressComposition, ThreeLayerLightAndHeavyLiners)
{
    add({kFluting, 200.0, 1.0, 130.0, {}});
    add({kLiner, 150.0, 1.0, 150.0, {}});
    add({kLiner, 150.0, 1.0, 150.0, {}});
    // Sum = 200 × 1 × 1.38 + 150 + 150 = 576, and 0.00525 × 576 + 0.1752 = 3.1992. The liner
    // masses add to 300, which is not over 415.
    EXPECT_EQ(ect(), 0.00525 * 576.0 + 0.1752);
    EXPECT_NEAR(ect(), 3.1992, 1e-12);
    EXPECT_EQ(engine.CTK3(), 576);
    // A completed walk leaves Raw at its end.
    EXPECT_TRUE(data->Raw.Eof());

    TClientDataset &raw = data->Raw;
    for (raw.First(); !raw.Eof(); raw.Next()) {
        raw.Edit();
        raw.FieldByName(u"WgtUnit").SetAsFloat(210);
        raw.Post();
    }
    // With liners at 210 each the sum 420 exceeds 415, so the heavy formula applies: 0.00833 × 576
    // − 0.0876 = 4.71048.
    EXPECT_NEAR(ect(), 4.71048, 1e-12);
}

TEST_F(StressComposition, CountsOnlySelectedFlutingAndLinerRows)
{
    engine.RadioGroup3.ItemIndex = 1; // C flute: take-up 1.43
    add({u"Бумага для гофрирования", 200.0, 1.0, 130.0, {}});
    add({kLiner, 150.0, 2.0, 150.0, {}}); // two liner layers count twice only in CTK3
    add({kLiner, 999.0, 1.0, 999.0, {}, false});
    add({u"", 999.0, 1.0, 999.0, {}});
    // The C take-up is written as 1.38 + 0.05 = 1.43. The KGof-2 liner counts once in ECT but
    // twice in CTK3, while the unselected row and the row with an empty type are skipped.
    const double s = 200.0 * 1.0 * (1.38 + 0.05 * 1) + 150.0;
    EXPECT_EQ(ect(), 0.00525 * s + 0.1752);
    EXPECT_EQ(engine.CTK3(), 200.0 * 1.0 * (1.38 + 0.05 * 1) + 150.0 * 2.0 * 1.0);
}

TEST_F(StressComposition, FiveLayerFromSct)
{
    engine.RadioGroup6.ItemIndex = 1;
    engine.RadioGroup9.ItemIndex = 0; // BHS-5 MF
    add({kLiner, {}, 1.0, {}, 2.0});
    add({kFluting, {}, 1.0, {}, 1.5, true, 0.0, 0.0, 0.0, u"C"});
    add({kLiner, {}, 1.0, {}, 2.5, false});
    add({kFluting, {}, 1.0, {}, 1.2, true, 0.0, 0.0, 0.0, u"E"});
    // Five-layer ECT is 0.5 × the sum of SCT × KGof × take-up, plus 1.6; liners take 1, and
    // flutings take their own profile's factor on corrugator 0 (C 1.43, E 1.25).
    const double s = 2.0 * 1.0 * 1 + 1.5 * 1.0 * 1.43 + 2.5 * 1.0 * 1 + 1.2 * 1.0 * 1.25;
    EXPECT_EQ(ect(), 0.5 * s + 1.6);

    engine.RadioGroup9.ItemIndex = 1; // no C flute on this corrugator
    try {
        ect();
        ADD_FAILURE() << "no error";
    } catch (const EInvalidArgument &e) {
        // The error names the profile of the fluting row, so the take-up lookup happens during the
        // walk.
        EXPECT_EQ(e.message(), QStringLiteral("Нет исходного коэффициента оборудования для профиля C"));
    }
}

TEST_F(StressComposition, SeriesDrawsInRowOrderRctBeforeMass)
{
    add({kFluting, 200.0, 1.0, 130.0, {}, true, 10.0, 5.0});
    add({kLiner, 150.0, 1.0, 150.0, {}, true, 0.0, 8.0});
    add({kLiner, 160.0, 1.0, 140.0, {}, true, 7.0, 0.0});
    engine.statcalc = true;
    SetRandSeed(777);
    // In a series only non-zero spreads draw: fluting RCT and mass, liner 1 mass, liner 3 RCT,
    // four draws in row order.
    const double got = ect();
    const qint32 after = RandSeed();

    SetRandSeed(777);
    TStressEngine draw;
    const double rct1 = draw.NormRand(200, 10);
    draw.NormRand(130, 5); // fluting mass: drawn, not used
    const double mass2 = draw.NormRand(150, 8);
    const double rct3 = draw.NormRand(160, 7);
    // The seed after the walk equals the seed after the same four draws, so no extra draw
    // happened.
    EXPECT_EQ(RandSeed(), after);
    const double s = rct1 * 1.0 * 1.38 + 150.0 + rct3;
    const double w = mass2 + 140.0;
    // The heavy branch is chosen from the drawn liner mass plus 140, not from the stored masses.
    EXPECT_EQ(got, w > 415 ? 0.00833 * s - 0.0876 : 0.00525 * s + 0.1752);
}

TEST_F(StressComposition, SeriesWithoutSpreadDrawsNothing)
{
    add({kFluting, 200.0, 1.0, 130.0, {}});
    add({kLiner, 150.0, 1.0, 150.0, {}});
    const double plain = ect();
    engine.statcalc = true;
    SetRandSeed(42);
    EXPECT_EQ(ect(), plain);
    EXPECT_EQ(engine.CTK3(), 200.0 * 1.38 + 150.0);
    // Zero spreads leave the seed untouched.
    EXPECT_EQ(RandSeed(), 42);
}

TEST_F(StressComposition, GridsResumeAfterAFailedWalk)
{
    add({kLiner, QVariant(), 1.0, 150.0, {}}); // no RCT
    EXPECT_THROW(engine.CTK3(), EStressError);
    // A walk that throws must still re-enable the dataset's controls.
    EXPECT_FALSE(data->Raw.ControlsDisabled());
}

} // namespace

namespace {

// What a walk read before does not outlive a change of the rows.
TEST_F(StressComposition, WalksSeeEditsBetweenThem)
{
    add({kFluting, 200.0, 1.0, 130.0, {}});
    add({kLiner, 150.0, 1.0, 150.0, {}});
    EXPECT_EQ(engine.CTK3(), 200.0 * 1.38 + 150.0);
    TClientDataset &raw = data->Raw;
    raw.First();
    raw.Edit();
    raw.FieldByName(u"RCT").SetAsFloat(300);
    raw.Post();
    // The edited RCT is read on the next walk, so nothing from the earlier walk is reused.
    EXPECT_EQ(engine.CTK3(), 300.0 * 1.38 + 150.0);
    EXPECT_EQ(ect(), 0.00525 * (300.0 * 1.38 + 150.0) + 0.1752);

    raw.First();
    raw.Edit();
    raw.FieldByName(u"KGof").Clear();
    raw.Post();
    try {
        engine.CTK3();
        ADD_FAILURE() << "no error";
    } catch (const EInvalidArgument &e) {
        // An empty KGof is refused, and the message names the field.
        EXPECT_EQ(e.message(), QStringLiteral("Для выбранного сырья не задано поле KGof."));
    }
    raw.First();
    raw.Edit();
    raw.FieldByName(u"KGof").SetAsFloat(2);
    raw.Post();
    // KGof 2 doubles the fluting term: 300 × 2 × 1.38 + 150.
    EXPECT_EQ(engine.CTK3(), 300.0 * 2.0 * 1.38 + 150.0);
}

// Fields in another order and of other types (a user table) read as the field handles read
// them, also after walks over the usual layout.
TEST_F(StressComposition, AnyFieldLayoutAndTypes)
{
    add({kFluting, 200.0, 1.0, 130.0, {}});
    add({kLiner, 150.0, 1.0, 150.0, {}});
    const double usual = ect();
    EXPECT_EQ(engine.CTK3(), 200.0 * 1.38 + 150.0);

    TClientDataset &raw = data->Raw;
    raw.Close();
    raw.ClearFieldDefs();
    // Field names in other case and order, with numbers and flags stored as strings.
    raw.AddFieldDef(QStringLiteral("kgof"), TFieldType::ftInteger);
    raw.AddFieldDef(QStringLiteral("WgtUnit"), TFieldType::ftWideString, 10);
    raw.AddFieldDef(QStringLiteral("RCT"), TFieldType::ftWideString, 10);
    raw.AddFieldDef(QStringLiteral("SEL"), TFieldType::ftWideString, 5);
    raw.AddFieldDef(QStringLiteral("typeraw"), TFieldType::ftWideString, 30);
    raw.CreateDataSet();
    const auto row = [&raw](int kgof, const char16_t *mass, const char16_t *rct, const char16_t *sel,
                            const char16_t *type) {
        raw.Append();
        raw.Fields(0).SetAsInteger(kgof);
        raw.Fields(1).SetAsString(QString::fromUtf16(mass));
        raw.Fields(2).SetAsString(QString::fromUtf16(rct));
        raw.Fields(3).SetAsString(QString::fromUtf16(sel));
        raw.Fields(4).SetAsString(QString::fromUtf16(type));
        raw.Post();
    };
    row(1, u"130", u"200", u"TRUE", u"БУМАГА ДЛЯ ГОФРИРОВАНИЯ");
    // A comma decimal, "true" in either case, and a type text in mixed case all read as in the
    // usual layout.
    row(2, u"150,0", u"150", u"true", u"Картон Для Плоских Слоев");
    row(1, u"999", u"999", u"false", kLiner);
    EXPECT_EQ(ect(), usual);
    EXPECT_EQ(engine.CTK3(), 200.0 * 1.38 + 150.0 * 2);

    // A field the table lacks fails only when a walk reads it: spreads are read in a series.
    engine.statcalc = true;
    // This layout has no spread fields, so only a series, which reads them, fails.
    EXPECT_THROW(engine.CTK3(), EDataError);
}

} // namespace
