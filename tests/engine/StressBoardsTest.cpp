/*
 * Table-driven checks of the grade scales. basecomp, basecomp_ect and basecomp5 map a ring-crush
 * or ECT value to a grade and a base composition, given board type (RadioGroup6) and colour
 * (RadioGroup8). ctk_from_mark, ctk_from_mark_up, ect_from_mrk and ect_from_mrk_up map a grade
 * text back to a bound, with CheckBox9 set per case. Each case runs on a fresh engine, so no state
 * carries between rows. KnownGrades and GradeSuggestion list and propose grade names by board
 * type.
 */
#include "StressBoards.h"
#include "StressErrors.h"
#include "StressModel.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Chooses which of the three value-to-grade functions a case calls.
enum TScale { byRing, byEct, fiveLayerEct };

struct GradeCase
{
    TScale scale;
    qint32 boardType;
    qint32 colour;
    double value;
    // With nullptr, both outputs must keep their seed texts, so the call must write neither.
    const char16_t *grade;       // nullptr: outputs unchanged
    const char16_t *composition; // nullptr: not checked
};

// clang-format off
const GradeCase kGrades[] = {
    {byRing, 0, 0, 299,    u"Т-22",  u"Арх. К0-125 Арх. Б0-112 Арх. К1-125"},
    {byRing, 0, 0, 298.99, u"Т-21",  u"Ктл. К-120 Арх. Б0-112 Ктл. К-120"},
    {byRing, 0, 0, 896,    u"Т-273", nullptr},
    {byRing, 0, 0, 5000,   u"Т-273", nullptr},
    {byRing, 0, 0, -5,     u"Т-21",  nullptr},
    {byRing, 0, 3, 560,    u"Т-242", u"---"},
    {byRing, 0, 4, 100,    u"Т-21",  u"---"},
    {byRing, 0, 7, 100,    u"Т-21",  u"---"},   // colour outside the table
    {byRing, 0, 7, 300,    u"Т-22",  u"старое"}, // left as it was
    {byRing, 1, 0, 687.99, u"П-31",  nullptr},
    {byRing, 1, 2, 2000,   u"П-37",  u"Сык. КБ-200 Арх. Б0-175 Сык. К-300 Арх. Б0-175 Сык. К-300"},
    {byRing, 2, 0, 500,    nullptr,  nullptr},   // no such board type
    {byEct,  0, 0, 7.2,    u"Т-273", nullptr},
    {byEct,  0, 0, 7.19,   u"Т-272", nullptr},
    {byEct,  0, 1, 2.2,    u"Т-22",  u"Свт. КБ-125 Ктл. Б-112 Свт. КБ-125"},
    {byEct,  1, 0, 16.9,   u"П-36",  nullptr},
    {byEct,  1, 0, 17,     u"П-37",  nullptr},
    {fiveLayerEct, 9, 9, 5,      u"П-31",  u"К-125 Б1-112 Кун-125 Б1-112 Кун-125"},
    {fiveLayerEct, 9, 9, 5.0001, u"П-32",  u"К1-140 Б1-112 Кун-125 Б1-112 Кун-125"},
    {fiveLayerEct, 9, 9, -3,     u"П-31",  nullptr},
    {fiveLayerEct, 9, 9, 9.5,    u"П-34",  u"КЕ-200 Б0-140 КЕ-200 Б0-175 К-200Сык"},
    {fiveLayerEct, 9, 9, 15,     u"П-37",  u""},
    {fiveLayerEct, 9, 9, 17,     nullptr,  nullptr},
};
// clang-format on

TEST(StressBoards, ValueToGrade)
{
    for (const GradeCase &c : kGrades) {
        TStressEngine engine;
        engine.RadioGroup6.ItemIndex = c.boardType;
        engine.RadioGroup8.ItemIndex = c.colour;
        // Seed texts make a call that leaves an output untouched visible; the colour-7 case at 300
        // relies on that.
        QString bk = QStringLiteral("старое");
        QString m = QStringLiteral("старая");
        if (c.scale == byRing)
            engine.basecomp(c.value, bk, m);
        else if (c.scale == byEct)
            engine.basecomp_ect(c.value, bk, m);
        else
            engine.basecomp5(c.value, bk, m);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " type " << c.boardType << " value " << c.value);
        // A case without a grade checks only that nothing was written.
        if (!c.grade) {
            EXPECT_EQ(m, QStringLiteral("старая"));
            EXPECT_EQ(bk, QStringLiteral("старое"));
            continue;
        }
        EXPECT_EQ(m, QString::fromUtf16(c.grade));
        if (c.composition) {
            EXPECT_EQ(bk, QString::fromUtf16(c.composition));
        }
    }
}

enum TLookup { ctkLow, ctkUp, ectLow, ectUp };

struct MarkCase
{
    TLookup op;
    const char16_t *mark;
    // In these cases the flag changes only the lower-bound lookups, e.g. Т22 gives 299 with it and
    // 350.5 without; the upper bounds agree either way.
    bool lowest; // CheckBox9
    double expected;
    // Expected message; the two message forms, with "!" or with the normalised grade, come from
    // different lookups.
    const char16_t *error; // nullptr: no error
};

// clang-format off
const MarkCase kMarks[] = {
    {ctkLow, u"Т22",    true,  299,     nullptr},
    {ctkLow, u"т22",    false, 350.5,   nullptr},
    {ctkUp,  u"Т22",    true,  401.99,  nullptr},
    {ctkUp,  u"t-22",   false, 401.99,  nullptr},
    {ctkLow, u"Т-273",  false, 948,     nullptr},
    {ctkUp,  u"Т-273",  true,  1000,    nullptr},
    {ctkLow, u"P-31",   true,  500,     nullptr},
    {ctkUp,  u"П-36",   true,  2000,    nullptr},
    {ctkLow, u"П-322",  true,  0,       u"Указанная марка гофрокартона отсутствует в базе!"},
    {ctkUp,  u"п 37",   true,  0,       u"Указанная марка гофрокартона отсутствует в базе: П-37"},
    {ectLow, u"Т-22",   true,  0,       u"Указанная марка гофрокартона отсутствует в базе!"},
    {ectLow, u"П 36",   true,  12,      nullptr},
    {ectLow, u"П 36",   false, 13.5,    nullptr},
    {ectUp,  u"п322",   true,  6.9999,  nullptr},
    {ectUp,  u"Т-22",   true,  0,       u"Указанная марка гофрокартона отсутствует в базе: Т-22"},
};
// clang-format on

TEST(StressBoards, GradeToValue)
{
    for (const MarkCase &c : kMarks) {
        TStressEngine engine;
        engine.CheckBox9.Checked = c.lowest;
        const QString mark = QString::fromUtf16(c.mark);
        SCOPED_TRACE(testing::Message() << "op " << c.op << " mark " << mark.toStdString());
        try {
            double v = 0;
            switch (c.op) {
            case ctkLow: v = engine.ctk_from_mark(mark); break;
            case ctkUp: v = engine.ctk_from_mark_up(mark); break;
            case ectLow: v = engine.ect_from_mrk(mark); break;
            case ectUp: v = engine.ect_from_mrk_up(mark); break;
            }
            // Reached only without a throw, so a case that expects an error fails here.
            EXPECT_FALSE(c.error);
            EXPECT_EQ(v, c.expected);
        } catch (const EInvalidArgument &e) {
            // ASSERT stops the loop at the first unexpected error; only EInvalidArgument is
            // caught, so other exception types end the test.
            ASSERT_TRUE(c.error) << e.message().toStdString();
            EXPECT_EQ(e.message(), QString::fromUtf16(c.error));
        }
    }
}

} // namespace

// The names offered for a grade the inverse task does not know.
TEST(StressBoards, GradeSuggestion)
{
    // Seventeen three-layer names; the five-layer list comes in the order shown.
    EXPECT_EQ(KnownGrades(0).size(), 17);
    EXPECT_EQ(KnownGrades(1), (QStringList{u"П-31"_s, u"П-32"_s, u"П-322"_s, u"П-33"_s, u"П-34"_s, u"П-35"_s,
                                           u"П-36"_s, u"П-37"_s}));
    // clang-format off
    const std::tuple<const char16_t *, int, const char16_t *> cases[] = {
        {u"Т23", 0, u"Т-23x: Т-231, Т-232, Т-233"},
        {u"t 24", 0, u"Т-24x: Т-241, Т-242, Т-243"},
        {u"т-22", 0, u""},                       // known in any spelling
        {u"П-32", 0, u"Т-21 … Т-273"},           // a five-layer grade on three-layer board
        {u"п 32", 1, u""},
        {u"П3", 1, u"П-31 … П-37"},              // too many alike: the range
        {u"", 0, u"Т-21 … Т-273"},
    };
    // clang-format on
    for (const auto &[typed, board, expected] : cases)
        EXPECT_EQ(GradeSuggestion(QString::fromUtf16(typed), board), QString::fromUtf16(expected))
            << QString::fromUtf16(typed).toStdString();
}
