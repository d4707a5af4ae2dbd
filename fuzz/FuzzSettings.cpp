// The INI reader (TIniFile) with the settings rules of the window (ApplySettings), and a
// save of the applied settings that must read back to the same values.

#include "FuzzCommon.h"

#include "StressErrors.h"
#include "StressIniFile.h"
#include "StressModel.h"
#include "StressSettings.h"

namespace {

QString EngineState(const TStressEngine &engine, const TInterfaceSettings &ui)
{
    QString state;
    for (int i = 1; i <= 36; ++i)
        state += engine.Slot(QStringLiteral("Edit") + QString::number(i))->Text + u'\n';
    for (int i = 1; i <= 11; ++i)
        state += QString::number(engine.Slot(QStringLiteral("RadioGroup") + QString::number(i))->ItemIndex) + u'\n';
    for (int i = 1; i <= 9; ++i)
        state += engine.Slot(QStringLiteral("CheckBox") + QString::number(i))->Checked ? u'1' : u'0';
    return state + u'\n' + QString::number(ui.GostLoadEdition) + u'\n' + engine.CurrencyName + u'\n'
           + ui.Language + u'\n' + ui.PalletLText + u'\n' + ui.PalletBText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        TIniFile ini = TIniFile::fromText(QString::fromUtf8(FuzzBytes(data, size)));
        TStressEngine engine;
        TInterfaceSettings ui;
        ApplySettings(ini, engine, ui);
        const QString applied = EngineState(engine, ui);

        // What the window saves at exit must come back at the next start.
        StoreSettings(engine, ui, ini);
        const TIniFile reread = TIniFile::fromText(ini.text());
        TStressEngine again;
        TInterfaceSettings uiAgain;
        ApplySettings(reread, again, uiAgain);
        if (EngineState(again, uiAgain) != applied)
            FuzzBroken("saved settings read back differently");
    } catch (const EStressError &) {
    }
    return 0;
}
