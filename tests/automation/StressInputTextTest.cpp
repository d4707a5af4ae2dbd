/*
 * Checks that OneLineText turns every control character into one space while it keeps other
 * Unicode as is, and that ParseBoxSizes reads three pasted sizes or throws EStressError with a
 * fixed message.
 */
#include "StressInputText.h"

#include "StressErrors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StressInputText, ControlCharactersBecomeSpaces)
{
    // "\r\n" becomes two spaces, the tab one, and DEL (0x7f) a trailing space; the Cyrillic word
    // stays untouched.
    EXPECT_EQ(OneLineText(u"Ящик\r\n[Input]\tEdit1=9\x7f"_s), u"Ящик  [Input] Edit1=9 "_s);
    // The multiplication sign and Cyrillic letters are not control characters, so this text comes
    // back unchanged.
    EXPECT_EQ(OneLineText(u"ДЕКО 300×200"_s), u"ДЕКО 300×200"_s);
}

// Separators that parse are ×, a lower-case Latin x, the Cyrillic х and whitespace, and a comma
// works as the decimal point; an upper-case X does not split, so "300X200X150" counts as the wrong
// number of sizes.
TEST(StressInputText, PastedBoxSizes)
{
    // clang-format off
    struct Case { QString text; double l, b, h; const char *error; } cases[] = {
        {u"300×200×150"_s,          300, 200, 150, nullptr},
        {u"300 x 200 x 150"_s,      300, 200, 150, nullptr},
        {u"300х200х150"_s,          300, 200, 150, nullptr},
        {u" 300,5\t200\r\n150 "_s,  300.5, 200, 150, nullptr},
        {u"300X200X150"_s,          0, 0, 0, "Скопируйте три размера: длина × ширина × высота."},
        {u"300 200"_s,              0, 0, 0, "Скопируйте три размера: длина × ширина × высота."},
        {u"300 200 150 100"_s,      0, 0, 0, "Скопируйте три размера: длина × ширина × высота."},
        {u""_s,                     0, 0, 0, "Скопируйте три размера: длина × ширина × высота."},
        {u"300 abc 150"_s,          0, 0, 0, "Введите конечное число: abc"},
        {u"300 0 150"_s,            0, 0, 0, "Размеры должны быть положительными."},
        {u"300 200 -150"_s,         0, 0, 0, "Размеры должны быть положительными."},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A case with a message must throw; reaching ADD_FAILURE means it parsed, and the pasted
        // text is printed.
        if (c.error) {
            try {
                ParseBoxSizes(c.text);
                ADD_FAILURE() << c.text.toStdString();
            } catch (const EStressError &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.error)) << c.text.toStdString();
            }
            continue;
        }
        // Only cases without a message get here, and the three sizes must match exactly, as
        // length, width and height.
        const TBoxSizes s = ParseBoxSizes(c.text);
        EXPECT_EQ(s.Length, c.l) << c.text.toStdString();
        EXPECT_EQ(s.Width, c.b);
        EXPECT_EQ(s.Height, c.h);
    }
}
