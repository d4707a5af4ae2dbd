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
    FText += quoted(name.toString());
    FText += ':';
    FAfterKey = true;
    return *this;
}

TJsonWriter &TJsonWriter::value(const QString &text)
{
    separate();
    FText += quoted(text);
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
    out.reserve(text.size() + 2);
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += QByteArray::number(c >> 4, 16);
                out += QByteArray::number(c & 15, 16);
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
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
