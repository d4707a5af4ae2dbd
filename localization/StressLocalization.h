#pragma once

#include <QString>
#include <QStringList>

// The ten interface languages in menu order; Russian is the source language.
const QStringList &LanguageCodes();

// The active language code, "ru" until SetLanguage chooses another.
QString CurrentLanguage();

// Activates a language by its code, letter case ignored; an unknown or empty code selects "ru".
void SetLanguage(const QString &code);

// The text in the active language: the whole text looked up by its trimmed form; the text
// itself when there is no entry or Russian is active.
QString Translate(const QString &text);

// A text made of a label, ": " and a value, translated by its label (the whole text is looked
// up when the label has no entry).
QString TranslateLabelled(const QString &text);
