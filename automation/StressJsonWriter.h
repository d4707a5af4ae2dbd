#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>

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

    const QByteArray &text() const;

    static QByteArray quoted(const QString &text);
    static QByteArray numberText(double number);
    // numberText into `out` (room for 400 characters); its length.
    static int numberChars(double number, char *out);

private:
    void separate()
    {
        if (FAfterKey)
            FAfterKey = false;
        else if (FFirst)
            FFirst = false;
        else
            FBuffer += ',';
    }
    static void appendQuoted(std::string &out, QStringView text);
    // A finite number other than 0 in the shortest digits that read back as it, the plain or
    // the exponent form, whichever is shorter.
    static int shortestChars(double number, char *out);

    std::string FBuffer;    // the document so far; appended to inline, thousands of times an answer
    mutable QByteArray FText; // the document as text() last handed it out
    bool FFirst = true;     // no value yet in the current object or array
    bool FAfterKey = false; // a key was written, its value follows
};
