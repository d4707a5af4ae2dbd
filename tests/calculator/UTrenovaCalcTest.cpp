/*
 * Tests the calculator's window-free functions. TrenovaCalculate turns a TTrenovaInput into six
 * result texts in a given locale, and the tests also cover the number reader and formatter it
 * uses, the table row and column lookups, ParseClipboardBox, and the translated error and result
 * words. A parameterised suite runs each row of Cases through TrenovaCalculate and compares all
 * six labels. The other tests pin edge cases such as unreadable text, non-positive sizes and huge
 * values. Refused inputs are expected to throw ETrenovaError, and the label checks show that a
 * refusal leaves earlier label texts as they were.
 */
#include "UTrenovaCalc.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the parameterised suite: the raw input texts, the language used both to read and to
// write numbers, and the six label texts TrenovaCalculate must produce.
struct CalcCase
{
    // Becomes the generated test's name suffix, so it must be unique and use only letters, digits
    // and underscores, as gtest requires.
    const char *Name;
    TTrenovaInput Input;
    // Decides the decimal separator on both sides: "300,0" reads only under Russian, and the same
    // result shows as "617.4" under C and "617,4" under Russian.
    QLocale::Language Language;
    TTrenovaLabels Expected;
};

// Fills TTrenovaInput by brace initialisation, so the argument order (length, width, height, mass,
// stack count, board type, cutouts, product carries, humidity) must match the struct's member
// order. In Cases, board type 0 yields Т grades and 1 yields П grades.
TTrenovaInput Box(const char16_t *l, const char16_t *w, const char16_t *h, const char16_t *m, int n,
                  int type = 0, bool cut = false, bool carries = false, bool humid = false)
{
    return {QString::fromUtf16(l), QString::fromUtf16(w), QString::fromUtf16(h), QString::fromUtf16(m),
            n, type, cut, carries, humid};
}

// Brace initialisation in the order Label10, Label11, Label14, Label15, Label17, Label19, which is
// the order the comparisons read them.
TTrenovaLabels Labels(const char16_t *a, const char16_t *b, const char16_t *c, const char16_t *d,
                      const char16_t *e, const char16_t *f)
{
    return {QString::fromUtf16(a), QString::fromUtf16(b), QString::fromUtf16(c),
            QString::fromUtf16(d), QString::fromUtf16(e), QString::fromUtf16(f)};
}

// Short aliases keep each table row on one line.
constexpr auto C = QLocale::C;
constexpr auto Ru = QLocale::Russian;

// clang-format off
const CalcCase Cases[] = {
    {"defaults",            Box(u"300", u"200", u"100", u"3", 8),          C,  Labels(u"617.4", u"50.6", u"2.2", u"1.1", u"8", u"Т-24")},
    {"defaults_russian",    Box(u"300", u"200", u"100", u"3", 8),          Ru, Labels(u"617,4", u"50,6", u"2,2", u"1,1", u"8", u"Т-24")},
    {"russian_comma_input", Box(u"300,0", u"200", u"100", u"3,0", 8),      Ru, Labels(u"617,4", u"50,6", u"2,2", u"1,1", u"8", u"Т-24")},
    {"cutouts",             Box(u"300", u"200", u"100", u"5", 8, 0, true), Ru, Labels(u"205,8", u"16,9", u"2,2", u"1,1", u"8", u"Т-24")},
    {"cutouts_humid",       Box(u"300", u"200", u"100", u"5", 8, 0, true, false, true), C, Labels(u"382.8", u"31.4", u"2.2", u"1.1", u"8", u"Т-24")},
    {"product_carries",     Box(u"300", u"200", u"100", u"3", 8, 0, true, true, true),  C, Labels(u"не проводится", u"не проводится", u"не требуется", u"1.1", u"8", u"Т-24")},
    {"above_5000",          Box(u"300", u"200", u"100", u"50", 20),        C,  Labels(u"27930", u"2290.3", u"экспериментально", u"2", u"16", u"экспериментально")},
    {"one_box",             Box(u"300", u"200", u"100", u"3", 1),          C,  Labels(u"0", u"0", u"2.2", u"1.1", u"8", u"Т-24")},
    {"five_layer",          Box(u"300", u"200", u"100", u"3", 8, 1),       C,  Labels(u"617.4", u"50.6", u"2.2", u"1.1", u"8", u"П-31")},
    {"no_type_selected",    Box(u"300", u"200", u"100", u"3", 8, -1),      C,  Labels(u"617.4", u"50.6", u"2.2", u"1.1", u"8", u"П-31")},
    {"weakest_three_layer", Box(u"400", u"400", u"400", u"3", 8),          C,  Labels(u"617.4", u"50.6", u"2.2", u"0.7", u"4", u"Т-21")},
    {"five_layer_fallback", Box(u"400", u"400", u"400", u"3", 8, 1),       C,  Labels(u"617.4", u"50.6", u"2.2", u"0.7", u"4", u"П-31")},
    // 9.8 * 3 * 12 * 11 = 3880.8 N: row 14, column 5: E = 8.3; m = 12: row 2
    {"mid_table",           Box(u"300", u"200", u"100", u"12", 12),        C,  Labels(u"3880.8", u"318.2", u"8.3", u"1.3", u"10", u"Т-27")},
    // F = 20 + 0.5 + 2.67 > 20: column 15, row 14: E = 4.2; D = 450: column 10
    {"wide_box",            Box(u"600", u"1200", u"450", u"12", 12),       C,  Labels(u"3880.8", u"318.2", u"4.2", u"0.7", u"4", u"Т-23")},
    // 9.8 * 3 * 25 * 6 = 4410 N: row 16, F = 9.5: E = 9.3; D = 300: column 9; m = 25: row 5
    {"heavy_box",           Box(u"300", u"300", u"300", u"25", 7),         C,  Labels(u"4410", u"361.6", u"9.3", u"0.9", u"6", u"Т-27")},
};
// clang-format on

class CalcCases : public ::testing::TestWithParam<CalcCase>
{
};

// Runs one Cases row into a fresh TTrenovaLabels and compares each of the six outputs separately,
// so a failure names the field that differs.
TEST_P(CalcCases, GivesTheLabels)
{
    const CalcCase &c = GetParam();
    TTrenovaLabels labels;
    // The locale is passed in, so results do not depend on the process default locale.
    TrenovaCalculate(c.Input, labels, QLocale(c.Language));
    // Traced from the rows: defaults give 9.8 * 3 * 3 * (8 - 1) = 617.4, and one_box with a count
    // of 1 gives 0. With cutouts the factor is 0.6, so 9.8 * 0.6 * 5 * 7 = 205.8. Humidity
    // multiplies that by 1.86 to 382.788, shown as 382.8. above_5000 gives 9.8 * 3 * 50 * 19 =
    // 27930.
    EXPECT_EQ(labels.Label10, c.Expected.Label10);
    // Is 0 whenever the force is 0, as in one_box. When the product carries the stack, both force
    // labels show "не проводится" instead of numbers.
    EXPECT_EQ(labels.Label11, c.Expected.Label11);
    // Shows "не требуется" when the product carries the stack and "экспериментально" for the large
    // force of above_5000. Otherwise the value comes from EdgeCrushTable, as the row and column
    // traces beside mid_table, wide_box and heavy_box show.
    EXPECT_EQ(labels.Label14, c.Expected.Label14);
    EXPECT_EQ(labels.Label15, c.Expected.Label15);
    EXPECT_EQ(labels.Label17, c.Expected.Label17);
    // A board type of -1 gives the same П-31 as type 1. For the 400 mm cube, type 0 gives Т-21
    // while type 1 still gives П-31.
    EXPECT_EQ(labels.Label19, c.Expected.Label19);
}

// Names each instance after its row's Name. The lambda returns std::string because gtest wants
// one.
INSTANTIATE_TEST_SUITE_P(Trenova, CalcCases, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Labels are pre-filled with "a" to "f", and the first and last must survive, so a refusal has to
// happen before any label is written. Under Russian reading "3.0" fails for its point and "1 000"
// fails for its group separator. "inf" is refused as well.
TEST(TrenovaCalculate, UnreadableInputChangesNothing)
{
    // A text holding a tab, a line break or another control character is no number.
    for (const QString &bad : {u"abc"_s, u""_s, u"3.0"_s, u"1 000"_s, u"inf"_s, u"\t3"_s, u"\n3"_s, u"\u00013"_s,
                               u"3\r"_s, u"\u00853"_s}) {
        // Only the mass text is set and the rest keep TTrenovaInput's defaults, so the listed text
        // alone causes the refusal.
        TTrenovaInput input;
        input.Edit4 = bad;
        TTrenovaLabels labels = Labels(u"a", u"b", u"c", u"d", u"e", u"f");
        // qPrintable(bad) names the failing text in the test output.
        EXPECT_THROW(TrenovaCalculate(input, labels, QLocale(QLocale::Russian)), ETrenovaError) << qPrintable(bad);
        EXPECT_EQ(labels.Label10, u"a"_s);
        EXPECT_EQ(labels.Label19, u"f"_s);
    }
}

// Ordinary blanks and the no-break space U+00A0 around a number are trimmed, unlike the tab,
// line-break and control characters refused above.
TEST(TrenovaCalculate, BlanksAroundANumberStayAllowed)
{
    EXPECT_EQ(ReadUserNumber(u" 3 "_s, QLocale::c()), 3);
    // After the no-break space is dropped, Russian reading takes "3,5" as 3.5.
    EXPECT_EQ(ReadUserNumber(u"\u00A03,5"_s, QLocale(QLocale::Russian)), 3.5);
}

// A very large mass must not index past the tables: the lookups clamp, so Label14 becomes
// TextExperimental and Label15 shows "2" instead of the calculation failing.
TEST(TrenovaCalculate, HugeValuesStayInsideTheTables)
{
    TTrenovaInput input;
    input.Edit4 = u"1e300"_s; // an infinite force
    TTrenovaLabels labels;
    TrenovaCalculate(input, labels, QLocale::c());
    EXPECT_EQ(labels.Label14, TextExperimental);
    EXPECT_EQ(labels.Label15, u"2"_s);

    // Resetting to the defaults first keeps the mass of the previous case from carrying over.
    input = {};
    input.Edit1 = input.Edit2 = u"1e308"_s; // the box index cannot be formed
    // Here the outcome is an exception, not a clamped result.
    EXPECT_THROW(TrenovaCalculate(input, labels, QLocale::c()), ETrenovaError);
}

// Each case names its exact message. The message quotes the text as typed minus surrounding blanks
// (" -0 " shows as "-0") and in the locale's form ("-12,5"). A zero mass is refused even when the
// product carries the stack and no force would be shown. A mass of 1e308 is refused with its own
// message about the force.
TEST(TrenovaCalculate, SizesMassAndStackCountMustBePositive)
{
    // Refused before any label changes, in the window and in trenova-cli alike.
    // clang-format off
    const struct { TTrenovaInput input; QLocale::Language language; QString message; } cases[] = {
        {Box(u"-400", u"200", u"100", u"3", 8),   C,  u"Длина гофроящика должна быть больше нуля, а не -400."_s},
        {Box(u"300", u"0", u"100", u"3", 8),      C,  u"Ширина гофроящика должна быть больше нуля, а не 0."_s},
        {Box(u"300", u"200", u" -0 ", u"3", 8),   C,  u"Высота гофроящика должна быть больше нуля, а не -0."_s},
        {Box(u"300", u"200", u"100", u"-12,5", 8), Ru, u"Масса брутто упаковки должна быть больше нуля, а не -12,5."_s},
        {Box(u"300", u"200", u"100", u"0", 8, 0, false, true), C, u"Масса брутто упаковки должна быть больше нуля, а не 0."_s},
        {Box(u"300", u"200", u"100", u"3", 0),    C,  u"В штабеле должен быть хотя бы один ящик, а не 0."_s},
        {Box(u"300", u"200", u"100", u"3", -3),   C,  u"В штабеле должен быть хотя бы один ящик, а не -3."_s},
        {Box(u"300", u"200", u"100", u"1e308", 8), C, u"Усилие сжатия слишком велико для расчета: проверьте массу брутто и число ящиков в штабеле."_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The same pre-fill as above shows that a refusal touches no label.
        TTrenovaLabels labels = Labels(u"a", u"b", u"c", u"d", u"e", u"f");
        try {
            TrenovaCalculate(c.input, labels, QLocale(c.language));
            // ADD_FAILURE rather than FAIL, so the loop still checks the remaining cases.
            ADD_FAILURE() << c.message.toStdString() << ": calculated";
        } catch (const ETrenovaError &e) {
            // message() without a lookup returns the Russian text.
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(labels.Label10, u"a"_s) << c.message.toStdString();
        EXPECT_EQ(labels.Label19, u"f"_s) << c.message.toStdString();
    }
}

// Each lookup maps a value to a 1-based table index and clamps outside its range: -50 gives row 1,
// 5.99 gives column 1, 20.01 gives column 15 and 350.01 gives column 10. Indices formed by
// rounding take halves to even, so 137.5 gives 2 and 23.5 gives 4. A force of exactly 1000 is
// still row 1, while 1000.5 is row 2.
TEST(TrenovaLookups, RowsAndColumnsAtTheirEdges)
{
    // clang-format off
    EXPECT_EQ(EdgeCrushRow(1000), 1);    EXPECT_EQ(EdgeCrushRow(1000.5), 2);
    EXPECT_EQ(EdgeCrushRow(4875), 17);   EXPECT_EQ(EdgeCrushRow(5000), 17);   EXPECT_EQ(EdgeCrushRow(-50), 1);
    EXPECT_EQ(EdgeCrushColumn(20), 15);  EXPECT_EQ(EdgeCrushColumn(5.99), 1);
    EXPECT_EQ(EdgeCrushColumn(6.4), 1);  EXPECT_EQ(EdgeCrushColumn(6.5), 2);  EXPECT_EQ(EdgeCrushColumn(20.01), 15);
    EXPECT_EQ(SmallestDimensionColumn(350), 10); EXPECT_EQ(SmallestDimensionColumn(350.01), 10);
    EXPECT_EQ(SmallestDimensionColumn(125), 1);  EXPECT_EQ(SmallestDimensionColumn(137.5), 2); // 2.5 to even
    EXPECT_EQ(GrossMassRow(40), 7);  EXPECT_EQ(GrossMassRow(10), 1);  EXPECT_EQ(GrossMassRow(10.01), 2);
    EXPECT_EQ(GrossMassRow(23.5), 4); // 4.5 to even
    // clang-format on
    EXPECT_EQ(EdgeCrushTable[13][0], 13.5);
    // Grade names are written with Cyrillic letters, so a Latin "T" would not compare equal.
    EXPECT_EQ(QString::fromUtf16(GradeTable[0].Name), u"Т-21"_s); // Cyrillic Т
    EXPECT_EQ(QString::fromUtf16(GradeTable[13].Name), u"П-37"_s);
}

// RoundToTenth rounds halves to even, so 0.25 becomes 0.2. GeneralText uses the locale's decimal
// separator, adds no group separator, and prints negative zero as "0".
TEST(TrenovaNumbers, RoundHalvesToEvenAndShowTheLocaleSeparator)
{
    EXPECT_EQ(RoundToTenth(0.25), 0.2);
    EXPECT_EQ(RoundToTenth(50.6268), 50.6);
    EXPECT_EQ(GeneralText(205.8, QLocale(QLocale::Russian)), u"205,8"_s);
    EXPECT_EQ(GeneralText(27930, QLocale(QLocale::Russian)), u"27930"_s); // no group separator
    EXPECT_EQ(GeneralText(-0.0, QLocale::c()), u"0"_s);
}

// The expected outcome for one clipboard text: whether a box is found, and if so its three sizes
// in order.
struct ClipboardCase
{
    const char16_t *Text;
    bool Found;
    double L, W, H;
};

// Three numbers joined by one kind of separator are taken in order. The separator may be a Latin
// x, a Cyrillic х, ×, *, -, a comma, a tab or a semicolon with units. A comma between two digits
// is read as a decimal point. Those joined three win over other numbers in the text. One, two, or
// four loose numbers give no box. Signs and exponents are kept, as "-20" and "1.5e2" show.
TEST(ParseClipboardBox, FindsThreeSizesOrNone)
{
    // clang-format off
    const ClipboardCase cases[] = {
        {u"300 х 200 х 100",             true, 300, 200, 100},
        {u"300x200x100",                 true, 300, 200, 100},
        {u"300*200*100",                 true, 300, 200, 100},
        {u"300 × 200 × 100",             true, 300, 200, 100},
        {u"400,5 х 300 х 200",           true, 400.5, 300, 200}, // a decimal comma beside the separators
        {u"300,5х200х100",               true, 300.5, 200, 100},
        {u"250.5 x 120,25 x 80",         true, 250.5, 120.25, 80},
        {u"Коробка №2: 400x300x200 мм",  true, 400, 300, 200},   // the joined three win over other numbers
        {u"400 x 300 x 200, 5 кг",       true, 400, 300, 200},
        {u"400\t300\t200\n",             true, 400, 300, 200},   // a row of a table
        {u"400 мм; 300 мм; 200 мм",      true, 400, 300, 200},
        {u"300,200,100",                 true, 300, 200, 100},   // only commas between them
        {u"300-200-100",                 true, 300, 200, 100},
        {u"1.5e2 x 3 x 4",               true, 150, 3, 4},
        {u"-20x30x40",                   true, -20, 30, 40},
        {u"Привет, мир",                 false, 0, 0, 0},
        {u"  250.5",                     false, 0, 0, 0},         // one number is no box
        {u"300x200",                     false, 0, 0, 0},
        {u"1 2 3 4",                     false, 0, 0, 0},         // four numbers, none joined
        {u"abc",                         false, 0, 0, 0},
        {u"",                            false, 0, 0, 0},
    };
    // clang-format on
    for (const ClipboardCase &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        const auto box = ParseClipboardBox(text);
        // An ASSERT stops the test on a wrong found/not-found, so the sizes are only read from a
        // box that is present.
        ASSERT_EQ(box.has_value(), c.Found) << qPrintable(text);
        if (!box)
            continue;
        EXPECT_EQ((*box)[0], c.L) << qPrintable(text);
        EXPECT_EQ((*box)[1], c.W) << qPrintable(text);
        EXPECT_EQ((*box)[2], c.H) << qPrintable(text);
    }
}

// ETrenovaError keeps a key and its values. message() fills %1 once, so a "%2" inside a value
// stays literal. Given a lookup, it asks by key with the Russian text as fallback. An error built
// from plain text has no key, so the lookup leaves it as it is.
TEST(TrenovaMessages, FollowTheLanguageAndFillTheirValuesOnce)
{
    const ETrenovaError error(TrenovaText::NotANumber, {u"%2 abc"_s});
    EXPECT_EQ(error.message(), u"\"%2 abc\" не является правильным числом."_s); // a value's "%2" stays
    // Keys this lookup does not know fall back to the Russian default passed in.
    const TTextLookup english = [](const QString &key, const QString &russian) {
        return key == u"NotANumber"_s ? u"\"%1\" is not a valid number."_s
               : key == u"NotPerformed"_s ? u"not tested"_s
                                         : russian;
    };
    EXPECT_EQ(error.message(english), u"\"%2 abc\" is not a valid number."_s);
    EXPECT_EQ(ETrenovaError(u"без ключа"_s).message(english), u"без ключа"_s);

    // The result words are shown in the language; the state keeps them as calculated.
    TTrenovaInput input;
    // With ProductSupportsStack set, the calculation stores the Russian word TextNotPerformed in
    // the labels. ShownLabels builds a separate copy for display and leaves that state as
    // calculated.
    input.ProductSupportsStack = true;
    TTrenovaLabels labels;
    TrenovaCalculate(input, labels, QLocale::c());
    EXPECT_EQ(labels.Label10, TextNotPerformed);
    const TTrenovaLabels shown = ShownLabels(labels, english);
    EXPECT_EQ(shown.Label10, u"not tested"_s);
    // This lookup has no entry for NotRequired, so the Russian word is shown.
    EXPECT_EQ(shown.Label14, TextNotRequired); // no translation: the Russian word
    // Numeric labels pass through ShownLabels unchanged.
    EXPECT_EQ(shown.Label15, labels.Label15);
}

} // namespace
