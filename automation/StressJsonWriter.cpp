/*
 * Builds compact JSON into one growing std::string. Every call that writes a value or key first
 * runs separate(), which adds a comma only when the item is neither first in its object or array
 * nor right after a key; the begin and end calls reset that state. appendQuoted escapes strings
 * and converts them from UTF-16 to UTF-8. numberChars writes numbers and hands fractions and large
 * magnitudes to shortestChars. The caller keeps keys inside objects and matches every end to its
 * begin.
 */
#include "StressJsonWriter.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>

const QByteArray &TJsonWriter::text() const
{
    // The document only grows: a copy as long as it is the same.
    if (FText.size() != qsizetype(FBuffer.size()))
        FText = QByteArray(FBuffer.data(), qsizetype(FBuffer.size()));
    return FText;
}

TJsonWriter &TJsonWriter::raw(const QByteArray &json)
{
    separate();
    FBuffer.append(json.constData(), size_t(json.size()));
    return *this;
}

TJsonWriter &TJsonWriter::beginObject()
{
    separate();
    FBuffer += '{';
    FFirst = true;
    return *this;
}

TJsonWriter &TJsonWriter::endObject()
{
    // A closing bracket never takes a comma, so separate() is not called; clearing FFirst gives
    // the next sibling its comma.
    FBuffer += '}';
    FFirst = false;
    return *this;
}

TJsonWriter &TJsonWriter::beginArray()
{
    separate();
    FBuffer += '[';
    FFirst = true;
    return *this;
}

TJsonWriter &TJsonWriter::endArray()
{
    FBuffer += ']';
    FFirst = false;
    return *this;
}

TJsonWriter &TJsonWriter::key(QStringView name)
{
    separate();
    appendQuoted(FBuffer, name);
    FBuffer += ':';
    // This makes the value's own separate() skip the comma, so "k":v stays together; the comma
    // before the key came from the key's separate().
    FAfterKey = true;
    return *this;
}

TJsonWriter &TJsonWriter::value(const QString &text)
{
    separate();
    appendQuoted(FBuffer, text);
    return *this;
}

TJsonWriter &TJsonWriter::value(double number)
{
    separate();
    // 400 bytes is the room numberChars requires.
    char text[400];
    FBuffer.append(text, size_t(numberChars(number, text)));
    return *this;
}

TJsonWriter &TJsonWriter::value(qint64 number)
{
    separate();
    // Any qint64 takes at most 20 characters in decimal, so 24 bytes are always enough for
    // to_chars.
    char text[24];
    FBuffer.append(text, size_t(std::to_chars(text, text + sizeof text, number).ptr - text));
    return *this;
}

TJsonWriter &TJsonWriter::value(bool flag)
{
    separate();
    FBuffer += flag ? "true" : "false";
    return *this;
}

TJsonWriter &TJsonWriter::null()
{
    separate();
    FBuffer += "null";
    return *this;
}

QByteArray TJsonWriter::quoted(const QString &text)
{
    // A scratch string lets the same escaping make stand-alone fragments, such as those handed to
    // raw().
    std::string out;
    appendQuoted(out, text);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// Straight into the document, UTF-16 to UTF-8 in one pass: batch answers write thousands of
// strings a second. A surrogate without its partner becomes '?', as QString::toUtf8 writes it.
void TJsonWriter::appendQuoted(std::string &out, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    // the longest form of a unit is \u00XX; a short text is written on the stack first
    const size_t longest = 2 + 6 * size_t(text.size());
    char local[512];
    const size_t start = out.size();
    if (longest > sizeof local)
        out.resize(start + longest);
    // Texts up to 85 units (2 + 6·85 = 512) are encoded on the stack and appended once. Longer
    // ones are encoded in place after `out` grows by the worst case, and `out` is trimmed
    // afterwards.
    char *const first = longest > sizeof local ? out.data() + start : local;
    char *d = first;
    *d++ = '"';
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            // Printable ASCII other than the quote and the backslash passes through unchanged.
            if (c >= 0x20 && c != '"' && c != '\\') {
                *d++ = char(c);
                continue;
            }
            *d++ = '\\';
            switch (c) {
            case '"': *d++ = '"'; break;
            case '\\': *d++ = '\\'; break;
            case '\b': *d++ = 'b'; break;
            case '\f': *d++ = 'f'; break;
            case '\n': *d++ = 'n'; break;
            case '\r': *d++ = 'r'; break;
            case '\t': *d++ = 't'; break;
            default:
                *d++ = 'u';
                *d++ = '0';
                *d++ = '0';
                *d++ = hex[c >> 4];
                *d++ = hex[c & 15];
            }
        } else if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            // A high surrogate followed by a low one becomes one code point in 4 bytes, so U+1F600
            // gives F0 9F 98 80. A lone surrogate of either kind falls through to '?'.
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *d++ = char(0xF0 | (u >> 18));
            *d++ = char(0x80 | ((u >> 12) & 0x3F));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        } else {
            *d++ = '?';
        }
    }
    *d++ = '"';
    // On the stack path the encoded bytes are appended. On the in-place path `out` shrinks from
    // the worst-case size to the bytes actually written.
    if (first == local)
        out.append(local, size_t(d - local));
    else
        out.resize(size_t(d - out.data()));
}

QByteArray TJsonWriter::numberText(double number)
{
    char text[400];
    return QByteArray(text, numberChars(number, text));
}

int TJsonWriter::numberChars(double number, char *out)
{
    // Infinity and NaN have no JSON form.
    if (!std::isfinite(number)) {
        std::memcpy(out, "null", 4);
        return 4;
    }
    if (number == 0) {
        out[0] = '0'; // also for -0
        return 1;
    }
    // Whole numbers below 2^53 print without exponent, like JSON writers commonly do.
    if (std::abs(number) < 9007199254740992.0 && number == std::trunc(number))
        return int(std::to_chars(out, out + 24, qint64(number)).ptr - out);
    return shortestChars(number, out);
}

// The shortest digits that read back as the same double, in the shorter of the plain and the
// exponent form (the plain one when both are as long), as QByteArray::number(x, 'g',
// QLocale::FloatingPointShortest) writes them: 0.00015, 1e-05, 1.5e+16, 12345678901234567000.
int TJsonWriter::shortestChars(double number, char *out)
{
    char scientific[32];
    // to_chars in scientific form without a precision gives the shortest round-trip digits, so
    // 0.00015 yields "1.5e-04".
    const char *const end = std::to_chars(scientific, scientific + sizeof scientific, number,
                                          std::chars_format::scientific).ptr;
    const char *p = scientific;
    const bool negative = *p == '-';
    p += negative;
    char digits[20];
    int n = 0;
    // Collects the mantissa digits without the point: "1.5e-04" gives the digits 15 and n = 2.
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[n++] = *p;
    int exponent = 0;
    // Integer from_chars does not accept a leading '+', so it is skipped.
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    const int point = exponent + 1; // digits before the decimal point
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int exponentLength = n + (n > 1 ? 1 : 0) + 2 + exponentDigits;
    // Both lengths exclude the sign. For 1.5e-04, point = -3: the exponent form "1.5e-04" is 7,
    // the plain form "0.00015" is 2+3+2 = 7, and the tie goes to plain. For 1e-05 the exponent
    // form is 5 and the plain form 7, so the exponent form wins.
    const int plainLength = point <= 0 ? 2 - point + n : point < n ? n + 1 : point;

    int k = 0;
    if (negative)
        out[k++] = '-';
    if (plainLength <= exponentLength) {
        if (point <= 0) {
            out[k++] = '0';
            out[k++] = '.';
            for (int i = 0; i < -point; ++i)
                out[k++] = '0';
            for (int i = 0; i < n; ++i)
                out[k++] = digits[i];
        } else {
            // Inserts a point after `point` digits and pads with zeros when the exponent reaches
            // past the digits: 1.2345678901234567e+19 gives 12345678901234567000.
            for (int i = 0; i < n || i < point; ++i) {
                if (i == point)
                    out[k++] = '.';
                out[k++] = i < n ? digits[i] : '0';
            }
        }
    } else {
        out[k++] = digits[0];
        if (n > 1) {
            out[k++] = '.';
            for (int i = 1; i < n; ++i)
                out[k++] = digits[i];
        }
        // The exponent carries its sign and at least two digits, as in 1e-05 and 1.5e+16.
        out[k++] = 'e';
        out[k++] = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            out[k++] = '0';
        k = int(std::to_chars(out + k, out + 400, magnitude).ptr - out);
    }
    return k;
}
