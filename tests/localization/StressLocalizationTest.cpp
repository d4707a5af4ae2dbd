#include "StressErrors.h"
#include "StressLocalization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every test starts and ends in Russian, as the program does.
class Localization : public ::testing::Test
{
protected:
    void SetUp() override { SetLanguage(u"ru"_s); }
    void TearDown() override { SetLanguage(u"ru"_s); }
};

} // namespace

TEST_F(Localization, CodesAreMatchedWithoutCaseAndAnythingElseIsRussian)
{
    // clang-format off
    struct Case { const char *given; const char *active; } cases[] = {
        {"en", "en"}, {"EN", "en"}, {"He", "he"}, {"sr", "sr"}, {"KK", "kk"},
        {"", "ru"}, {"xx", "ru"}, {"eng", "ru"}, {" en", "ru"}, {"ru", "ru"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SetLanguage(u"de"_s);
        SetLanguage(text(c.given));
        EXPECT_EQ(CurrentLanguage(), text(c.active)) << c.given;
    }
}

TEST_F(Localization, EveryLanguageHasItsTableAndItsName)
{
    ASSERT_EQ(LanguageCodes().size(), 10);
    ASSERT_EQ(LanguageNames().size(), 10);
    EXPECT_EQ(LanguageNames().at(0), u"Русский"_s);
    EXPECT_EQ(LanguageNames().at(7), u"עברית"_s);
    for (const QString &code : LanguageCodes()) {
        SetLanguage(code);
        EXPECT_EQ(CurrentLanguage(), code);
        EXPECT_FALSE(TranslationEntries(code).isEmpty()) << code.toStdString();
    }
    EXPECT_THROW(TranslationEntries(u"xx"_s), EDataError);
}

TEST_F(Localization, RussianIsNeverLookedUp)
{
    // A table that would change the text is not consulted while Russian is active.
    SetLanguageTable(u"ru"_s, "\xEF\xBB\xBF\xD0\xAF\xD0\xB7\xD1\x8B\xD0\xBA=Language\r\n");
    EXPECT_EQ(Translate(u"Язык"_s), u"Язык"_s);
    EXPECT_EQ(Translate(u"  Язык  "_s), u"  Язык  "_s);
    EXPECT_EQ(TranslateLabelled(u"Язык: 5"_s), u"Язык: 5"_s);
}

TEST_F(Localization, LookupTrimsIgnoresCaseAndKeepsTheStoredValue)
{
    SetLanguage(u"en"_s);
    // clang-format off
    struct Case { const char *source; const char *shown; } cases[] = {
        {"Язык", "Language"},
        {"  Язык\t", "Language"},                      // found by its trimmed form, spaces lost
        {"\x01Язык\r\n", "Language"},                  // control characters count as spaces
        {"ЯЗЫК", "Language"},                          // Cyrillic upper case
        {"язык", "Language"},
        {"ПРЕДЕЛЬНАЯ НАГРУЗКА", "Limit load"},
        {"Итог:", "Result:"},
        {"  Нет такого текста  ", "  Нет такого текста  "}, // no entry: unchanged, spaces kept
        {"", ""},
        {"Язык\u00A0", "Язык\u00A0"},                  // a no-break space is not trimmed
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(Translate(text(c.source)), text(c.shown)) << c.source;

    // The value keeps its own spaces: a prefix to which the caller appends a path.
    EXPECT_EQ(Translate(u"Файл руководства не найден: "_s) + u"/opt/help/manual-ru.html"_s,
              u"Manual file not found: /opt/help/manual-ru.html"_s);
}

TEST_F(Localization, TheEarlierOfTwoLinesWins)
{
    // Two keys that differ only in letter case, a line without "=", a lone CR and LF as line
    // ends, a value with spaces and "=" in it.
    const QByteArray table = "\xEF\xBB\xBF"
                             "\xD0\x94\xD0\xB0=Yes\r\n"           // Да
                             "\xD0\x94\xD0\x90=YES\r\n"           // ДА
                             "no equals sign here\r"
                             "\xD0\xBD\xD0\xB5\xD1\x82= no = not \n" // нет
                             "\xD0\x94\xD0\xB0=later";
    SetLanguageTable(u"en"_s, table);
    EXPECT_EQ(Translate(u"ДА"_s), u"Yes"_s);
    EXPECT_EQ(Translate(u"да"_s), u"Yes"_s);
    EXPECT_EQ(Translate(u"НЕТ"_s), u" no = not "_s);
    EXPECT_EQ(Translate(u"no equals sign here"_s), u"no equals sign here"_s);
}

TEST(TranslationTableText, LinesNamesAndValues)
{
    using Entries = QList<QPair<QString, QString>>;
    // clang-format off
    struct Case { QByteArray bytes; Entries entries; } cases[] = {
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF" "a=b", {{u"a"_s, u"b"_s}}},
        {"a=b\r\nc=d\r\n", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"a=b\rc=d\ne=f", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, {u"e"_s, u"f"_s}}},
        {"a=b\r\n\r\nc=d", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {" a = b c \r\n", {{u" a "_s, u" b c "_s}}},
        {"a==b=c", {{u"a"_s, u"=b=c"_s}}},
        {"=x\r\nplain\r\nk=", {{QString(), u"x"_s}, {u"k"_s, QString()}}},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(ParseTranslationTable(c.bytes), c.entries) << c.bytes.toStdString();
}

TEST_F(Localization, LabelledTextsAreTranslatedByTheirLabel)
{
    SetLanguage(u"en"_s);
    // clang-format off
    struct Case { const char *source; const char *shown; } cases[] = {
        // label with an entry: translated label, one space, the value as it was
        {"Дата и время расчёта: 13.12.2026 10:05:07", "Date and time of calculation: 13.12.2026 10:05:07"},
        {"  Форм-фактор: 1.05", "Form factor: 1.05"},
        // only the first ": " divides the text
        {"Форм-фактор: 1: 2", "Form factor: 1: 2"},
        // a label without an entry: the whole text is looked up
        {"Режим: прямая задача", "Mode: direct task"},
        {"Не проводится: продукция воспринимает нагрузку штабеля", "Not tested: the product carries the stack load"},
        // neither: unchanged
        {"Нечто: 5", "Нечто: 5"},
        // no ": " at all: a plain lookup
        {"Исходные данные", "Input data"},
        {"L/B:1", "L/B:1"},
        {"", ""},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(TranslateLabelled(text(c.source)), text(c.shown)) << c.source;
}

TEST_F(Localization, TheManualFollowsTheLanguageAndFallsBackToRussian)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ru = QDir(dir.path()).filePath(u"manual-ru.html"_s);
    const QString en = QDir(dir.path()).filePath(u"manual-en.html"_s);

    EXPECT_EQ(ManualFileName(dir.path()), ru); // named even while missing
    SetLanguage(u"de"_s);
    EXPECT_EQ(ManualFileName(dir.path()), ru);

    QFile file(en);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ManualFileName(dir.path()), en);
    SetLanguage(u"ru"_s);
    EXPECT_EQ(ManualFileName(dir.path()), ru);
}

// The build puts the manual beside the programs, where the window opens it; the pages load
// nothing from elsewhere, so they open offline and from any install folder.
TEST_F(Localization, TheManualStandsBesideTheProgramsAndIsSelfContained)
{
    const QString helpDir = QStringLiteral(TEST_BINARY_DIR "/bin/help");
    for (const QString &code : {u"ru"_s, u"en"_s}) {
        SetLanguage(code);
        QFile page(ManualFileName(helpDir));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.contains("<html lang=\"" + code.toLatin1() + "\">")) << code.toStdString();
        EXPECT_FALSE(html.contains("src=")) << code.toStdString();
        EXPECT_FALSE(html.contains("://")) << code.toStdString();
    }
}
