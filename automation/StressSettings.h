#pragma once

#include "StressReportFormat.h"

#include <QString>

class TIniFile;
class TStressEngine;

// The main window's choices that live outside the engine's slots.
struct TInterfaceSettings
{
    int GostLoadEdition = 1990; // 1990 or 2014
    QString Language = QStringLiteral("ru");
    QString PalletLText;        // texts of the pallet size boxes
    QString PalletBText;
    QString RequiredMarginText = QStringLiteral("0"); // "Требуемый запас, %" of the board choice
    TReportFormat ReportFormat = TReportFormat::Picture;
};

// The settings file, "userdata/settings.ini" of the program folder.
QString SettingsFileName(const QString &programDir);

// Applies the settings file as the window does at start: Input/Edit1..Edit36, Choice/
// RadioGroup1..11, Flags/CheckBox1..9 into the engine's slots, Interface/GostLoadEdition,
// Interface/Currency (into the engine's CurrencyName, "$" when missing), Interface/Language,
// Interface/ReportFormat ("text" or "picture"; any other value keeps the current one),
// Input/PalletL, Input/PalletB and Input/RequiredMargin. A missing value, or one that is not an integer where one
// is expected, keeps the current value; a choice index out of range is clamped as the window
// shows it (ClampRadioIndex). `ui` holds the current values on entry.
void ApplySettings(const TIniFile &ini, TStressEngine &engine, TInterfaceSettings &ui);

// Writes the same values back into `ini` (the caller saves the file).
void StoreSettings(const TStressEngine &engine, const TInterfaceSettings &ui, TIniFile &ini);
