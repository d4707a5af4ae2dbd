/*
 * Computes the Trenova results from the window's input texts. It parses the sizes, mass and stack
 * count, derives a force, picks cells of fixed lookup tables and chooses a grade name.
 * TrenovaCalculate fills TTrenovaLabels with texts formatted for the locale, or with Russian
 * marker words that ShownLabels later swaps for the chosen language. The table helpers turn each
 * measured value into a 1-based row or column clamped to its table, and the tables are indexed
 * with those values minus one. ParseClipboardBox separately pulls three sizes out of pasted text,
 * and FillMessage fills the numbered placeholders of messages.
 */
#include "UTrenovaCalc.h"

#include "Gost2014Formula.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// clang-format off
const std::array<std::array<double, 15>, 17> EdgeCrushTable = {{
    {3.3, 2.8, 2.4, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2},
    {4.1, 3.5, 3.1, 2.7, 2.5, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2},
    {4.9, 4.2, 3.8, 3.3, 3, 2.7, 2.5, 2.3, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2},
    {5.7, 4.9, 4.3, 3.8, 3.4, 3.1, 2.9, 2.6, 2.5, 2.3, 2.2, 2.2, 2.2, 2.2, 2.2},
    {6.6, 5.6, 4.9, 4.3, 3.9, 3.6, 3.3, 3, 2.8, 2.6, 2.5, 2.3, 2.2, 2.2, 2.2},
    {7.4, 6.3, 5.5, 4.9, 4.4, 4, 3.7, 3.4, 3.2, 3, 2.8, 2.6, 2.5, 2.3, 2.2},
    {8.2, 7, 6.1, 5.5, 4.9, 4.5, 4.1, 3.8, 3.5, 3.3, 3.1, 2.9, 2.7, 2.6, 2.5},
    {9, 7.7, 6.8, 6, 5.4, 4.9, 4.6, 4.2, 3.8, 3.6, 3.4, 3.2, 3, 2.8, 2.7},
    {9.8, 8.4, 7.4, 6.6, 5.8, 5.4, 4.9, 4.6, 4.2, 3.9, 3.7, 3.5, 3.3, 3.1, 3},
    {10.6, 9.1, 8, 7.1, 6.3, 5.8, 5.4, 4.9, 4.6, 4.3, 4, 3.8, 3.6, 3.4, 3.2},
    {11.5, 9.8, 8.6, 7.6, 6.8, 6.3, 5.7, 5.3, 4.9, 4.6, 4.3, 4, 3.8, 3.6, 3.4},
    {12.3, 10.5, 9.2, 8.2, 7.3, 6.7, 6.1, 5.7, 5.3, 4.9, 4.6, 4.3, 4.1, 3.9, 3.7},
    {13.1, 11.2, 9.8, 8.7, 7.7, 7.2, 6.6, 6.1, 5.6, 5.2, 4.9, 4.6, 4.4, 4.1, 3.9},
    {13.5, 11.9, 10.4, 9.3, 8.3, 7.6, 7, 6.4, 6, 5.6, 5.2, 4.9, 4.6, 4.4, 4.2},
    {14.7, 12.6, 11, 9.8, 8.8, 8, 7.4, 6.8, 6.3, 5.9, 5.5, 5.2, 4.9, 4.6, 4.4},
    {15.6, 13.3, 11.6, 10.4, 9.3, 8.5, 7.8, 7.2, 6.7, 6.2, 5.8, 5.5, 5.2, 4.9, 4.7},
    {16.4, 14, 12.3, 10.9, 9.8, 8.9, 8.2, 7.6, 7, 6.6, 6.1, 5.8, 5.5, 5.2, 4.9},
}};

// Seven rows are chosen by GrossMassRow and ten columns by SmallestDimensionColumn; CreaseTable
// below uses the same row and column.
const std::array<std::array<double, 10>, 7> BurstTable = {{
    {1.1, 0.9, 0.9, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7},
    {1.3, 1.1, 0.9, 0.9, 0.9, 0.7, 0.7, 0.7, 0.7, 0.7},
    {1.5, 1.3, 1.1, 1.1, 0.9, 0.9, 0.9, 0.7, 0.7, 0.7},
    {1.7, 1.5, 1.3, 1.1, 1.1, 0.9, 0.9, 0.9, 0.9, 0.9},
    {2, 1.7, 1.5, 1.3, 1.1, 1.1, 0.9, 0.9, 0.9, 0.9},
    {2, 1.7, 1.5, 1.3, 1.1, 1.1, 1.1, 0.9, 0.9, 0.9},
    {2, 1.7, 1.5, 1.3, 1.3, 1.1, 1.1, 0.9, 0.9, 0.9},
}};

const std::array<std::array<double, 10>, 7> CreaseTable = {{
    {8, 6, 6, 4, 4, 4, 4, 4, 4, 4},
    {10, 8, 6, 6, 6, 4, 4, 4, 4, 4},
    {12, 10, 8, 8, 6, 6, 6, 4, 4, 4},
    {14, 12, 10, 8, 8, 6, 6, 6, 6, 6},
    {16, 14, 12, 10, 8, 8, 6, 6, 6, 6},
    {16, 14, 12, 10, 8, 8, 8, 6, 6, 6},
    {16, 14, 12, 10, 10, 8, 8, 6, 6, 6},
}};

// Fourteen grades: positions 1 to 7 are the Т grades and 8 to 14 the П grades, which are the
// ranges TrenovaCalculate searches for RadioGroup1 values 0 and 1.
const std::array<TGrade, 14> GradeTable = {{
    {u"Т-21", 0.7, 4, 2.2},
    {u"Т-22", 0.9, 6, 3.0},
    {u"Т-23", 1.1, 7, 3.8},
    {u"Т-24", 1.2, 8, 4.6},
    {u"Т-25", 1.3, 9, 5.4},
    {u"Т-26", 1.5, 10, 6.2},
    {u"Т-27", 1.7, 11, 7.0},
    {u"П-31", 1.1, 7, 5.0},
    {u"П-32", 1.4, 10, 6.0},
    {u"П-33", 1.7, 13, 8.0},
    {u"П-34", 2.0, 15, 10.0},
    {u"П-35", 2.3, 17, 12.0},
    {u"П-36", 2.5, 19, 15.0},
    {u"П-37", 2.8, 21, 17.0},
}};
// clang-format on

QLocale PlainNumberLocale(const QLocale &locale)
{
    QLocale plain = locale;
    // Group separators are neither written nor accepted, so "1,000" in the C locale is no number
    // rather than a thousand, and 1000 prints without grouping.
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return plain;
}

bool HasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

double ReadUserNumber(const QString &text, const QLocale &locale)
{
    bool ok = false;
    // Blanks around a number are dropped; a tab, a line break or another control character
    // (pasted or from a document) makes it no number.
    const double value = HasControlCharacter(text) ? 0 : PlainNumberLocale(locale).toDouble(text.trimmed(), &ok);
    // With a control character ok stays false, so that case ends in the same error as unparsable
    // text; non-finite values are rejected too.
    if (!ok || !std::isfinite(value))
        throw ETrenovaError(TrenovaText::NotANumber, {text});
    return value;
}

QString GeneralText(double value, const QLocale &locale)
{
    if (value == 0.0)
        value = 0.0; // no "-0"
    // Writes up to 15 significant digits in 'g' form, so 2.5 prints "2.5" and 3.0 prints "3", with
    // the locale's decimal mark.
    return PlainNumberLocale(locale).toString(value, 'g', 15);
}

double RoundToTenth(double value)
{
    return std::nearbyint(value * 10.0) / 10.0; // the default rounding mode sends halves to even
}

static int BankersRound(double value)
{
    // Halves go to the even integer under the default rounding mode: 4.5 gives 4, 5.5 gives 6.
    return static_cast<int>(std::nearbyint(value));
}

// Table positions never leave their tables, whatever value reaches them.
static int Clamped(int value, int last)
{
    return std::clamp(value, 1, last);
}

int EdgeCrushColumn(double boxIndex)
{
    // The negated comparison sends NaN to the first column, along with every index below 6.
    if (!(boxIndex >= 6))
        return 1;
    if (boxIndex > 20)
        return 15;
    // Adding 0.5 and truncating rounds halves up: a box index of 11.405 gives trunc(11.905) − 5 =
    // column 6.
    return Clamped(static_cast<int>(std::trunc(boxIndex + 0.5)) - 5, 15);
}

int EdgeCrushRow(double forceN)
{
    if (!(forceN > 1000))
        return 1;
    if (forceN > 5000)
        return 17;
    // Each 250 N above 1000 moves one row. 1600 N gives 600/250 + 2 = 4.4, row 4, and 1625 N gives
    // exactly 4.5, also row 4 under banker's rounding.
    return Clamped(BankersRound((forceN - 1000) / 250 + 2), 17);
}

int SmallestDimensionColumn(double smallestMm)
{
    if (!(smallestMm > 125))
        return 1;
    if (smallestMm > 350)
        return 10;
    // Steps of 25 mm: a smallest side of 200 mm gives 75/25 + 2 = 5.
    return Clamped(BankersRound((smallestMm - 125) / 25 + 2), 10);
}

int GrossMassRow(double massKg)
{
    if (!(massKg > 10))
        return 1;
    if (massKg > 40)
        return 7;
    // The offset is 11, not 10: 18 kg gives 7/5 + 2 = 3.4, row 3, and 10.5 kg gives 1.9, row 2.
    return Clamped(BankersRound((massKg - 11) / 5 + 2), 7);
}

static double Divide(double numerator, double denominator)
{
    // Only an exact zero denominator raises; infinite or NaN operands pass through.
    if (denominator == 0.0)
        throw ETrenovaError(TrenovaText::DivisionByZero);
    return numerator / denominator;
}

void TrenovaCalculate(const TTrenovaInput &input, TTrenovaLabels &labels, const QLocale &locale)
{
    // All four texts are parsed before any range check, so an unreadable field raises NotANumber
    // ahead of any not-positive error.
    const double length = ReadUserNumber(input.Edit1, locale);
    const double width = ReadUserNumber(input.Edit2, locale);
    const double height = ReadUserNumber(input.Edit3, locale);
    const double mass = ReadUserNumber(input.Edit4, locale);
    // A box has sizes and a mass, and a stack at least one box: anything else is a typing
    // mistake, never a result to show.
    const struct
    {
        double Value;
        const QString &Text;
        const TTrenovaMessage &Message;
    } positive[] = {{length, input.Edit1, TrenovaText::LengthNotPositive},
                    {width, input.Edit2, TrenovaText::WidthNotPositive},
                    {height, input.Edit3, TrenovaText::HeightNotPositive},
                    {mass, input.Edit4, TrenovaText::GrossMassNotPositive}};
    // The negated test rejects NaN as well as zero and negatives; the error quotes the field's
    // text trimmed.
    for (const auto &p : positive)
        if (!(p.Value > 0))
            throw ETrenovaError(p.Message, {p.Text.trimmed()});
    if (input.UpDown1 < 1)
        throw ETrenovaError(TrenovaText::StackCountTooSmall, {QString::number(input.UpDown1)});

    const bool productCarries = input.ProductSupportsStack;
    // Height cutouts only count when the product does not carry the stack.
    const bool cutouts = !productCarries && input.HeightCutouts;
    const int boxes = input.UpDown1;

    double force = 0;
    double edgeCrush = 0;
    // When the product carries the stack, force and edge crush stay 0 and no force-based cell is
    // read.
    if (productCarries) {
        labels.Label10 = TextNotPerformed;
        labels.Label11 = TextNotPerformed;
        labels.Label14 = TextNotRequired;
    } else {
        force = Gost2014Force(boxes, cutouts, false, input.HighHumidityStorage, mass);
        // The rounded value is checked, not the force itself, so a finite force whose
        // tenth-rounding overflows is caught as well.
        if (!std::isfinite(RoundToTenth(force)))
            throw ETrenovaError(TrenovaText::ForceTooLarge);
        labels.Label10 = GeneralText(RoundToTenth(force), locale);
        // mass the box carries in the stack, kg
        const double stackLoad = force * 0.082;
        labels.Label11 = GeneralText(RoundToTenth(stackLoad), locale);
        // box proportion index of the edge crush table
        const double boxIndex = Divide(Divide(length * width, 2 * (length + width)), 10)
                                + Divide(length, width) + Divide(width, height);
        if (std::isnan(boxIndex)) // infinite sides: inf / inf
            throw ETrenovaError(TrenovaText::InvalidFloatingPoint);
        const int column = EdgeCrushColumn(boxIndex);
        const int row = EdgeCrushRow(force);
        edgeCrush = EdgeCrushTable[row - 1][column - 1];
        // Above 5000 N the row is clamped to 17, but the Experimental marker is shown instead of
        // that cell.
        labels.Label14 = force > 5000 ? TextExperimental : GeneralText(edgeCrush, locale);
    }

    // The burst and crease cells are filled in every case, even when the product carries the stack
    // or the force ends the calculation early.
    const double smallest = std::min({length, width, height});
    const int column2 = SmallestDimensionColumn(smallest);
    const int row2 = GrossMassRow(mass);
    const double burst = BurstTable[row2 - 1][column2 - 1];
    const double crease = CreaseTable[row2 - 1][column2 - 1];
    labels.Label15 = GeneralText(burst, locale);
    labels.Label17 = GeneralText(crease, locale);

    // Any RadioGroup1 value other than 0 or 1 leaves the whole table, positions 14 down to 1, in
    // the search.
    int strongest = 14, weakest = 1;
    if (input.RadioGroup1 == 0) {
        strongest = 7;
        weakest = 1;
    } else if (input.RadioGroup1 == 1) {
        strongest = 14;
        weakest = 8;
    }
    const QString fallback = input.RadioGroup1 == 1 ? u"П-31"_s : u"Т-21"_s;
    // Above 5000 N the grade is the Experimental marker and the search is skipped.
    if (!productCarries && force > 5000) {
        labels.Label19 = TextExperimental;
        return;
    }
    // Scans from the highest position down and takes the first grade where any one of its three
    // values does not exceed the matching table value; edge crush only counts when the product
    // does not carry the stack.
    for (int number = strongest; number >= weakest; --number) {
        const TGrade &grade = GradeTable[number - 1];
        const bool meets = grade.Burst <= burst || grade.Crease <= crease
                           || (!productCarries && grade.EdgeCrush <= edgeCrush);
        if (meets) {
            labels.Label19 = QString::fromUtf16(grade.Name);
            return;
        }
    }
    // When no grade qualifies, the result is the lowest grade of the chosen family; an
    // out-of-range radio index also falls back to the Т name.
    labels.Label19 = fallback;
}

namespace {

// A number of a pasted text and where it stands.
struct TPastedNumber
{
    double Value;
    qsizetype Start, End; // [Start, End)
};

bool IsDigit(const QString &text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

// The numbers of a text: digits with one decimal mark between digits (a point, or a comma when
// `commaIsDecimal`), an exponent, and a sign that does not follow a digit or a letter.
QList<TPastedNumber> PastedNumbers(const QString &text, bool commaIsDecimal)
{
    QList<TPastedNumber> numbers;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!IsDigit(text, i)) {
            ++i;
            continue;
        }
        qsizetype start = i;
        // A sign joins the number only when it starts the text or follows something that is
        // neither a letter nor a digit: "-5" is negative, but in "3-5" and "a-5" the 5 stays
        // positive.
        if (start > 0 && (text[start - 1] == u'-' || text[start - 1] == u'+')
            && (start < 2 || !text[start - 2].isLetterOrNumber()))
            --start;
        while (IsDigit(text, i))
            ++i;
        // A decimal mark counts only with a digit after it, so "400." ends at 400 and the point is
        // left out.
        if (i + 1 < n && (text[i] == u'.' || (commaIsDecimal && text[i] == u',')) && IsDigit(text, i + 1)) {
            ++i;
            while (IsDigit(text, i))
                ++i;
        }
        // An exponent is taken only when digits follow its optional sign; otherwise the e stays
        // outside the number.
        if (i < n && (text[i] == u'e' || text[i] == u'E')) {
            qsizetype j = i + 1;
            if (j < n && (text[j] == u'+' || text[j] == u'-'))
                ++j;
            if (IsDigit(text, j)) {
                while (IsDigit(text, j))
                    ++j;
                i = j;
            }
        }
        QString lexeme = text.mid(start, i - start);
        // Both marks are read as points and a leading plus is dropped, so the C locale can parse
        // the lexeme; non-finite results are skipped.
        lexeme.replace(u',', u'.');
        if (lexeme.startsWith(u'+'))
            lexeme.remove(0, 1);
        bool ok = false;
        const double value = QLocale::c().toDouble(lexeme, &ok);
        if (ok && std::isfinite(value))
            numbers.append({value, start, i});
    }
    return numbers;
}

// Only blanks and one size separator between two numbers: "400 х 300".
bool IsSizeSeparator(QStringView gap)
{
    const QStringView core = gap.trimmed();
    // The gap may hold blanks, but exactly one character must remain, and it must be one of the
    // listed marks, which include the Cyrillic х letters.
    return core.size() == 1 && QStringView(u"хХxX×*").contains(core[0]);
}

std::optional<std::array<double, 3>> JoinedTriple(const QString &text, const QList<TPastedNumber> &numbers)
{
    // Returns the first three consecutive numbers with a separator in both gaps, as in "box 400 x
    // 300 x 200 mm".
    for (qsizetype k = 0; k + 2 < numbers.size(); ++k) {
        const TPastedNumber &a = numbers[k], &b = numbers[k + 1], &c = numbers[k + 2];
        if (IsSizeSeparator(QStringView(text).sliced(a.End, b.Start - a.End))
            && IsSizeSeparator(QStringView(text).sliced(b.End, c.Start - b.End)))
            return std::array<double, 3>{a.Value, b.Value, c.Value};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::array<double, 3>> ParseClipboardBox(const QString &text)
{
    // Both readings are made: for "400,5 x 300 x 200" the decimal-comma reading gives 400.5, 300
    // and 200.
    const QList<TPastedNumber> withDecimalComma = PastedNumbers(text, true);
    const QList<TPastedNumber> withSeparatingComma = PastedNumbers(text, false);
    if (const auto box = JoinedTriple(text, withDecimalComma))
        return box;
    if (const auto box = JoinedTriple(text, withSeparatingComma))
        return box;
    // Without separators, a reading with exactly three numbers is used, decimal-comma first.
    // "400,300,200" reads as 400.3 and 200 with decimal commas, so the separating reading's 400,
    // 300, 200 is taken.
    for (const QList<TPastedNumber> *numbers : {&withDecimalComma, &withSeparatingComma})
        if (numbers->size() == 3)
            return std::array<double, 3>{(*numbers)[0].Value, (*numbers)[1].Value, (*numbers)[2].Value};
    return std::nullopt;
}

QString FillMessage(const QString &text, const QStringList &values)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only %1 to %9 are placeholders. One beyond the given values stays as written, and
        // substituted values are not scanned again, so a % inside a value is kept.
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const qsizetype index = text[i + 1].unicode() - u'1';
            if (index < values.size()) {
                out += values[index];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString ShownLabelText(const QString &label, const TTextLookup &text)
{
    if (!text)
        return label;
    // Only the three marker words are translated, matched by their Russian text. Numbers and grade
    // names pass unchanged, as does every label when the lookup is empty.
    for (const TTrenovaMessage *word : {&TrenovaText::NotPerformed, &TrenovaText::NotRequired, &TrenovaText::Experimental})
        if (label == word->Russian)
            return text(word->Key, word->Russian);
    return label;
}

TTrenovaLabels ShownLabels(const TTrenovaLabels &labels, const TTextLookup &text)
{
    // Each label goes through the same lookup and keeps its place in the struct's order.
    return {ShownLabelText(labels.Label10, text), ShownLabelText(labels.Label11, text),
            ShownLabelText(labels.Label14, text), ShownLabelText(labels.Label15, text),
            ShownLabelText(labels.Label17, text), ShownLabelText(labels.Label19, text)};
}
