#pragma once

#include <QString>
#include <QStringList>

// The ten interface languages in menu order; Russian is the source language.
const QStringList &LanguageCodes();

// The active language code, "ru" until SetLanguage chooses another.
QString CurrentLanguage();

// Activates a language by its code, letter case ignored; an unknown or empty code selects "ru".
void SetLanguage(const QString &code);
