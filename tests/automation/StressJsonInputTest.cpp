/*
 * Tests the reading of box requests and the building of companion JSON. ParseBoxInput takes a JSON
 * text or a file path, fills TBoxInput and throws EStressError with a user message on any fault;
 * BoxDocumentText checks the UTF-8 of raw bytes. BuildCompanionJson turns the TTestEngine's
 * default engine into one JSON kind per TCompanion value, and the round-trip test feeds each
 * result back to ParseBoxInput.
 */
#include "StressTestEngine.h"

#include "StressErrors.h"
#include "StressJsonInput.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An empty QString means the request parsed, so tests compare against QString() for success.
QString parseError(const QString &request)
{
    TBoxInput input;
    try {
        ParseBoxInput(request, input);
    } catch (const EStressError &e) {
        return e.message();
    }
    return QString();
}

// Aliases report under their canonical name: a bad "flute" is reported as profile and a bad
// "product" as description. A bool counts as a missing number, and a number no double holds keeps
// its own token in the message.
TEST(StressJsonInputTest, Messages)
{
    // clang-format off
    const struct { const char16_t *request; const char16_t *message; } cases[] = {
        {u"  \t ", u"Не задан JSON или путь к файлу."},
        {u"/no/such/request.json", u"Файл JSON не найден: /no/such/request.json"},
        {u"{\"length\": 1,", u"Ожидается корректный объект JSON."},
        {u"{\"dimensionsMm\": [1, 2, 3], \"dimensions\": {\"length\": 1, \"width\": 1, \"height\": 1}}", u"Неверный объект размеров."},
        {u"{\"length\": 1, \"width\": 2}", u"Не задано число: height"},
        {u"{\"length\": 1, \"width\": true, \"height\": 1}", u"Не задано число: width"},
        {u"{\"length\": 1, \"width\": 2, \"height\": \"abc\"}", u"Введите конечное число: abc"},
        {u"{\"length\": 1, \"width\": 2, \"height\": 0}", u"Размер должен быть положительным: height"},
        {u"{\"box\": {\"length\": 1, \"width\": 2, \"height\": 3}, \"profile\": 3}", u"Ожидается строка: profile"},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"flute\": 3}", u"Ожидается строка: profile"},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"flute\": \"E\"}", u"Профиль должен быть B, C, CE или CB."},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"product\": 5}", u"Ожидается строка: description"},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"gost\": \"9142\", \"boxNumber\": 5}", u"Ожидается строка: boxNumber"},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"currency\": \"1234567890123\"}", u"Слишком длинный знак валюты."},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"corvane\": 5}", u"Неверный объект corvane."},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"corvane\": {\"layers\": null}}", u"Не задано число: layers"},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"corvane\": {\"bctN\": \"1,5,2\"}}", u"Введите конечное число: 1,5,2"},
        // A number token no double holds gets the number message, not the one for broken JSON.
        {u"{\"length\": 1e400, \"width\": 2, \"height\": 3}", u"Введите конечное число: 1e400"},
        {u"{\"length\": 1, \"width\": 2, \"height\": 3, \"corvane\": {\"netMassKg\": -2E+999 }}", u"Введите конечное число: -2E+999"},
        {u"{\"length\": 01, \"width\": 2, \"height\": 3}", u"Ожидается корректный объект JSON."},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(parseError(QString::fromUtf16(c.request)), QString::fromUtf16(c.message))
            << QString::fromUtf16(c.request).toStdString();
}

// 999 'я' plus a space is exactly 1000 characters and passes; one more character fails with a
// message that depends on the member.
TEST(StressJsonInputTest, FreeTextsUpToAThousandCharacters)
{
    const QString box = u"{\"length\": 1, \"width\": 2, \"height\": 3, "_s;
    const QString text = QString(999, u'я') + u' ';
    EXPECT_EQ(parseError(box + u"\"description\": \""_s + text + u"\"}"_s), QString());
    EXPECT_EQ(parseError(box + u"\"mark\": \""_s + text + u"\"}"_s), QString());
    // clang-format off
    const struct { QString members; QString message; } cases[] = {
        {u"\"description\": \""_s + text + u"!\""_s,              u"Описание ящика длиннее 1000 символов."_s},
        {u"\"product\": \""_s + text + u"!\""_s,                  u"Описание ящика длиннее 1000 символов."_s},
        {u"\"gost\": \""_s + text + u"\", \"boxNumber\": \"1\""_s, u"Описание ящика длиннее 1000 символов."_s},
        {u"\"boardGrade\": \""_s + text + u"!\""_s,               u"Марка картона длиннее 1000 символов."_s},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(parseError(box + c.members + u'}'), c.message) << c.members.left(20).toStdString();
}

// "\xD0\xAF" is valid UTF-8 for Я; a stray byte, a cut-off sequence and an encoded surrogate all
// throw, with the file name in the message when one is given.
TEST(StressJsonInputTest, BytesThatAreNoUtf8AreRefusedWherePresent)
{
    EXPECT_EQ(BoxDocumentText("{\"a\": \"\xD0\xAF\"}"), u"{\"a\": \"Я\"}"_s);
    for (const QByteArray &bytes : {QByteArray("{\"a\": \"\xFF\"}"), QByteArray("{\"a\": \"\xD0\"}"),
                                   QByteArray("{\"a\": \"\xED\xA0\x80\"}")}) { // a lone surrogate
        try {
            BoxDocumentText(bytes, u"/in/input.json"_s);
            ADD_FAILURE() << bytes.toHex().constData();
        } catch (const EStressError &e) {
            EXPECT_EQ(e.message(), u"Файл JSON не в кодировке UTF-8: /in/input.json"_s);
        }
        EXPECT_THROW(BoxDocumentText(bytes), EStressError);
    }
}

// With no "dimensions" member the root supplies the sizes; strings are accepted as numbers,
// trimmed, and a comma decimal comes out as "2.5".
TEST(StressJsonInputTest, RootServesAsTheDimensionObject)
{
    TBoxInput in;
    ParseBoxInput(u"{\"length\": 400, \"width\": \"300\", \"height\": \" 2,5 \"}"_s, in);
    EXPECT_EQ(in.LengthMm, u"400");
    EXPECT_EQ(in.WidthMm, u"300");
    EXPECT_EQ(in.HeightMm, u"2.5");
    // Members that are absent leave the description flag false and the other fields empty.
    EXPECT_FALSE(in.HasDescription);
    EXPECT_TRUE(in.Profile.isEmpty() && in.Grade.isEmpty() && in.Currency.isEmpty());
    for (const QString &extra : in.Extra)
        EXPECT_TRUE(extra.isEmpty());
}

TEST(StressJsonInputTest, ReadsEveryMember)
{
    TBoxInput in;
    // 1e3 is written out as "1000", "ce" becomes "CE", and corvane members fill Extra by index:
    // thicknessMm 4, humidityPercent 8, palletCount 34, bctN 36.
    ParseBoxInput(u"{\"dimensions\": {\"length\": 1e3, \"width\": 2, \"height\": 3}, \"flute\": \"ce\","
                  "\"gost\": \"ГОСТ 9142\", \"boxNumber\": \"7\", \"boardGrade\": \"П-32\", \"currency\": \"€\","
                  "\"corvane\": {\"thicknessMm\": 7, \"humidityPercent\": -5, \"palletCount\": \"2\", \"bctN\": 0.5}}"_s,
                  in);
    EXPECT_EQ(in.LengthMm, u"1000");
    EXPECT_EQ(in.Profile, u"CE");
    EXPECT_TRUE(in.HasDescription);
    EXPECT_EQ(in.Description, u"ГОСТ 9142 7");
    EXPECT_EQ(in.Grade, u"П-32");
    EXPECT_EQ(in.Currency, u"€");
    EXPECT_EQ(in.Extra[4], u"7");
    // A negative humidity is kept as given and not refused.
    EXPECT_EQ(in.Extra[8], u"-5");
    EXPECT_EQ(in.Extra[34], u"2");
    EXPECT_EQ(in.Extra[36], u"0.5");
    EXPECT_TRUE(in.Extra[5].isEmpty());

    // The same TBoxInput is reused; an explicit empty description still sets HasDescription and
    // wins over gost.
    ParseBoxInput(u"{\"length\": 1, \"width\": 2, \"height\": 3, \"description\": \"\", \"gost\": \"x\"}"_s, in);
    EXPECT_TRUE(in.HasDescription);
    EXPECT_EQ(in.Description, u"");
}

TEST(StressJsonInputTest, FileWithByteOrderMarkAndSizeLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"request.json"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark, which must be skipped for the JSON to parse.
    f.write("\xEF\xBB\xBF{\"length\": 590, \"width\": 190, \"height\": 190, \"description\": \"Ящик\"}");
    f.close();
    TBoxInput in;
    // Spaces and the newline around the path are trimmed before the file is opened.
    ParseBoxInput(u"  "_s + path + u"\n"_s, in);
    EXPECT_EQ(in.Description, u"Ящик");

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1048577 bytes is one over 1 MiB; the inline text of 1048578 characters is refused with the
    // same message.
    f.write(QByteArray(1048577, ' '));
    f.close();
    EXPECT_EQ(parseError(path), u"JSON больше 1 МБ.");
    EXPECT_EQ(parseError(u"{"_s + QString(1048576, u' ') + u"}"_s), u"JSON больше 1 МБ.");

    // Bytes that are no UTF-8 are refused instead of being replaced without a word.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"length\": 1, \"width\": 2, \"height\": 3, \"description\": \"\xC4\xF9\xE8\xEA\"}");
    f.close();
    EXPECT_EQ(parseError(path), u"Файл JSON не в кодировке UTF-8: "_s + path);
}

// Each test starts from a fresh TTestEngine whose defaults give the 590 × 190 × 190 box seen
// below.
class CompanionJsonTest : public ::testing::Test
{
protected:
    TTestEngine t;
    TStressEngine &e = t.Engine;
};

TEST_F(CompanionJsonTest, GostDocumentMembersInOrder)
{
    e.Edit33.Text = u"Ящик \"А\""_s;
    // Each alias pair is written twice in a fixed order (length and dimensionsMm, profile and
    // flute, mark and boardGrade, description and product), and the quotes in the text are
    // escaped.
    const QByteArray json = BuildCompanionJson(cpGost, e);
    EXPECT_TRUE(json.startsWith("{\"source\":\"Corvane\",\"length\":590,\"width\":190,\"height\":190,"
                                "\"dimensionsMm\":{\"length\":590,\"width\":190,\"height\":190},"
                                "\"profile\":\"B\",\"flute\":\"B\",\"mark\":\"Т22\",\"boardGrade\":\"Т22\","
                                "\"description\":\"Ящик \\\"А\\\"\",\"product\":\"Ящик \\\"А\\\"\",\"currency\":\"$\","
                                "\"grossMassKg\":2.77,\"tareMassKg\":"))
        << json.toStdString();
    EXPECT_TRUE(json.contains(",\"netMassKg\":2.5,\"stackCount\":10,\"boardType\":\"T\",\"hasHeightCutouts\":false,"
                              "\"productSupportsStack\":false,\"highHumidityStorage\":false,\"boardLayers\":3,"
                              "\"corvane\":{\"thicknessMm\":3,\"netMassKg\":2.5,\"productSupportN\":0,"
                              "\"humidityPercent\":50,\"overhangAreaMm2\":0,\"flapGapMm\":0,\"boxSpacingMm\":0,"
                              "\"storageDays\":-1,\"ectSafety\":0.1,\"additionalECT\":6.14,\"processSafety\":0.5,"
                              "\"deliveryKm\":1000,\"stackHeightMm\":1950,\"layers\":10,\"palletCount\":1,"
                              "\"palletMassKg\":20,\"bctN\":0,\"verticalDimension\":2}}"))
        << json.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json).object();
    // blank 0.635237 m2 of the default grade's base composition, 125 + 112 x 1.38 + 140 g/m2
    EXPECT_NEAR(doc.value(u"tareMassKg").toDouble(), 0.635237 * 419.56 / 1000, 1e-12);
}

TEST_F(CompanionJsonTest, OtherKindsCarryTheirOwnMembers)
{
    const QByteArray palletizer = BuildCompanionJson(cpPalletizer, e);
    EXPECT_TRUE(palletizer.contains(",\"currency\":\"$\",\"box\":{\"length\":590,\"width\":190,\"height\":190,"
                                    "\"profile\":\"B\",\"link_layers\":false,\"weight\":2.5},\"pallet\":{\"length\":1200,"
                                    "\"width\":1000,\"height\":1950,\"include_pallet\":false,\"include_pallet_weight\":false},"
                                    "\"settings\":{\"mode\":\"box\",\"internal_sizes\":true},\"corvane\":{"));
    // The techcard build runs after RadioGroup8 is set to 1, the calculator build after
    // RadioGroup2 is set to 2.
    e.RadioGroup8.ItemIndex = 1;
    const QByteArray techcard = BuildCompanionJson(cpTechcard, e);
    EXPECT_TRUE(techcard.contains(",\"boxType\":\"FEFCO 0201\",\"boardColor\":\"Белый\",\"contract\":\"\",\"logoName\":\"\","
                                  "\"logoData\":\"\",\"designItems\":[],\"signs\":[],\"signPositions\":{},\"corvane\":{"));
    e.RadioGroup2.ItemIndex = 2;
    const QByteArray calculator = BuildCompanionJson(cpCalculator, e);
    EXPECT_TRUE(calculator.contains(",\"dimensions\":{\"length\":590,\"width\":190,\"height\":190},"
                                    "\"producttype\":\"Гофрокороб\",\"printing\":{\"prnsqr\":1},\"corvane\":{"));
    // The calculator kind carries no mass members.
    EXPECT_FALSE(calculator.contains("grossMassKg"));
}

TEST_F(CompanionJsonTest, EveryKindReadsBackIntoTheSameBox)
{
    e.Edit33.Text = u"Коробка"_s;
    e.Edit16.Text = u"Т-23"_s;
    e.Edit8.Text = u"60,5"_s;
    e.CurrencyName = u"руб"_s;
    // Every kind must bring back the same sizes, profile, grade, description and currency; Edit8's
    // "60,5" returns as "60.5" in Extra[8], the slot humidityPercent fills.
    for (const TCompanion kind : {cpGost, cpPalletizer, cpTechcard, cpCalculator}) {
        TBoxInput in;
        ParseBoxInput(QString::fromUtf8(BuildCompanionJson(kind, e)), in);
        EXPECT_EQ(in.LengthMm, u"590");
        EXPECT_EQ(in.HeightMm, u"190");
        EXPECT_EQ(in.Profile, u"B");
        EXPECT_EQ(in.Grade, u"Т-23");
        EXPECT_EQ(in.Description, u"Коробка");
        EXPECT_EQ(in.Currency, u"руб");
        EXPECT_EQ(in.Extra[8], u"60.5");
        EXPECT_EQ(in.Extra[5], u"10");
        EXPECT_EQ(in.Extra[18], u"1950");
    }
}

TEST_F(CompanionJsonTest, RefusesWhatCannotBeSent)
{
    // clang-format off
    const struct { const char16_t *slot; const char16_t *value; const char16_t *message; } cases[] = {
        {u"Edit1", u"0", u"Размеры должны быть положительными."},
        {u"Edit6", u"-1", u"Масса продукта не может быть отрицательной."},
        {u"Edit34", u"0", u"В штабеле должен быть хотя бы один ящик."},
        {u"Edit13", u"x", u"Введите конечное число: x"},
    };
    // clang-format on
    for (const auto &c : cases) {
        // A fresh engine per case means exactly one slot is wrong and its message is the one
        // thrown.
        TTestEngine fresh;
        fresh.Engine.Slot(QString::fromUtf16(c.slot))->Text = QString::fromUtf16(c.value);
        try {
            BuildCompanionJson(cpGost, fresh.Engine);
            ADD_FAILURE() << "built";
        } catch (const EStressError &x) {
            EXPECT_EQ(x.message(), QString::fromUtf16(c.message));
        }
    }
    // With RadioGroup3 left unselected the techcard build throws EInvalidArgument rather than an
    // EStressError message.
    e.RadioGroup3.ItemIndex = -1;
    EXPECT_THROW(BuildCompanionJson(cpTechcard, e), EInvalidArgument);
}

} // namespace
