#include "StressCalcFlow.h"
#include "StressDesign.h"
#include "StressLocalization.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

using TEntries = QList<QPair<QString, QString>>;

QByteArray tableBytes(const QString &code)
{
    QFile file(u":/localization/LANG_"_s + code.toUpper());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
    return file.readAll();
}

bool hasCyrillic(const QString &s)
{
    static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
    return s.contains(cyrillic);
}

// A Russian word of three letters or more: the key is a text to translate, not a letter or
// a unit such as "Н" or "мм".
bool hasRussianWord(const QString &s)
{
    static const QRegularExpression word(u"\\p{Cyrillic}{3,}"_s);
    return s.contains(word);
}

// Board grades are data and keep their Cyrillic letter in every language.
QString withoutGrades(QString s)
{
    static const QRegularExpression grade(u"[ТП]-?\\d+"_s);
    return s.remove(grade);
}

// A key that is only the name of a standard ("ГОСТ 9142-90") may stand in Latin letters.
bool isStandardName(const QString &s)
{
    static const QRegularExpression standard(u"^ГОСТ [\\d-]+$"_s);
    return standard.match(s).hasMatch();
}

// Folded keys of the Russian table: the texts the lookup finds.
const QSet<QString> &russianKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const auto &[name, value] : TranslationEntries(u"ru"_s))
            set.insert(name.toCaseFolded());
        return set;
    }();
    return keys;
}

bool hasKey(const QString &text)
{
    return russianKeys().contains(text.trimmed().toCaseFolded());
}

} // namespace

TEST(TranslationTables, SameKeysInTheSameOrderAndNoEmptyValue)
{
    const QByteArray ruBytes = tableBytes(u"ru"_s);
    const TEntries ru = ParseTranslationTable(ruBytes);
    ASSERT_GT(ru.size(), 200);
    for (const auto &[name, value] : ru) {
        EXPECT_EQ(name, value) << "the Russian table maps a text to itself: " << name.toStdString();
        EXPECT_FALSE(name.isEmpty());
    }

    for (const QString &code : LanguageCodes()) {
        SCOPED_TRACE(code.toStdString());
        const QByteArray bytes = tableBytes(code);
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        // Every line ends in CR LF and holds "=".
        const QList<QByteArray> lines = bytes.mid(3).chopped(2).split('\n');
        EXPECT_EQ(lines.size(), ru.size());
        for (const QByteArray &line : lines) {
            EXPECT_TRUE(line.endsWith('\r') || &line == &lines.last()) << line.toStdString();
            EXPECT_TRUE(line.contains('=')) << line.toStdString();
        }

        const TEntries table = ParseTranslationTable(bytes);
        ASSERT_EQ(table.size(), ru.size());
        int identical = 0;
        for (qsizetype i = 0; i < ru.size(); ++i) {
            EXPECT_EQ(table[i].first, ru[i].first) << "line " << i + 1;
            EXPECT_FALSE(table[i].second.trimmed().isEmpty()) << table[i].first.toStdString();
            if (table[i].second == ru[i].first)
                ++identical;
        }
        // A language of its own, not a copy of the Russian texts (Serbian and Kazakh share
        // some words with Russian).
        if (code != u"ru") {
            EXPECT_LT(identical, ru.size() / 10) << identical << " texts left as in Russian";
        }
    }
}

TEST(TranslationTables, EachLanguageInItsScript)
{
    static const QRegularExpression hebrew(u"\\p{Hebrew}"_s);
    for (const QString &code : LanguageCodes()) {
        if (code == u"ru")
            continue;
        SCOPED_TRACE(code.toStdString());
        const bool cyrillicLanguage = code == u"kk" || code == u"sr";
        for (const auto &[name, value] : TranslationEntries(code)) {
            if (!cyrillicLanguage) {
                EXPECT_FALSE(hasCyrillic(withoutGrades(value))) << name.toStdString() << " = " << value.toStdString();
            }
            if (!hasRussianWord(name) || isStandardName(name))
                continue;
            if (cyrillicLanguage) {
                EXPECT_TRUE(hasCyrillic(value)) << name.toStdString() << " = " << value.toStdString();
            }
            if (code == u"he") {
                EXPECT_TRUE(value.contains(hebrew)) << name.toStdString() << " = " << value.toStdString();
            }
        }
    }
}

TEST(TranslationTables, EnglishSampleRows)
{
    const TEntries en = TranslationEntries(u"en"_s);
    // clang-format off
    const TEntries samples{
        {u"Язык"_s, u"Language"_s},
        {u"Русский"_s, u"Russian"_s},
        {u"English"_s, u"English"_s},
        {u"Предельная нагрузка"_s, u"Limit load"_s},
        {u"Введите исходные данные и выполните расчёт."_s, u"Enter inputs and calculate."_s},
        {u"Итог:"_s, u"Result:"_s},
    };
    // clang-format on
    for (const auto &row : samples)
        EXPECT_TRUE(en.contains(row)) << row.first.toStdString();
}

// Every text the window is designed with and every language name of its menu has an entry;
// texts without Russian words (L, FLEXO, BHS-3) stand as they are in every language.
TEST(TranslationTables, EveryDesignTextHasAnEntry)
{
    QStringList texts = LanguageNames();
    texts << DeviationCaption() << PaperValuesNote();
    for (const TDesignPage &page : DesignPages())
        texts << page.Caption;
    for (const TDesignControl &c : DesignControls())
        texts << c.Group << c.Caption << c.Items << c.Hint;
    for (const TDesignColumn &column : SavedBoxColumns() + PriceColumns() + PaperFieldColumns()) {
        texts << column.Title;
        for (const auto &[code, word] : column.ValueTitles)
            texts << word;
    }

    for (const QString &t : texts)
        if (hasCyrillic(t) || LanguageNames().contains(t)) {
            EXPECT_TRUE(hasKey(t)) << t.toStdString();
        }
}

// The titles, values, status texts, verdict and warnings the calculation flow hands on for
// translation, and the texts the window writes itself (the banner, the verdict's notes, the
// saved boxes' messages, the column menu): every Russian literal of their sources (adjacent
// literals joined) except the failure prefixes, which are shown as written.
TEST(TranslationTables, EveryResultTextOfTheCalculationFlowHasAnEntry)
{
    static const QRegularExpression literal(u"((?:u\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)_s"_s);
    static const QRegularExpression part(u"u\"((?:[^\"\\\\]|\\\\.)*)\""_s);
    const QString seriesPrefix = CalculationFailurePrefix(true);
    const QString singlePrefix = CalculationFailurePrefix(false);
    for (const char *unit : {"automation/StressCalcFlow.cpp", "automation/StressVerdict.cpp", "app/StressBanner.cpp",
                             "app/StressVerdictView.cpp", "app/StressMainStore.cpp", "app/StressColumns.cpp"}) {
        SCOPED_TRACE(unit);
        QFile source(QStringLiteral(TEST_SOURCE_DIR "/../../") + QLatin1StringView(unit));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString code = QString::fromUtf8(source.readAll());
        int checked = 0;
        for (auto it = literal.globalMatch(code); it.hasNext();) {
            QString text;
            for (auto parts = part.globalMatch(it.next().captured(1)); parts.hasNext();)
                text += parts.next().captured(1);
            if (!hasCyrillic(text) || text == seriesPrefix || text == singlePrefix)
                continue;
            EXPECT_TRUE(hasKey(text)) << text.toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 0); // the scan still finds the unit's texts
    }
}
