#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Compact UTF-8 JSON written member by member, so that members keep the order in which they
// are written (QJsonObject sorts them). Numbers use the shortest text that reads back to the
// same double; a number that is not finite becomes null.
class TJsonWriter
{
public:
    TJsonWriter &beginObject();
    TJsonWriter &endObject();
    TJsonWriter &beginArray();
    TJsonWriter &endArray();
    TJsonWriter &key(QStringView name); // the next value is this member's

    TJsonWriter &value(const QString &text);
    TJsonWriter &value(const char16_t *text) { return value(QString::fromUtf16(text)); }
    TJsonWriter &value(double number);
    TJsonWriter &value(int number) { return value(qint64(number)); }
    TJsonWriter &value(qint64 number);
    TJsonWriter &value(bool flag);
    TJsonWriter &null();
    // A value that is already JSON text (a fragment built once and written many times).
    TJsonWriter &raw(const QByteArray &json);

    // Shorthand for key(name).value(v).
    template <typename T>
    TJsonWriter &member(QStringView name, const T &v)
    {
        key(name);
        return value(v);
    }

    const QByteArray &text() const { return FText; }

    static QByteArray quoted(const QString &text);
    static QByteArray numberText(double number);

private:
    void separate();
    static void appendQuoted(QByteArray &out, QStringView text);

    QByteArray FText;
    bool FFirst = true;     // no value yet in the current object or array
    bool FAfterKey = false; // a key was written, its value follows
};
