/*
 * Runs one calculation or series of the main window on a TStressEngine whose slots already hold
 * the inputs, and turns the engine's results into result rows, verdict, warnings and a status
 * line. RunCalculationFlow drives the order: ControlsToEngine, the TSelectedPapers guard around
 * the paper catalogue's filter, validation, the engine run, the optional GOST 9142-2014 force,
 * then BuildResultRows and the verdict and warning builders that read that force back from the
 * result. ApplyBoxInputValues and LayersFromStackHeight fill the same slots from a parsed box
 * request, and ProfileBoard and ProfileOfBoardType keep profile, board type and flute height
 * consistent.
 */
#include "StressCalcFlow.h"

#include "Gost2014Formula.h"
#include "StressData.h"
#include "StressErrors.h"
#include "StressGost2014.h"
#include "StressJsonInput.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressRandom.h"
#include "StressValidation.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shows the engine the selected papers only while a calculation from the composition runs
// (nothing else reads the paper catalogue through its filter). A pending edit of the
// catalogue is posted either way.
class TSelectedPapers
{
public:
    // Records the filter and the filtered flag before anything changes them, so the destructor can
    // put them back. CheckBrowseMode posts a pending edit in both modes; only composition mode
    // swaps in SelectedFilter. A null dataset makes the guard do nothing.
    TSelectedPapers(TClientDataset *raw, bool composition) : FRaw(raw), FComposition(composition)
    {
        if (!FRaw)
            return;
        FFilter = FRaw->Filter();
        FFiltered = FRaw->Filtered();
        FRaw->CheckBrowseMode();
        if (!FComposition)
            return;
        // The filter text is set only when it differs, so a catalogue already filtered this way is
        // not filtered again.
        if (FFilter != SelectedFilter)
            FRaw->SetFilter(SelectedFilter);
        FRaw->SetFiltered(true);
    }
    // Mirrors the constructor. Exceptions are swallowed because a destructor that throws while a
    // failed calculation is unwinding would terminate the program.
    ~TSelectedPapers()
    {
        if (!FRaw)
            return;
        try {
            FRaw->CheckBrowseMode();
            if (!FComposition)
                return;
            if (FRaw->Filter() != FFilter)
                FRaw->SetFilter(FFilter);
            FRaw->SetFiltered(FFiltered);
        } catch (...) {
        }
    }

    inline static const QString SelectedFilter = u"Sel = True"_s;

private:
    TClientDataset *FRaw;
    bool FComposition;
    // The filter and the filtered flag as found at construction, restored by the destructor in
    // composition mode.
    QString FFilter;
    bool FFiltered = false;
};

// A value of the results list rounded to three decimals: x × 1000 rounded to an integer,
// halves to even, divided by 1000 (the captions round x / 0.001 instead, which can differ).
QString threeDecimalsText(double x)
{
    // Example: 12.3456 × 1000 = 12345.6, which rounds to 12346, giving 12.346.
    return NumberText(std::nearbyint(x * 1000) / 1000);
}

} // namespace

QString CalculationFailurePrefix(bool series)
{
    return series ? u"Серия не выполнена: "_s : u"Расчёт не выполнен: "_s;
}

void ControlsToEngine(TStressEngine &engine, const QString &palletL, const QString &palletB)
{
    qint32 v = 0;
    // The result is 0 whenever the text is not an integer. v is reset before each read so nothing
    // from the previous read carries over.
    engine.UpDown1.Position = TryReadInteger(engine.Edit5.Text, v) ? v : 0;
    v = 0;
    engine.UpDown2.Position = TryReadInteger(engine.Edit8.Text, v) ? v : 0;
    // A pallet text that is not a number throws here, before validation and before the catalogue
    // filter is touched.
    engine.PalletL = ReadNumber(palletL);
    engine.PalletB = ReadNumber(palletB);
}

QList<TResultRow> BuildResultRows(const TStressEngine &e, const TCalcFlowResult &gost, int gostLoadEdition)
{
    QList<TResultRow> rows;
    // The key defaults to the title. The GOST row passes its own key, so the 1990 and 2014 titles
    // share one previous value in the difference column.
    const auto add = [&rows](const QString &title, const QString &value, bool numeric,
                             const QString &key = QString(), bool translate = false) {
        rows.append({title, value, numeric, key.isEmpty() ? title : key, translate});
    };

    // The inverse task shows only these four rows, and no GOST or cost rows.
    if (e.CheckBox8.Checked) {
        add(u"Минимальный ВСТ, Н"_s, RoundedIntegerText(e.LastBCTLower), true);
        add(u"Максимальный ВСТ, Н"_s, RoundedIntegerText(e.LastBCTUpper), true);
        add(u"Несущая способность ящика, Н"_s, threeDecimalsText(e.LastBox), true);
        add(u"Число ящиков в штабеле"_s, e.Label94.Caption, true);
        return rows;
    }

    const QString gostKey = u"gost-load"_s;
    // Every edition other than 2014 shows the 1990 row from Label19.
    if (gostLoadEdition != 2014)
        add(u"Максимальная нагрузка по ГОСТ 9142-90, Н"_s, e.Label19.Caption, true, gostKey);
    else if (gost.Gost2014Applicable)
        add(u"Максимальная нагрузка по ГОСТ 9142-2014, Н"_s, threeDecimalsText(gost.Gost2014Force), true, gostKey);
    else
        add(u"Максимальная нагрузка по ГОСТ 9142-2014, Н"_s,
            u"Не проводится: продукция воспринимает нагрузку штабеля"_s, false, gostKey, true);
    add(u"ECT, кН/м"_s, e.Label26.Caption, true);
    add(u"Предельное сжатие по МакКи, Н"_s, e.Label28.Caption, true);
    add(u"Лабораторное сжатие, Н"_s, e.Label31.Caption, true);
    add(u"Несущая способность ящика, Н"_s, e.Label32.Caption, true);
    add(u"Сумма колец, Н"_s, e.Label55.Caption, true);
    add(u"Марка картона"_s, e.Label64.Caption, false);
    add(u"Базовая композиция"_s, e.Label62.Caption, false);
    if (CostUnavailable(e)) {
        add(u"Стоимость"_s, u"Нет соответствующего тарифа или расчёт не предусмотрен исходным модулем"_s, true);
    } else {
        add(u"Стоимость ящика"_s, e.Label65.Caption, true);
        add(u"Стоимость доставки"_s, e.Label66.Caption, true);
        add(u"Итого"_s, e.Label67.Caption, true);
    }
    return rows;
}

bool CostUnavailable(const TStressEngine &e)
{
    // Cost is unavailable for any board type other than item 0, or when the cost caption begins
    // with a zero followed by a space. A caption such as "10 …" does not match, because it begins
    // with "1".
    return e.RadioGroup6.ItemIndex != 0 || e.Label65.Caption.startsWith(u"0 "_s);
}

TCalcFlowResult RunCalculationFlow(TStressEngine &engine, const TCalcFlowOptions &options)
{
    ControlsToEngine(engine, options.PalletLText, options.PalletBText);
    // The guard is made after ControlsToEngine and lives until return, so the filter is restored
    // after the rows are built, including when validation or the engine throws.
    TSelectedPapers selected(engine.fdm ? &engine.fdm->Raw : nullptr, engine.CheckBox3.Checked);
    if (engine.fdm)
        engine.fdm->TBP_GOT.CheckBrowseMode();

    ValidateInputs(engine, options.Series);

    TCalcFlowResult result;
    // The generator state is captured before any run, even a single calculation, so a series can
    // be repeated from the same seed.
    result.Seed = RandSeed();
    // A non-empty SeriesGrade takes precedence, but only when Series is set; without Series it is
    // ignored.
    if (options.Series && !options.SeriesGrade.isEmpty())
        engine.GradeStatistics(result.Seed, options.SeriesGrade);
    else if (options.Series)
        engine.Statistics(result.Seed);
    else
        engine.Calculate();

    const bool direct = !engine.CheckBox8.Checked;
    // In the inverse task, or for edition 1990, HasGost2014 and Gost2014Applicable stay false.
    if (options.GostLoadEdition == 2014 && direct) {
        // The reference binds to the copy stored in the result, so the verdict and warnings see
        // exactly the inputs the force came from.
        const TGost2014Inputs &in = result.Gost2014Inputs = EngineGost2014Inputs(engine);
        result.Gost2014Force = Gost2014Force(in.StackCount, in.Cutouts, in.ProductCarries, in.HighHumidity,
                                             in.GrossMassKg);
        result.Gost2014Applicable = !in.ProductCarries;
        result.HasGost2014 = true;
    }

    // The rows, verdict and warnings read the GOST fields of the result, so these must be filled
    // first.
    result.Rows = BuildResultRows(engine, result, options.GostLoadEdition);
    result.Verdict = BuildVerdict(engine, result, options.GostLoadEdition, options.Series);
    result.Warnings = BuildWarnings(engine, result, options.GostLoadEdition);

    if (options.Series) {
        result.StatusTranslatable = true;
        result.Status = options.GostLoadEdition == 2014 && direct
                            ? u"Серия завершена. Нагрузка ГОСТ 2014 — по исходным данным; остальные результаты — квантили."_s
                            : u"Серия завершена. Показаны квантили; факторы относятся к последнему испытанию."_s;
    } else {
        result.Status = engine.Edit37.Text;
    }
    return result;
}

TProfileBoard ProfileBoard(qint32 profile)
{
    TProfileBoard board;
    // Example: profile 2 gives board type 1 and "7"; profile 0 gives 0 and "3". Any profile above
    // 1 counts as five-layer.
    board.BoardType = profile > 1 ? 1 : 0;
    board.FluteHeight = profile == 0 ? u"3"_s : profile == 1 ? u"4"_s : u"7"_s;
    return board;
}

qint32 ProfileOfBoardType(qint32 boardType)
{
    // Every board type other than 1 gives profile 0.
    return boardType == 1 ? 3 : 0;
}

void ApplyBoxInputValues(const TBoxInput &input, TStressEngine &engine)
{
    engine.Edit1.Text = input.LengthMm;
    engine.Edit2.Text = input.WidthMm;
    engine.Edit3.Text = input.HeightMm;
    if (input.HasDescription)
        engine.Edit33.Text = input.Description;
    if (!input.Grade.isEmpty())
        engine.Edit16.Text = input.Grade;
    if (!input.Currency.isEmpty())
        engine.CurrencyName = input.Currency;
    if (!input.Profile.isEmpty()) {
        // Any other non-empty profile text, including an unknown one, maps to profile 3.
        const int profile = input.Profile == u"B" ? 0 : input.Profile == u"C" ? 1 : input.Profile == u"CE" ? 2 : 3;
        const TProfileBoard board = ProfileBoard(profile);
        engine.RadioGroup3.ItemIndex = profile;
        engine.RadioGroup6.ItemIndex = board.BoardType;
        engine.Edit4.Text = board.FluteHeight;
    }
    // Indices run from 1 to 36, so Extra must hold at least 37 entries. A non-empty entry
    // overrides a slot set above, such as Edit1 to Edit3, and an empty one leaves the slot
    // unchanged.
    for (int i = 1; i <= 36; ++i)
        if (!input.Extra[i].isEmpty())
            engine.Slot(u"Edit"_s + QString::number(i))->Text = input.Extra[i];
    // Runs last so that it reads the sizes and the stack height just written.
    LayersFromStackHeight(engine);
}

void LayersFromStackHeight(TStressEngine &engine)
{
    if (engine.CheckBox7.Checked)
        return;
    // RadioGroup1 chooses which size stands upright: 0 is length, 1 is width, and any other value
    // is height.
    const TCalcValue &vertical = engine.RadioGroup1.ItemIndex == 0   ? engine.Edit1
                                 : engine.RadioGroup1.ItemIndex == 1 ? engine.Edit2
                                                                     : engine.Edit3;
    double v = 0, height = 0;
    try {
        v = ReadNumber(vertical.Text);
        height = ReadNumber(engine.Edit18.Text);
    } catch (const EConvertError &) {
        return;
    }
    // The negated test also rejects a NaN size.
    if (!(v > 0))
        return;
    // Example: stack height 1800 over a vertical size of 250 gives 7.2, which truncates to 7
    // layers. A result of 0 or above 200 leaves the layer count unchanged.
    const double n = std::trunc(height / v);
    if (n >= 1 && n <= 200) {
        engine.UpDown1.Position = qint32(n);
        engine.Edit5.Text = QString::number(qint32(n));
    }
}
