/*
 * Holds the rules of the results list apart from its view. Number splitting and signed differences
 * feed the comparison rows, and column widths are computed for a given pixel width.
 * TResultComparison keeps two lists of key, tab and value lines. A calculation calls Begin, then
 * AddRow for each row, which records the value in the next list and compares it with the committed
 * list. Commit is called only when the calculation completes, so an interrupted one leaves the
 * comparison basis unchanged.
 */
#include "StressResultList.h"

#include "StressErrors.h"
#include "StressNumbers.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QChar Tab = u'\t';

qsizetype findKey(const QStringList &lines, const QString &key)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype tab = line.indexOf(Tab);
        // A key matches only when the line's first tab falls right after it, so "Mass" does not
        // match a line keyed "Mass total"; letter case is ignored.
        if (tab == key.size() && QStringView(line).left(tab).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> valueOf(const QStringList &lines, const QString &key)
{
    const qsizetype i = findKey(lines, key);
    if (i < 0)
        return std::nullopt;
    return lines.at(i).mid(key.size() + 1);
}

void setValue(QStringList &lines, const QString &key, const QString &value)
{
    const QString line = key + Tab + value;
    const qsizetype i = findKey(lines, key);
    // An existing line for the key is replaced, so a repeated caption keeps one line holding its
    // last value.
    if (i < 0)
        lines.append(line);
    else
        lines[i] = line;
}

bool isNumberChar(QChar c)
{
    return c == u'+' || c == u',' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
}

} // namespace

bool SplitNumber(const QString &text, QString &number, QString &rest)
{
    qsizetype n = 0;
    while (n < text.size() && isNumberChar(text.at(n)))
        ++n;
    number = text.left(n);
    rest = text.mid(n);
    // Number and rest are set either way. A prefix that ReadNumber rejects gives false.
    if (number.isEmpty())
        return false;
    try {
        ReadNumber(number);
    } catch (const EConvertError &) {
        return false;
    }
    return true;
}

QString DifferenceText(const QString &newNumber, const QString &previousNumber)
{
    const double d = ReadNumber(newNumber) - ReadNumber(previousNumber);
    const qsizetype separator = std::max(newNumber.lastIndexOf(u','), newNumber.lastIndexOf(u'.'));
    // Places follow the new text: "12,50" has its separator at index 2, so 2 places, and the comma
    // is restored below.
    const int places = separator < 0 ? 0 : int(newNumber.size() - separator - 1);
    QString text = QString::number(std::fabs(d), 'f', places);
    if (separator >= 0 && newNumber.at(separator) == u',')
        text.replace(u'.', u',');
    // A difference that rounds to zero shows as plain "0" without a sign: new 1,0 against previous
    // 1,04 gives 0,0, which becomes "0".
    const bool zero = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'0' || c == u'.' || c == u','; });
    if (zero)
        return u"0"_s;
    return (d < 0 ? u"\u2212"_s : u"+"_s) + text;
}

TDifferenceColour DifferenceColour(const QString &difference)
{
    if (difference.startsWith(u'+'))
        return TDifferenceColour::Positive;
    if (difference.startsWith(QChar(0x2212)))
        return TDifferenceColour::Negative;
    return TDifferenceColour::Normal;
}

QList<int> ResultColumnWidths(int clientWidth, int scrollBarWidth)
{
    // Four pixels are set aside. A client width of 1000 with no scroll bar gives w = 996 and the
    // widths 398, 199, 229, 169.
    const int w = clientWidth - scrollBarWidth - 4;
    return {std::max(w * 40 / 100, 260), std::max(w * 20 / 100, 150), std::max(w * 23 / 100, 170),
            std::max(w * 17 / 100, 110)};
}

QList<int> FitResultColumns(int width, const QList<int> &contentWidths, const QList<int> &titleWidths)
{
    QList<int> w = ResultColumnWidths(width, 0);
    for (qsizetype c = 0; c < w.size(); ++c)
        w[c] = std::max(w[c], contentWidths.value(c));
    // excess is how far the summed widths exceed `width`. giveUp never cuts more than that or
    // below its floor: the text widths are the floors first, then the titles.
    int excess = -width;
    for (const int x : std::as_const(w))
        excess += x;
    // Room the shares give beyond the texts goes first, then the texts of the previous
    // calculation, the captions, the values and the differences, each down to its title.
    const auto giveUp = [&](int column, int floor) {
        const int cut = std::clamp(w[column] - floor, 0, std::max(excess, 0));
        w[column] -= cut;
        excess -= cut;
    };
    for (const int c : {2, 0, 3, 1})
        giveUp(c, contentWidths.value(c));
    for (const int c : {2, 0, 1, 3})
        giveUp(c, titleWidths.value(c));
    return w;
}

void TResultComparison::Begin()
{
    FNextValues.clear();
}

TResultListRow TResultComparison::AddRow(const QString &caption, const QString &value, bool numeric,
                                         const QString &key)
{
    const QString k = key.isEmpty() ? caption : key;
    setValue(FNextValues, k, value);

    TResultListRow row;
    row.Caption = caption;
    row.Value = value;
    // Rows compare only with committed values, never with rows added in this calculation.
    const std::optional<QString> previous = valueOf(FSuccessfulValues, k);
    if (!previous)
        return row;
    row.HasPrevious = true;
    row.Previous = *previous;
    QString a, u, b, v;
    // Both values need a valid leading number and the same rest, so "12 mm" against "15 kg" shows
    // "—".
    if (numeric && SplitNumber(value, a, u) && SplitNumber(*previous, b, v) && u == v)
        row.Difference = DifferenceText(a, b);
    else
        row.Difference = u"\u2014"_s;
    return row;
}

void TResultComparison::Commit()
{
    FSuccessfulValues = FNextValues;
}
