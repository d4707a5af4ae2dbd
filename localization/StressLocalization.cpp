/*
 * Keeps one process-wide active language, a code and a lookup table, that every function here
 * reads or replaces. SetLanguage resolves the code with knownCode, falls back to "ru", reads the
 * built-in table and passes its bytes to SetLanguageTable. SetLanguageTable parses them with
 * ParseTranslationTable and folds each name into the lookup. Translate and TranslateLabelled then
 * only read that table, and return their input untouched while "ru" is active.
 */
#include "StressLocalization.h"

#include "StressErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// The active language and its table, folded for the lookup: the first line of each
// letter-case-free name is the one kept, so an earlier line wins over a later one.
struct TActiveLanguage
{
    // Starts as "ru" with an empty table, so Translate returns every text unchanged until a
    // language is set.
    QString Code = u"ru"_s;
    QHash<QString, QString> Lookup;
};

// A function-local static, created on first use and shared by every function of this file.
TActiveLanguage &active()
{
    static TActiveLanguage language;
    return language;
}

// Covers the space, tab, CR, LF and the other C0 control characters.
bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

// Removes characters up to U+0020 (spaces and control characters) at both ends.
QString trimControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isTrimmed(text.at(first)))
        ++first;
    while (last > first && isTrimmed(text.at(last - 1)))
        --last;
    // Returns the same string when nothing is trimmed. Example: " Yes\n" gives first 1 and last 4,
    // so the result is "Yes".
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

// Maps a code in any letter case to its spelling in LanguageCodes, so "EN" gives "en". An empty or
// unknown code gives an empty string, which the callers treat as "ru".
QString knownCode(const QString &code)
{
    for (const QString &known : LanguageCodes())
        // The codes are ASCII letters, so a case-insensitive compare is exact here.
        if (known.compare(code, Qt::CaseInsensitive) == 0)
            return known;
    return QString();
}

QString resourcePath(const QString &code)
{
    // "de" gives ":/localization/LANG_DE".
    return u":/localization/LANG_"_s + code.toUpper();
}

QByteArray tableBytes(const QString &code)
{
    QFile file(resourcePath(code));
    // The throw comes before any state changes, so the active language stays as it was.
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(u"Таблица перевода LANG_"_s + code.toUpper() + u" отсутствует в программе."_s);
    return file.readAll();
}

} // namespace

const QStringList &LanguageCodes()
{
    static const QStringList codes{u"ru"_s, u"en"_s, u"de"_s, u"fr"_s, u"es"_s,
                                   u"it"_s, u"pt"_s, u"he"_s, u"kk"_s, u"sr"_s};
    return codes;
}

const QStringList &LanguageNames()
{
    static const QStringList names{u"Русский"_s,  u"English"_s,  u"Deutsch"_s,   u"Français"_s,
                                   u"Español"_s,  u"Italiano"_s, u"Português"_s, u"עברית"_s,
                                   u"Қазақша"_s,  u"Српски"_s};
    return names;
}

QString CurrentLanguage()
{
    return active().Code;
}

QList<QPair<QString, QString>> ParseTranslationTable(const QByteArray &utf8)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(utf8);
    // The byte-order mark survives decoding as U+FEFF, so it is removed from the text rather than
    // from the bytes.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<QPair<QString, QString>> entries;
    // One entry per LF plus one; a table with CR-only line ends simply grows the list.
    entries.reserve(text.count(u'\n') + 1);
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        // Only the first "=" divides the line, so "a=b=c" gives ("a", "b=c"). An empty line or a
        // line without "=" adds nothing.
        const QStringView line = QStringView(text).mid(start, end - start);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            entries.append({line.left(eq).toString(), line.mid(eq + 1).toString()});
        // CR LF counts as one line end; a lone CR or LF as one too.
        if (end < size && text.at(end) == u'\r' && end + 1 < size && text.at(end + 1) == u'\n')
            ++end;
        // Steps past the line end. A last line without a line end stops the loop at size, and an
        // empty text gives no entries.
        start = end + 1;
    }
    return entries;
}

QList<QPair<QString, QString>> TranslationEntries(const QString &code)
{
    const QString known = knownCode(code);
    if (known.isEmpty())
        throw EDataError(u"Нет таблицы перевода для языка «"_s + code + u"»."_s);
    return ParseTranslationTable(tableBytes(known));
}

// For "ru" the resource is only checked for existence. A build without it therefore goes to
// tableBytes and fails like any other missing table.
void SetLanguage(const QString &code)
{
    QString chosen = knownCode(code);
    if (chosen.isEmpty())
        chosen = u"ru"_s;
    // The Russian table is never consulted (the program's texts are Russian): not read in.
    if (chosen == u"ru" && QFile::exists(resourcePath(chosen)))
        SetLanguageTable(chosen, QByteArray());
    else
        SetLanguageTable(chosen, tableBytes(chosen));
}

void SetLanguageTable(const QString &code, const QByteArray &utf8)
{
    QString chosen = knownCode(code);
    if (chosen.isEmpty())
        chosen = u"ru"_s;
    const QList<QPair<QString, QString>> entries = ParseTranslationTable(utf8);
    QHash<QString, QString> lookup;
    lookup.reserve(entries.size());
    for (const auto &[name, value] : entries) {
        // Case folding makes upper- and lower-case spellings of a name one key. The contains check
        // keeps the earliest line's value.
        const QString folded = name.toCaseFolded();
        if (!lookup.contains(folded))
            lookup.insert(folded, value);
    }

    TActiveLanguage &language = active();
    language.Lookup = std::move(lookup);
    language.Code = chosen;
}

QString Translate(const QString &text)
{
    const TActiveLanguage &language = active();
    // With "ru" active the table is empty and is never searched.
    if (language.Code == u"ru" || text.isEmpty())
        return text;
    // Only the key is trimmed. A hit returns the table's value as stored; a miss returns the
    // original text with its spaces.
    const auto found = language.Lookup.constFind(trimControls(text).toCaseFolded());
    return found == language.Lookup.constEnd() ? text : found.value();
}

QString TranslateLabelled(const QString &text)
{
    // Example: "Load: 5" looks up "Load: ". That key trims to "Load:". If the table maps it to
    // "L:", the result is "L: 5".
    const qsizetype colon = text.indexOf(u": ");
    if (colon < 0)
        return Translate(text);
    const QString head = text.left(colon + 2);
    const QString translatedHead = Translate(head);
    if (translatedHead != head)
        return translatedHead + u' ' + text.mid(colon + 2);
    return Translate(text);
}

QString ManualFileName(const QString &helpDir)
{
    const QDir dir(helpDir);
    // Every non-Russian language prefers the English manual when that file exists.
    if (CurrentLanguage() != u"ru") {
        const QString english = dir.filePath(u"manual-en.html"_s);
        if (QFileInfo(english).isFile())
            return english;
    }
    return dir.filePath(u"manual-ru.html"_s);
}
