#include "StressDefaults.h"

#include "StressData.h"
#include "StressErrors.h"
#include "StressModel.h"
#include "StressNumbers.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// The shortest decimal text of a value with the decimal separator of the user's locale.
QString localNumberText(double value)
{
    QString text = NumberText(value);
    const QString point = QLocale().decimalPoint();
    if (point != u".")
        text.replace(u'.', point);
    return text;
}

// A number read in the user's locale: its decimal separator, no group separators.
double readLocalNumber(const QString &text)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("Введите конечное число: ") + text);
    return value;
}

} // namespace

void ApplyDefaults(TStressEngine &e)
{
    // 1. Texts.
    const char16_t *const texts[37] = {
        u"",    u"",    u"",     u"",   u"6",    u"2.5",   u"0",    u"50",   u"0",   u"0",
        u"0",   u"-1",  u"0.1",  u"6.14", u"0.5", u"Т22",  u"1000", u"1950", u"0",   u"0",
        u"0",   u"0",   u"0",    u"0",  u"0",    u"0",     u"0",    u"0",    u"0",   u"0",
        u"0.95", u"10000", u"",  u"1",  u"20",   u"0",     u"",
    };
    TCalcValue *const edits[37] = {
#define CORVANE_SLOT_ADDRESS(name) &e.name,
        CORVANE_EDIT_SLOTS(CORVANE_SLOT_ADDRESS)
#undef CORVANE_SLOT_ADDRESS
    };
    for (int i = 0; i < 37; ++i)
        edits[i]->Text = QString::fromUtf16(texts[i]);

    // 2. Choices.
    const qint32 choices[11] = {2, 1, 0, 1, 0, 0, 0, 0, -1, 1, 0};
    TCalcValue *const radios[11] = {
#define CORVANE_SLOT_ADDRESS(name) &e.name,
        CORVANE_RADIO_SLOTS(CORVANE_SLOT_ADDRESS)
#undef CORVANE_SLOT_ADDRESS
    };
    for (int i = 0; i < 11; ++i)
        radios[i]->ItemIndex = choices[i];

    // 3. Flags and positions.
    TCalcValue *const checks[9] = {
#define CORVANE_SLOT_ADDRESS(name) &e.name,
        CORVANE_CHECK_SLOTS(CORVANE_SLOT_ADDRESS)
#undef CORVANE_SLOT_ADDRESS
    };
    for (int i = 0; i < 9; ++i)
        checks[i]->Checked = i == 8;
    e.UpDown1.Position = 6;
    e.UpDown2.Position = 50;

    // 4. Box, flute height and pallet from the Status row.
    if (!e.fdm)
        throw EInvalidArgument(QStringLiteral("ApplyDefaults: нет справочников (fdm)"));
    TClientDataset &status = e.fdm->Status;
    // Without its one row every default would read as 0 and the first calculation would
    // blame the box length; name the table instead.
    if (status.IsEmpty())
        throw EDataError(QStringLiteral("Справочник стартовых настроек statuquo пуст: размеры ящика и "
                                        "поддона по умолчанию взять неоткуда. Проверьте файл statuquo.xml "
                                        "в папке пользователя."));
    e.Edit1.Text = localNumberText(status.FieldByName(u"LSB").AsFloat());
    e.Edit2.Text = localNumberText(status.FieldByName(u"BSB").AsFloat());
    e.Edit3.Text = localNumberText(status.FieldByName(u"HSB").AsFloat());
    e.Edit4.Text = localNumberText(status.FieldByName(u"W").AsFloat());
    e.PalletL = status.FieldByName(u"PL").AsFloat();
    e.PalletB = status.FieldByName(u"PB").AsFloat();

    // 5. Layers: stack height over box height, truncated. A box height of 0 (never in the
    // shipped seed) leaves the default of 6 layers.
    const double layers = std::trunc(readLocalNumber(e.Edit18.Text) / readLocalNumber(e.Edit3.Text));
    if (std::isfinite(layers) && layers >= std::numeric_limits<qint32>::min()
        && layers <= std::numeric_limits<qint32>::max())
        e.UpDown1.Position = qint32(layers);
    e.Edit5.Text = QString::number(e.UpDown1.Position);

    // 6. Profile from the flute height: C flute from 3.5 mm.
    e.RadioGroup3.ItemIndex = readLocalNumber(e.Edit4.Text) >= 3.5 ? 1 : 0;

    // 7. Currency: A1 rounded, halves to even.
    const double a1 = status.FieldByName(u"A1").AsFloat();
    const double code = std::isfinite(a1) ? std::nearbyint(a1) : 0;
    if (code == 1)
        e.CurrencyName = QStringLiteral("руб");
    else if (code == 2)
        e.CurrencyName = QStringLiteral("USD");
    else if (code == 3)
        e.CurrencyName = QStringLiteral("EUR");
    else if (code == 4)
        e.CurrencyName = QStringLiteral("грн");
    else
        e.CurrencyName = status.FieldByName(u"ValName").AsString();
}
