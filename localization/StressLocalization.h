#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Interface languages of the Corvane program. Every text the program shows is written in
// Russian; the active language's table turns such a source text into its translation. The
// ten tables are built into the program (resources ":/localization/LANG_<CODE>"), one line
// "Russian=translation" per text, the same keys in the same order in every table.

// The ten interface language codes in menu order; "ru" (the source language) first.
const QStringList &LanguageCodes();

// The display names of the ten languages, in the order of LanguageCodes (each in its own
// language: "Русский", "English", "Deutsch", …). The menu shows them as captions, so they
// are translated like any caption.
const QStringList &LanguageNames();

// The active language code, "ru" until SetLanguage chooses another.
QString CurrentLanguage();

// Activates a language by its code, ASCII letter case ignored, and loads its table; an
// unknown or empty code selects "ru". A table missing from the build throws EDataError and
// leaves the active language as it was.
void SetLanguage(const QString &code);

// As SetLanguage, with a table given as its file text instead of the built-in one (for
// checking a table under work, and for tests).
void SetLanguageTable(const QString &code, const QByteArray &utf8);

// The text in the active language. Nothing is looked up while Russian is active or for an
// empty text. Otherwise the text trimmed of characters up to U+0020 at both ends is looked
// up without regard to letter case (Cyrillic included), the first matching line winning;
// the translation comes back exactly as the table holds it. A text without an entry comes
// back unchanged, surrounding spaces included.
QString Translate(const QString &text);

// A text made of a label, ": " and a value, translated by its label: when the label with
// its colon has an entry, the translated label, one space and the value; otherwise the whole
// text is looked up. Only the first ": " divides the text.
QString TranslateLabelled(const QString &text);

// The lines of a table's text in file order as (name, value): a leading byte-order mark is
// skipped; CR LF, a lone CR and a lone LF end a line; the name is everything before the
// first "=", the value everything after it, spaces kept; a line without "=" is skipped.
QList<QPair<QString, QString>> ParseTranslationTable(const QByteArray &utf8);

// The entries of the built-in table of a language code (one of LanguageCodes, letter case
// ignored), in file order; throws EDataError for a code without a table.
QList<QPair<QString, QString>> TranslationEntries(const QString &code);

// The user manual in a help folder: "manual-en.html" while a language other than Russian
// is active and that file exists, otherwise "manual-ru.html" (whether or not it exists, so
// that the caller can name the missing file).
QString ManualFileName(const QString &helpDir);
