#include "StressJsonWriter.h"

#include <QLocale>

#include <cmath>

void TJsonWriter::separate()
{
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (!FFirst)
        FText += ',';
    FFirst = false;
}

TJsonWriter &TJsonWriter::raw(const QByteArray &json)
{
    separate();
    FText += json;
    return *this;
}

TJsonWriter &TJsonWriter::beginObject()
{
    separate();
    FText += '{';
    FFirst = true;
    return *this;
}

TJsonWriter &TJsonWriter::endObject()
{
    FText += '}';
    FFirst = false;
    return *this;
}

TJsonWriter &TJsonWriter::beginArray()
{
    separate();
    FText += '[';
    FFirst = true;
    return *this;
}

TJsonWriter &TJsonWriter::endArray()
{
    FText += ']';
    FFirst = false;
    return *this;
}

TJsonWriter &TJsonWriter::key(QStringView name)
{
    separate();
    appendQuoted(FText, name);
    FText += ':';
    FAfterKey = true;
    return *this;
}

TJsonWriter &TJsonWriter::value(const QString &text)
{
    separate();
    appendQuoted(FText, text);
    return *this;
}

TJsonWriter &TJsonWriter::value(double number)
{
    separate();
    FText += numberText(number);
    return *this;
}

TJsonWriter &TJsonWriter::value(qint64 number)
{
    separate();
    FText += QByteArray::number(number);
    return *this;
}

TJsonWriter &TJsonWriter::value(bool flag)
{
    separate();
    FText += flag ? "true" : "false";
    return *this;
}

TJsonWriter &TJsonWriter::null()
{
    separate();
    FText += "null";
    return *this;
}

QByteArray TJsonWriter::quoted(const QString &text)
{
    QByteArray out;
    appendQuoted(out, text);
    return out;
}

// Straight into the document, copying runs of plain bytes at once: batch answers write
// thousands of strings a second.
void TJsonWriter::appendQuoted(QByteArray &out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *p = run; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += QByteArray::number(c >> 4, 16);
            out += QByteArray::number(c & 15, 16);
        }
    }
    out.append(run, end - run);
    out += '"';
}

QByteArray TJsonWriter::numberText(double number)
{
    if (!std::isfinite(number))
        return QByteArrayLiteral("null");
    if (number == 0)
        return QByteArrayLiteral("0"); // also for -0
    // Whole numbers below 2^53 print without exponent, like JSON writers commonly do.
    if (std::abs(number) < 9007199254740992.0 && number == std::trunc(number))
        return QByteArray::number(qint64(number));
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}
