#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the results list without its view: the leading number of a value, the signed
// difference to the previous calculation, its colour, the column widths, and the comparison
// lists that remember the values of the last calculation that completed.

// One row as the list shows it: caption, new value, previous value, difference.
struct TResultListRow
{
    QString Caption;
    QString Value;
    QString Previous;   // empty when the key has no previous value
    QString Difference; // signed difference, "—", or empty
    bool HasPrevious = false;

    bool operator==(const TResultListRow &) const = default;
};

// The leading number of a value text: the longest prefix of "+,-.0123456789", and the rest.
// True when that prefix is not empty and reads as a number (point or comma).
bool SplitNumber(const QString &text, QString &number, QString &rest);

// The difference of two number texts (new minus previous) as the list shows it: as many
// decimals as the new text has after its last separator, that separator, "+" or "−" (U+2212)
// in front, and "0" for a difference that rounds to zero.
QString DifferenceText(const QString &newNumber, const QString &previousNumber);

// The colour class of a difference cell: positive differences are drawn green, negative red.
enum class TDifferenceColour { Normal, Positive, Negative };
TDifferenceColour DifferenceColour(const QString &difference);

// Column widths for a list of this client width: 40 %, 20 %, 23 % and 17 % of the width
// left beside a vertical scroll bar, with the minimums 260, 150, 170 and 110.
QList<int> ResultColumnWidths(int clientWidth, int scrollBarWidth);

// Column widths for a list `width` pixels wide whose texts are `contentWidths` wide at most
// (titles included) and whose titles are `titleWidths` wide: the widths above where they hold
// every text, each widened to its longest text where they do not. What does not fit is taken
// from the room beyond the texts first, then from the previous values, the captions, the
// values and the differences, none narrower than its title.
QList<int> FitResultColumns(int width, const QList<int> &contentWidths, const QList<int> &titleWidths);

// Values of the last completed calculation (SuccessfulValues) and of the one in progress
// (NextValues): lines of a key, a tab and a value; keys are matched without letter case.
class TResultComparison
{
public:
    // A new calculation begins: NextValues is cleared.
    void Begin();
    // One row of the calculation in progress: remembers the value under the key (the caption
    // when the key is empty) and compares it with the previous value of that key.
    TResultListRow AddRow(const QString &caption, const QString &value, bool numeric, const QString &key);
    // The calculation completed: its values become the comparison basis.
    void Commit();

    const QStringList &SuccessfulValues() const { return FSuccessfulValues; }
    const QStringList &NextValues() const { return FNextValues; }

private:
    QStringList FSuccessfulValues;
    QStringList FNextValues;
};
