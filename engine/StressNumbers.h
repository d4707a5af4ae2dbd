#pragma once

#include <QString>

// Number and grade text shared by every part of the program.
double ReadNumber(const QString &text);                 // fails with EConvertError
QString NumberText(long double value);
void NormalizeGrade(const QString &text, QString &result);
