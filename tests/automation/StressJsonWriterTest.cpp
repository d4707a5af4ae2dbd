// The JSON text the program writes: numbers in the shortest form that reads back, texts in UTF-8
// with the escapes JSON needs, members in the order written.
#include "StressJsonWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

TEST(JsonWriter, Numbers)
{
    // clang-format off
    const struct { double number; const char *text; } cases[] = {
        {0, "0"},                {-0.0, "0"},               {3, "3"},                {-12, "-12"},
        {9007199254740991.0, "9007199254740991"},           {0.1, "0.1"},            {-2.5, "-2.5"},
        {469.5924, "469.5924"},  {0.1 + 0.2, "0.30000000000000004"},
        // the plain form while it is not longer than the exponent form
        {0.001, "0.001"},        {0.00015, "0.00015"},      {0.0001, "1e-04"},       {1.5e-05, "1.5e-05"},
        {1e15 + 0.5, "1000000000000000.5"},                 {1.5e16, "1.5e+16"},     {1.2345678901234567e19, "12345678901234567000"},
        {1e100, "1e+100"},       {DBL_MAX, "1.7976931348623157e+308"},               {5e-324, "5e-324"},
        {std::numeric_limits<double>::infinity(), "null"}, {std::nan(""), "null"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(TJsonWriter::numberText(c.number), QByteArray(c.text)) << c.text;
}

TEST(JsonWriter, TextsAndMembers)
{
    TJsonWriter w;
    w.beginObject();
    w.member(u"plain", QStringLiteral("Ящик \"A\"\\1"));
    w.member(u"controls", QString::fromUtf16(u"\t\n\r\b\f\x01\x1f"));
    w.member(u"astral", QString::fromUtf16(u"\U0001F600"));
    w.member(u"lone", QString(QChar(0xD800)) + u'x' + QChar(0xDC00));
    w.key(u"list").beginArray().value(1).value(2.5).value(true).null().endArray();
    w.endObject();
    EXPECT_EQ(w.text(), QByteArray("{\"plain\":\"Ящик \\\"A\\\"\\\\1\",\"controls\":\"\\t\\n\\r\\b\\f\\u0001\\u001f\","
                                   "\"astral\":\"\xF0\x9F\x98\x80\",\"lone\":\"?x?\",\"list\":[1,2.5,true,null]}"));
    // a long text (written through the heap) as a short one
    const QString longText(300, QChar(u'Ж'));
    EXPECT_EQ(TJsonWriter::quoted(longText), '"' + longText.toUtf8() + '"');
}
