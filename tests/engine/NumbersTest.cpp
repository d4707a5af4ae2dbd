// Number and grade text.
#include "StressErrors.h"
#include "StressNumbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Seeds the output with "unchanged" so a test can tell whether NormalizeGrade wrote to it at all;
// the helper returns whatever NormalizeGrade left there, including an empty string.
QString grade(const QString &text)
{
    QString result = QStringLiteral("unchanged");
    NormalizeGrade(text, result);
    return result;
}

// Passes only if ReadNumber throws EConvertError whose message is the fixed prompt followed by the
// text exactly as passed, untrimmed, so " 1 000 " keeps its blanks; any other exception type
// escapes and fails the test.
void expectConvertError(const QString &text)
{
    try {
        ReadNumber(text);
        // Reached only when ReadNumber returned a value instead of throwing.
        ADD_FAILURE() << "no error for \"" << text.toStdString() << '"';
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Введите конечное число: ") + text);
    }
}

} // namespace

// Accepts a point or a comma as the decimal separator, blanks, tabs and line ends around the
// number, an exponent marker in either case, a leading sign, and digits missing on one side of the
// point.
TEST(ReadNumber, PointOrCommaWithBlanks)
{
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("2,5")), 2.5);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("  2.5 ")), 2.5);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("\t2,5\r\n")), 2.5);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("1e3")), 1000);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("-1.5E-2")), -0.015);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("+7")), 7);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral(".5")), 0.5);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("5.")), 5);
    // Exact equality: the 17-digit decimal of DBL_MAX must read back as DBL_MAX itself, not round
    // up to infinity.
    EXPECT_EQ(ReadNumber(QStringLiteral("1.7976931348623157e308")), DBL_MAX);
    EXPECT_EQ(ReadNumber(QStringLiteral("1e-400")), 0.0); // underflow is a finite zero
    EXPECT_EQ(ReadNumber(QStringLiteral("4.9e-324")), 4.9e-324); // smallest subnormal
}

// The first case is 1e-201 written out (200 zeros after the point, then 1) and scaled by e205,
// giving 1e4. The last is 1e400 written in full, which is refused just as "1e400" is.
TEST(ReadNumber, LongTexts)
{
    // However many digits are typed, the syntax alone decides.
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("0.") + QString(200, u'0') + QStringLiteral("1e205")), 1e4);
    EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("1") + QString(150, u'0')), 1e150);
    EXPECT_DOUBLE_EQ(ReadNumber(QString(130, u' ') + QStringLiteral("2,5")), 2.5);
    expectConvertError(QStringLiteral("1") + QString(400, u'0'));
}

// Refused: empty or blank-only text, letters, two separators, the words NaN and INF, overflow to
// infinity, an inner blank, a hex prefix, an exponent without digits, and digits of another
// script.
TEST(ReadNumber, FailsWithTheTextAsGiven)
{
    expectConvertError(QString());
    expectConvertError(QStringLiteral("   "));
    expectConvertError(QStringLiteral("abc"));
    expectConvertError(QStringLiteral("1,5,2"));
    expectConvertError(QStringLiteral("NaN"));
    expectConvertError(QStringLiteral("INF"));
    expectConvertError(QStringLiteral("1e400"));
    expectConvertError(QStringLiteral(" 1 000 "));
    expectConvertError(QStringLiteral("0x10"));
    expectConvertError(QStringLiteral("1e"));
    expectConvertError(QStringLiteral("١٢")); // digits of another script
}

// Plain notation keeps at most 15 significant digits, drops trailing zeros and a bare point, and
// prints negative zero as "0". For example, 0.1 + 0.2 is 0.30000000000000004, and rounding to 15
// digits leaves 0.3. In 10.26315789473684 the sixteenth digit 4 is dropped.
TEST(NumberText, PlainNotation)
{
    EXPECT_EQ(NumberText(3), QStringLiteral("3"));
    EXPECT_EQ(NumberText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(NumberText(100), QStringLiteral("100"));
    EXPECT_EQ(NumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(NumberText(1234.5678), QStringLiteral("1234.5678"));
    EXPECT_EQ(NumberText(-0.25), QStringLiteral("-0.25"));
    EXPECT_EQ(NumberText(0), QStringLiteral("0"));
    EXPECT_EQ(NumberText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(NumberText(0.00001), QStringLiteral("0.00001"));
    EXPECT_EQ(NumberText(1.0 / 3), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(NumberText(2.0 / 3), QStringLiteral("0.666666666666667"));
    EXPECT_EQ(NumberText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(NumberText(999999999999999.0), QStringLiteral("999999999999999"));
    EXPECT_EQ(NumberText(10.26315789473684), QStringLiteral("10.2631578947368"));
}

// These cases cross into E notation at 1e15 and below 1e-5 (0.00001 stays plain, 0.000001 does
// not). The mantissa has up to 15 significant digits, the E is upper case, and the exponent has no
// plus sign.
TEST(NumberText, ScientificNotation)
{
    EXPECT_EQ(NumberText(0.000001), QStringLiteral("1E-6"));
    EXPECT_EQ(NumberText(0.0000012345), QStringLiteral("1.2345E-6"));
    EXPECT_EQ(NumberText(DBL_MAX), QStringLiteral("1.79769313486232E308"));
    EXPECT_EQ(NumberText(-DBL_MAX), QStringLiteral("-1.79769313486232E308"));
    EXPECT_EQ(NumberText(1e15), QStringLiteral("1E15"));
    // 1234567890123456 cut to 15 digits is 123456789012345, followed by a 6, so the last digit
    // rounds up to 6.
    EXPECT_EQ(NumberText(1234567890123456.0), QStringLiteral("1.23456789012346E15"));
    // Rounding to 15 digits can carry into a sixteenth integer digit.
    EXPECT_EQ(NumberText(999999999999999.9), QStringLiteral("1E15"));
    // DBL_MIN is 2.2250738585072014E-308; at 15 digits that is 2.22507385850720, and the trailing
    // zero is dropped.
    EXPECT_EQ(NumberText(DBL_MIN), QStringLiteral("2.2250738585072E-308"));
    // An exact half in the sixteenth digit goes to the even neighbour.
    EXPECT_EQ(NumberText(1234567890123455.0), QStringLiteral("1.23456789012346E15"));
    // Here the dropped digit is exactly 5 and the kept digit 4 is even, so it stays, while ...455
    // above goes up to 6.
    EXPECT_EQ(NumberText(1234567890123445.0), QStringLiteral("1.23456789012344E15"));
    // A value no double holds is rounded from its own extended digits.
    EXPECT_EQ(NumberText(1.0L + 0x1p-60L), QStringLiteral("1"));
    EXPECT_EQ(NumberText(-1e-4000L), QStringLiteral("-1E-4000"));
}

// The upper-case texts NAN, INF and -INF are among those ReadNumber refuses, so non-finite values
// do not round-trip.
TEST(NumberText, NotFinite)
{
    EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(NumberText(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
    EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

// Fifteen digits are enough for these values; EXPECT_DOUBLE_EQ still allows a difference of a few
// ULPs.
TEST(NumberText, RoundTripsThroughReadNumber)
{
    for (double v : {0.95, 6.14, 1950.0, 3.5, 1e-7, 12345.678}) {
        EXPECT_DOUBLE_EQ(ReadNumber(NumberText(v)), v);
    }
}

// A leading Т/т or Latin T/t becomes Cyrillic Т, and П/п or Latin P/p becomes П. Nothing, a blank
// or a dash between letter and digits becomes one hyphen, and outer blanks are trimmed.
TEST(NormalizeGrade, CanonicalForms)
{
    EXPECT_EQ(grade(QStringLiteral("т22")), QStringLiteral("Т-22"));
    EXPECT_EQ(grade(QStringLiteral("  t-22  ")), QStringLiteral("Т-22"));
    EXPECT_EQ(grade(QStringLiteral("Т 22")), QStringLiteral("Т-22"));
    EXPECT_EQ(grade(QStringLiteral("Т22")), QStringLiteral("Т-22"));
    EXPECT_EQ(grade(QStringLiteral("T22")), QStringLiteral("Т-22"));
    EXPECT_EQ(grade(QStringLiteral("п322")), QStringLiteral("П-322"));
    EXPECT_EQ(grade(QStringLiteral("p-32")), QStringLiteral("П-32"));
    EXPECT_EQ(grade(QStringLiteral("P32")), QStringLiteral("П-32"));
}

// The list holds hyphen-minus, no-break space, hyphen, non-breaking hyphen, en dash, em dash,
// minus sign, tab and space.
TEST(NormalizeGrade, EveryDashAndSpace)
{
    for (char16_t dash : {u'-', char16_t(0x00A0), char16_t(0x2010), char16_t(0x2011), char16_t(0x2013),
                          char16_t(0x2014), char16_t(0x2212), u'\t', u' '}) {
        const QString text = QStringLiteral("Т") + QChar(dash) + QStringLiteral("23");
        EXPECT_EQ(grade(text), QStringLiteral("Т-23")) << int(dash);
    }
    // A mixed run of separators collapses to one hyphen, and a blank between the digits themselves
    // is dropped as well.
    EXPECT_EQ(grade(QStringLiteral("Т -\u00A0\u2013 2 4")), QStringLiteral("Т-24"));
}

// Found by fuzzing: a DEL or C1 control inside a grade was kept, but trimmed once it stood at
// an end, so normalising the result gave another text.
TEST(NormalizeGrade, ControlCharactersInsideAreDroppedAndTheResultIsStable)
{
    EXPECT_EQ(grade(QStringLiteral("Т\u007F22")), QStringLiteral("Т-22"));
    EXPECT_EQ(grade(QStringLiteral("т\u008522")), QStringLiteral("Т-22"));
    for (const QString &text : {QStringLiteral("-\u007F\u0000.\u0000\t\\\u007F"), QStringLiteral("a\u009Fb"),
                                QStringLiteral("\u00A0\u0085Т-2\u007F2")}) {
        // Normalising the output again must give the same text back.
        const QString once = grade(text);
        EXPECT_EQ(grade(once), once);
    }
}

// When the text is not a grade letter followed by digits, separators are still removed and Latin
// letters upper-cased. Cyrillic letters other than the leading Т/П keep their case, and blank
// input gives an empty string.
TEST(NormalizeGrade, OtherTextsUnchangedAfterStepThree)
{
    EXPECT_EQ(grade(QStringLiteral("Т-22А")), QStringLiteral("Т22А"));
    EXPECT_EQ(grade(QStringLiteral("22")), QStringLiteral("22"));
    EXPECT_EQ(grade(QStringLiteral("Т")), QStringLiteral("Т"));
    EXPECT_EQ(grade(QStringLiteral("t")), QStringLiteral("Т"));
    EXPECT_EQ(grade(QString()), QString());
    EXPECT_EQ(grade(QStringLiteral("  ")), QString());
    EXPECT_EQ(grade(QStringLiteral("abc")), QStringLiteral("ABC"));
    EXPECT_EQ(grade(QStringLiteral("т22в")), QStringLiteral("Т22в")); // Cyrillic keeps its case
    EXPECT_EQ(grade(QStringLiteral("Т-2.5")), QStringLiteral("Т2.5"));
    EXPECT_EQ(grade(QStringLiteral("х22")), QStringLiteral("х22"));
}
