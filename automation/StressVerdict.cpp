/*
 * Decides whether the bottom box holds its load, and words that result. BuildVerdict reads the
 * engine's last stack, required force and capacity, and for a series also the sBox quantile and
 * the share of failed trials, which TrialFailed judges trial by trial. BuildWarnings collects
 * warnings as untranslated templates with a code and arguments. The text functions and WarningText
 * translate those templates when shown. WriteVerdictMembers writes the verdict, stack and warnings
 * as JSON.
 */
#include "StressVerdict.h"

#include "StressCalcFlow.h"
#include "StressErrors.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressNumbers.h"
#include "StressValidation.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A program text in the active language with its arguments put in.
QString filled(const QString &source, const QStringList &args)
{
    // The template is translated before the arguments go in, so the translated text keeps its %1..
    // markers; each arg() fills the lowest-numbered marker left.
    QString text = Translate(source);
    for (const QString &arg : args)
        text = text.arg(arg);
    return text;
}

// A share in per cent, one decimal; a small share that would show as 0 gets two.
QString percentText(double percent)
{
    // 12.34 gives 12.3, while 0.04 would round to 0 and so shows as 0.04.
    double rounded = RoundToStep(percent, 0.1);
    if (rounded == 0 && percent != 0)
        rounded = RoundToStep(percent, 0.01);
    return NumberText(rounded);
}

QString editionText(int edition)
{
    return edition == 2014 ? u"9142-2014"_s : u"9142-90"_s;
}

// A force or capacity as the results list shows it.
QString newtonText(double x)
{
    return StepText(x, 0.001);
}

std::optional<double> slotNumber(const TCalcValue &slot)
{
    // An unreadable slot yields nullopt, and the warning that needs it is skipped instead of
    // failing.
    try {
        return ReadNumber(slot.Text);
    } catch (const EStressError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<TVerdict> BuildVerdict(TStressEngine &engine, const TCalcFlowResult &result, int gostLoadEdition,
                                     bool series)
{
    // With CheckBox8 checked there is no verdict; BuildWarnings treats the same flag as a run that
    // is not direct.
    if (engine.CheckBox8.Checked)
        return std::nullopt;
    TVerdict v;
    v.Series = series;
    // Any edition other than 2014 counts as 1990.
    v.Edition = gostLoadEdition == 2014 ? 2014 : 1990;
    v.Stack = engine.LastStack;
    // The 1990 load always applies; the 2014 load applies only when the flow found it applicable.
    v.ForceApplies = v.Edition != 2014 || result.Gost2014Applicable;
    v.RequiredN = v.Edition == 2014 ? result.Gost2014Force : engine.LastPP;
    v.CapacityN = engine.LastBox;

    const std::shared_ptr<const TSeriesTrials> trials = series ? engine.LastTrials() : nullptr;
    if (trials && trials->Count > 0) {
        v.Trials = trials->Count;
        v.UpperAlpha = trials->Alpha;
        // The lower α is the complement of the upper one: α 0.95 gives 0.05, so the capacity
        // becomes the 5 % quantile of the box-in-stack values.
        v.LowerAlpha = 1 - trials->Alpha;
        v.CapacityN = engine.Q_alpha(trials->Values[TSeriesTrials::sBox], quint16(trials->Count), v.LowerAlpha);
        qint32 failed = 0;
        for (qint32 t = 0; t < trials->Count; ++t)
            failed += TrialFailed(*trials, t, v) ? 1 : 0;
        v.FailureShare = double(failed) / trials->Count;
    }

    // A load that does not apply is zeroed and passes, with Margin left empty.
    if (!v.ForceApplies) {
        v.RequiredN = 0;
        v.Pass = true;
    } else if (v.RequiredN <= 0) {
        v.Pass = true;
    } else {
        // A capacity of 3000 N against 2400 N gives a margin of 1.25, shown as "запас 25 %".
        v.Margin = v.CapacityN / v.RequiredN;
        v.Pass = v.CapacityN >= v.RequiredN;
    }
    return v;
}

bool TrialFailed(const TSeriesTrials &trials, qint32 t, const TVerdict &verdict)
{
    if (!verdict.ForceApplies || t < 0 || t >= trials.Count)
        return false;
    const double box = trials.Values[TSeriesTrials::sBox][size_t(t)];
    // Under 2014 one force serves every trial; under 1990, each trial is compared with its own sPP
    // load.
    const double force = verdict.Edition == 2014 ? verdict.RequiredN : trials.Values[TSeriesTrials::sPP][size_t(t)];
    return box < force;
}

QList<TWarning> BuildWarnings(TStressEngine &engine, const TCalcFlowResult &result, int gostLoadEdition)
{
    QList<TWarning> warnings;
    const auto warn = [&warnings](const QString &code, const QString &text, const QStringList &args) {
        warnings.append({code, text, args});
    };
    const bool direct = !engine.CheckBox8.Checked;

    if (direct && gostLoadEdition == 2014 && result.HasGost2014 && result.Gost2014Applicable) {
        const TGost2014Inputs &in = result.Gost2014Inputs;
        // the weight of the boxes above the bottom one, N
        const double weight = 9.81 * in.GrossMassKg * (qint64(in.StackCount) - 1);
        if (result.Gost2014Force < weight)
            warn(u"gost2014-below-static"_s,
                 u"Нагрузка по ГОСТ 9142-2014 (%1 Н) меньше веса ящиков сверху: %2 Н (9.81 × %3 кг × %4). "
                 u"Для ящика с высечками ГОСТ берёт коэффициент K, равный 0.6."_s,
                 {newtonText(result.Gost2014Force), newtonText(weight), NumberText(in.GrossMassKg),
                  QString::number(qint64(in.StackCount) - 1)});
    }
    if (direct && gostLoadEdition != 2014) {
        // A non-zero Edit36 is the given BCT that took the place of the 1990 load.
        const std::optional<double> bct = slotNumber(engine.Edit36);
        if (bct && *bct != 0)
            warn(u"required-bct"_s,
                 u"Нагрузка по ГОСТ 9142-90 не рассчитывалась: вместо неё взят заданный BCT, %1 Н."_s,
                 {NumberText(*bct)});
    }
    if (direct && engine.LastStack.BoxesInStack == 1)
        warn(u"single-box-stack"_s,
             u"В штабеле один ящик: нижний ящик ничем не нагружен. Проверьте высоту штабеля и число поддонов."_s, {});

    // Inputs beyond the table of their factor.
    const auto beyond = [&](TFactorIndex factor, const std::optional<double> &value, const QString &code,
                            const QString &text, const QString &shown) {
        const TFactorRange range = FactorTableRange(factor);
        // A warning is given only for a value that is present and outside First..Last.
        if (!value || !(*value < range.First || *value > range.Last))
            return;
        // The factor is taken at the nearer table end: a humidity of 95 against a table ending at
        // 90 reads "фактор взят для 90".
        const double end = *value < range.First ? range.First : range.Last;
        warn(code, text, {shown, NumberText(range.First), NumberText(range.Last), NumberText(end)});
    };
    const QString tableEnd = u"factor-table-end"_s;
    qint32 days = -1;
    // The storage time must read as a non-negative integer before it is checked.
    if (TryReadInteger(engine.Edit12.Text, days) && days >= 0)
        beyond(fiStorageTime, double(days), tableEnd,
               u"Срок хранения %1 дн. вне таблицы фактора (%2–%3 дн.): фактор взят для %4 дн."_s,
               QString::number(days));
    const std::optional<double> flapGap = slotNumber(engine.Edit10);
    beyond(fiFlapGap, flapGap, tableEnd,
           u"Межклапанный зазор %1 мм вне таблицы фактора (%2–%3 мм): фактор взят для %4 мм."_s,
           flapGap ? NumberText(*flapGap) : QString());
    const std::optional<double> boxGap = slotNumber(engine.Edit11);
    beyond(fiStackDensity, boxGap, tableEnd,
           u"Расстояние между ящиками %1 мм вне таблицы фактора (%2–%3 мм): фактор взят для %4 мм."_s,
           boxGap ? NumberText(*boxGap) : QString());
    const std::optional<double> length = slotNumber(engine.Edit1), width = slotNumber(engine.Edit2);
    // The side ratio is formed only when both sides are positive.
    if (length && width && *length > 0 && *width > 0) {
        const double ratio = SideRatio(*length, *width);
        beyond(fiLengthWidth, ratio, tableEnd,
               u"Отношение сторон L/B %1 вне таблицы фактора (%2–%3): фактор взят для %4."_s, StepText(ratio, 0.01));
    }
    const std::optional<double> humidity = slotNumber(engine.Edit8);
    beyond(fiHumidity, humidity, tableEnd,
           u"Влажность %1 % вне таблицы фактора (%2–%3 %): фактор взят для %4 %."_s,
           humidity ? NumberText(*humidity) : QString());

    const std::optional<double> overhangArea = slotNumber(engine.Edit9);
    // The warning fires when the area reads as a number of 0 or more and the engine's overhang
    // factor for it is exactly 0.
    if (overhangArea && *overhangArea >= 0 && engine.overhang(*overhangArea) == 0)
        warn(u"overhang-zero"_s,
             u"Фактор свеса равен 0 (площадь свеса %1 мм², от 6200 мм² и больше): ящик ничего не несёт, "
             u"учитывается только несущая способность продукта."_s,
             {NumberText(*overhangArea)});
    return warnings;
}

QString VerdictHeadline(const TVerdict &v)
{
    QString text = Translate(v.Pass ? u"Ящик выдерживает нагрузку"_s : u"Ящик не выдерживает нагрузку"_s) + u": "_s;
    if (!v.ForceApplies)
        text += Translate(u"нагрузку штабеля воспринимает продукция, ГОСТ 9142-2014 не применяется"_s);
    else if (!v.Margin)
        text += Translate(u"нагрузки на нижний ящик нет"_s);
    else if (v.Pass)
        text += filled(u"запас %1 %"_s, {percentText((*v.Margin - 1) * 100)});
    else
        text += filled(u"не хватает %1 %"_s, {percentText((1 - *v.Margin) * 100)});
    // The failure share is added only for a series that ran trials.
    if (v.Series && v.Trials > 0)
        text += u"; "_s + FailureShareText(v.FailureShare);
    return text;
}

QString VerdictFigures(const TVerdict &v)
{
    QString load;
    if (!v.ForceApplies)
        load = filled(u"Нагрузка по ГОСТ %1: %2"_s,
                      {editionText(v.Edition), Translate(u"Не проводится: продукция воспринимает нагрузку штабеля"_s)});
    else if (v.Series && v.Edition != 2014)
        load = filled(u"Нагрузка по ГОСТ %1 (квантиль %2): %3 Н"_s,
                      {editionText(v.Edition), NumberText(v.UpperAlpha), newtonText(v.RequiredN)});
    else
        load = filled(u"Нагрузка по ГОСТ %1: %2 Н"_s, {editionText(v.Edition), newtonText(v.RequiredN)});
    const QString capacity = v.Series ? filled(u"несущая способность ящика (нижний квантиль %1): %2 Н"_s,
                                               {NumberText(v.LowerAlpha), newtonText(v.CapacityN)})
                                      : filled(u"несущая способность ящика: %1 Н"_s, {newtonText(v.CapacityN)});
    return load + u"; "_s + capacity;
}

QString VerdictStack(const TVerdict &v)
{
    return filled(u"Расчёт для штабеля: слоёв на поддоне %1, поддонов %2, ящиков в штабеле %3, ящиков на поддоне %4"_s,
                  {QString::number(v.Stack.LayersPerPallet), QString::number(v.Stack.Pallets),
                   QString::number(v.Stack.BoxesInStack), QString::number(v.Stack.BoxesPerPallet)});
}

QString FailureShareText(double share)
{
    // A share of 0.123 reads "12.3 %".
    return filled(u"разрушение в %1 % испытаний"_s, {percentText(share * 100)});
}

QString WarningText(const TWarning &warning)
{
    return filled(warning.Text, warning.Args);
}

void WriteVerdictMembers(TJsonWriter &w, const TCalcFlowResult &result)
{
    w.key(u"verdict");
    // The "verdict" key is always written, as null when there is no verdict; "stack" appears only
    // with a verdict, and "warnings" always appears.
    if (!result.Verdict) {
        w.null();
    } else {
        const TVerdict &v = *result.Verdict;
        w.beginObject();
        w.member(u"task", v.Series ? u"series"_s : u"direct"_s);
        w.member(u"edition", editionText(v.Edition));
        w.key(u"requiredN");
        // requiredN is null when the load does not apply.
        v.ForceApplies ? w.value(v.RequiredN) : w.null();
        w.member(u"capacityN", v.CapacityN);
        w.key(u"margin");
        // margin is null when there was no load to compare against.
        v.Margin ? w.value(*v.Margin) : w.null();
        w.member(u"pass", v.Pass);
        if (v.Series)
            w.member(u"failureShare", v.FailureShare).member(u"trials", qint64(v.Trials));
        w.endObject();
        w.key(u"stack").beginObject();
        w.member(u"layersPerPallet", qint64(v.Stack.LayersPerPallet)).member(u"pallets", qint64(v.Stack.Pallets));
        w.member(u"boxesInStack", qint64(v.Stack.BoxesInStack)).member(u"boxesPerPallet", v.Stack.BoxesPerPallet);
        w.endObject();
    }
    w.key(u"warnings").beginArray();
    for (const TWarning &warning : result.Warnings)
        w.beginObject().member(u"code", warning.Code).member(u"text", WarningText(warning)).endObject();
    w.endArray();
}
