/*
 * Moves the window's inputs between the settings file and the engine. ApplySettings reads 36 Edit
 * texts, 11 RadioGroup choices and 9 CheckBox flags into the engine's slots, plus the interface
 * fields. StoreSettings writes the same keys under the same sections. A value missing from the
 * file keeps the current slot or field, except the currency, language and load edition, which fall
 * back to "$", "ru" and 1990.
 */
#include "StressSettings.h"

#include "StressDesign.h"
#include "StressIniFile.h"
#include "StressModel.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const QString Input = u"Input"_s;
const QString Choice = u"Choice"_s;
const QString Flags = u"Flags"_s;
const QString Interface = u"Interface"_s;

QString editName(int i) { return u"Edit"_s + QString::number(i); }
QString radioName(int i) { return u"RadioGroup"_s + QString::number(i); }
QString checkName(int i) { return u"CheckBox"_s + QString::number(i); }

} // namespace

QString SettingsFileName(const QString &programDir)
{
    // Always under the program folder's userdata, whereas TProgramPaths::SettingsFile can point to
    // the per-user folder.
    return QDir(programDir).filePath(u"userdata/settings.ini"_s);
}

void ApplySettings(const TIniFile &ini, TStressEngine &engine, TInterfaceSettings &ui)
{
    for (int i = 1; i <= 36; ++i) {
        // Slot must return a slot for every name from Edit1 to Edit36; the pointer is used
        // directly.
        TCalcValue *slot = engine.Slot(editName(i));
        slot->Text = ini.value(Input, editName(i), slot->Text);
    }
    for (int i = 1; i <= 11; ++i) {
        TCalcValue *slot = engine.Slot(radioName(i));
        // A stored index out of range is shown as the window shows it: beyond the last item
        // the last one, below -1 none.
        if (const auto v = ini.integer(Choice, radioName(i)))
            slot->ItemIndex = ClampRadioIndex(radioName(i), *v);
    }
    for (int i = 1; i <= 9; ++i) {
        TCalcValue *slot = engine.Slot(checkName(i));
        if (const auto v = ini.integer(Flags, checkName(i)))
            slot->Checked = *v != 0;
    }
    // Only 2014 is kept; any other stored number, such as 2000, reads as 1990.
    ui.GostLoadEdition = ini.integer(Interface, u"GostLoadEdition"_s).value_or(1990) == 2014 ? 2014 : 1990;
    engine.CurrencyName = ini.value(Interface, u"Currency"_s, u"$"_s);
    ui.Language = ini.value(Interface, u"Language"_s, u"ru"_s);
    // An unknown or empty ReportFormat keeps the format ui already holds.
    ui.ReportFormat = ReportFormatFromText(ini.value(Interface, u"ReportFormat"_s, QString())).value_or(ui.ReportFormat);
    ui.PalletLText = ini.value(Input, u"PalletL"_s, ui.PalletLText);
    ui.PalletBText = ini.value(Input, u"PalletB"_s, ui.PalletBText);
    ui.RequiredMarginText = ini.value(Input, u"RequiredMargin"_s, ui.RequiredMarginText);
}

void StoreSettings(const TStressEngine &engine, const TInterfaceSettings &ui, TIniFile &ini)
{
    for (int i = 1; i <= 36; ++i)
        ini.setValue(Input, editName(i), engine.Slot(editName(i))->Text);
    for (int i = 1; i <= 11; ++i)
        ini.setValue(Choice, radioName(i), QString::number(engine.Slot(radioName(i))->ItemIndex));
    for (int i = 1; i <= 9; ++i)
        ini.setValue(Flags, checkName(i), engine.Slot(checkName(i))->Checked ? u"1"_s : u"0"_s);
    ini.setValue(Interface, u"GostLoadEdition"_s, QString::number(ui.GostLoadEdition));
    ini.setValue(Interface, u"Currency"_s, engine.CurrencyName);
    ini.setValue(Interface, u"Language"_s, ui.Language);
    ini.setValue(Interface, u"ReportFormat"_s, ReportFormatText(ui.ReportFormat));
    ini.setValue(Input, u"PalletL"_s, ui.PalletLText);
    ini.setValue(Input, u"PalletB"_s, ui.PalletBText);
    ini.setValue(Input, u"RequiredMargin"_s, ui.RequiredMarginText);
}
