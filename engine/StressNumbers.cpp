#include "StressNumbers.h"

#include "StressErrors.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Blanks and control characters, as number and grade text trims them (the control
// characters, category Cc, are U+0000..U+001F and U+007F..U+009F).
bool isBlankOrControl(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 32 || (u >= 0x7F && u <= 0x9F);
}

// The bounds of a text without its leading and trailing blanks and control characters.
void trimBounds(const QString &text, qsizetype &begin, qsizetype &end)
{
    begin = 0;
    end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
}

QString trimmed(const QString &text)
{
    qsizetype begin, end;
    trimBounds(text, begin, end);
    return text.mid(begin, end - begin);
}

} // namespace

double ReadNumber(const QString &text)
{
    // Syntax: optional sign, digits with at most one point (a comma counts as the point),
    // an optional exponent; blanks and control characters around it are ignored.
    qsizetype begin, end;
    trimBounds(text, begin, end);
    const qsizetype length = end - begin;
    // Typed numbers fit the stack buffer; a long text (many digits) takes the heap.
    QVarLengthArray<char, 128> storage(length > 0 ? length : 1);
    char *const buffer = storage.data();
    bool valid = length > 0;
    int digits = 0;
    qsizetype i = 0;
    const auto at = [&](qsizetype k) { return text.at(begin + k).unicode(); };
    const auto put = [&](char c) { buffer[i] = c; };
    if (valid && (at(0) == u'+' || at(0) == u'-')) {
        put(char(at(0)));
        ++i;
    }
    bool point = false;
    for (; valid && i < length; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9') {
            ++digits;
            put(char(c));
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
            put('.');
        } else {
            break;
        }
    }
    valid = valid && digits > 0;
    if (valid && i < length && (at(i) == u'e' || at(i) == u'E')) {
        put('e');
        ++i;
        if (i < length && (at(i) == u'+' || at(i) == u'-')) {
            put(char(at(i)));
            ++i;
        }
        int exponentDigits = 0;
        for (; i < length && at(i) >= u'0' && at(i) <= u'9'; ++i, ++exponentDigits)
            put(char(at(i)));
        valid = exponentDigits > 0;
    }
    if (valid && i == length) {
        const char *first = buffer[0] == '+' ? buffer + 1 : buffer;
        double value = 0;
        const auto [ptr, ec] = std::from_chars(first, buffer + length, value);
        if (ptr == buffer + length) {
            if (ec == std::errc() && std::isfinite(value))
                return value;
            // Out of range: an underflow is a finite zero, an overflow is infinite and refused.
            // The decimal magnitude tells them apart: digits before the point (leading zeros
            // not counted), or minus the zeros after it, plus the exponent.
            if (ec == std::errc::result_out_of_range) {
                qint64 magnitude = 0;
                bool significant = false;
                bool afterPoint = false;
                qsizetype k = first - buffer;
                for (; k < length && buffer[k] != 'e'; ++k) {
                    if (buffer[k] == '.') {
                        afterPoint = true;
                    } else if (buffer[k] != '0' || significant) {
                        if (!significant && afterPoint)
                            break;
                        significant = true;
                        if (!afterPoint)
                            ++magnitude;
                    } else if (afterPoint) {
                        --magnitude;
                    }
                }
                const char *e = std::find(buffer, buffer + length, 'e');
                if (e != buffer + length) {
                    qint64 exponent = 0;
                    const char *d = e + 1 + (e[1] == '+' || e[1] == '-');
                    for (; d < buffer + length; ++d)
                        exponent = std::min<qint64>(exponent * 10 + (*d - '0'), 1000000000);
                    magnitude += e[1] == '-' ? -exponent : exponent;
                }
                if (magnitude <= 0)
                    return buffer[0] == '-' ? -0.0 : 0.0;
            }
        }
    }
    throw EConvertError(QStringLiteral("Введите конечное число: ") + text);
}

namespace {

// The general format of NumberText from "d.dddddddddddddde±x" (printf's %e form with 14
// digits after the point), written straight into one string.
QString generalFromScientific(const char *text, const char *end)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    char digits[24];
    int count = 0;
    const char *p = text;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.' && count < int(sizeof digits))
            digits[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    char out[64];
    int n = 0;
    const auto put = [&](char c) { out[n++] = c; };
    if (negative)
        put('-');
    if (exponent >= -5 && exponent < 15) {
        // Plain notation: magnitude at least 0.00001 and at most 15 integer digits.
        if (exponent < 0) {
            put('0');
            put('.');
            for (int i = 0; i < -exponent - 1; ++i)
                put('0');
            for (int i = 0; i < count; ++i)
                put(digits[i]);
        } else if (count <= exponent + 1) {
            for (int i = 0; i < count; ++i)
                put(digits[i]);
            for (int i = count; i < exponent + 1; ++i)
                put('0');
        } else {
            for (int i = 0; i < count; ++i) {
                if (i == exponent + 1)
                    put('.');
                put(digits[i]);
            }
        }
    } else {
        put(digits[0]);
        if (count > 1) {
            put('.');
            for (int i = 1; i < count; ++i)
                put(digits[i]);
        }
        put('E');
        n = int(std::to_chars(out + n, out + sizeof out, exponent).ptr - out);
    }
    return QString::fromLatin1(out, n);
}

// A number of millionths (below 10^15 in magnitude) as plain decimal text without trailing
// zeros.
QString decimalText(qint64 millionths)
{
    char out[32];
    int n = 0;
    if (millionths < 0) {
        out[n++] = '-';
        millionths = -millionths;
    }
    n = int(std::to_chars(out + n, out + sizeof out, millionths / 1000000).ptr - out);
    int fraction = int(millionths % 1000000);
    if (fraction != 0) {
        out[n++] = '.';
        char digits[6];
        for (int i = 5; i >= 0; --i, fraction /= 10)
            digits[i] = char('0' + fraction % 10);
        int last = 5;
        while (digits[last] == '0')
            --last;
        for (int i = 0; i <= last; ++i)
            out[n++] = digits[i];
    }
    return QString::fromLatin1(out, n);
}

} // namespace

QString NumberText(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, correctly rounded (halves to even) from the exact value. A value
    // that a double holds exactly, as nearly every one is, takes the shortest way there;
    // to_chars and printf agree digit for digit on it.
    char buffer[64];
    const double narrow = static_cast<double>(value);
    if (static_cast<long double>(narrow) == value) {
        // A value of at most six decimals held as the double nearest to them, as a rounded
        // result mostly is: those decimals are its 15 digits.
        if (std::abs(narrow) >= 0.00001 && std::abs(narrow) < 1e9) {
            const double millionths = std::nearbyint(narrow * 1e6);
            if (millionths / 1e6 == narrow)
                return decimalText(qint64(millionths));
        }
        // The shortest digits that read back as the same double, when there are at most 15 of
        // them and the double is normal, are those 15 digits: no other decimal of 15 digits
        // lies as close (their spacing is wider than the double's).
        if (std::abs(narrow) >= DBL_MIN) {
            const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, narrow, std::chars_format::scientific);
            int digits = 0;
            for (const char *p = buffer; p < shortest.ptr && *p != 'e'; ++p)
                digits += *p >= '0' && *p <= '9';
            if (digits <= 15)
                return generalFromScientific(buffer, shortest.ptr);
        }
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, narrow, std::chars_format::scientific, 14);
        return generalFromScientific(buffer, written.ptr);
    }
    const int length = std::snprintf(buffer, sizeof buffer, "%.14Le", value);
    return generalFromScientific(buffer, buffer + length);
}

void NormalizeGrade(const QString &text, QString &result)
{
    // 1. Trim; Latin a..z to upper case, other letters keep their case.
    const QString trimmedText = trimmed(text);
    QString s;
    s.reserve(trimmedText.size());
    for (QChar c : trimmedText) {
        const char16_t u = c.unicode();
        // 2. Drop blanks, control characters and every kind of dash. DEL and the C1 controls
        // count as control characters here as in the trimming of step 1, so that a grade
        // normalises to a text that stays as it is.
        if (isBlankOrControl(c) || u == u'-' || u == 0x00A0 || u == 0x2010 || u == 0x2011
            || u == 0x2013 || u == 0x2014 || u == 0x2212)
            continue;
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - u'a' + u'A'));
        s += c;
    }

    // 3. Latin T and Cyrillic small т become Cyrillic Т; Latin P and Cyrillic small п, П.
    if (!s.isEmpty()) {
        const char16_t first = s.at(0).unicode();
        if (first == u'T' || first == u'т')
            s[0] = QChar(u'Т');
        else if (first == u'P' || first == u'п')
            s[0] = QChar(u'П');
    }

    // 4. Т or П followed by digits only takes a hyphen after the letter.
    if (s.size() > 1 && (s.at(0) == QChar(u'Т') || s.at(0) == QChar(u'П'))) {
        bool digitsOnly = true;
        for (qsizetype i = 1; i < s.size(); ++i)
            if (s.at(i) < QChar(u'0') || s.at(i) > QChar(u'9')) {
                digitsOnly = false;
                break;
            }
        if (digitsOnly)
            s.insert(1, u'-');
    }
    result = s;
}
