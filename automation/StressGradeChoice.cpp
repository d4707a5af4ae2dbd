/*
 * Compares the board grades for the current inputs of the direct task and picks one. CompareGrades
 * first runs the calculation flow once, on a copy of the engine, for the required force. For each
 * grade it then takes the box capacity and the margin, calculates directly for the cost, and looks
 * up the base composition. ChooseGrade marks the cheapest grade that holds with the required
 * margin. RunGradeSeries runs a series for one grade in the same way. The remaining functions turn
 * a TGradeComparison into texts, a table, report lines and JSON. The caller's engine is never
 * changed, and the price row the calculations move is put back on return.
 */
#include "StressGradeChoice.h"

#include "StressBoards.h"
#include "StressData.h"
#include "StressErrors.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressNumbers.h"
#include "StressValidation.h"
#include "StressVerdict.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The same field name is used by the check in ReadRequiredMargin and by the report line.
const QString MarginName = u"Требуемый запас, %"_s;

// The price table's current row, which the cost lookups move, is put back however the
// comparison ends: the window's price grid stays where the user left it.
class TPriceRowKept
{
public:
    // A null store leaves nothing to keep.
    explicit TPriceRowKept(TStressData *store) : FPrices(store ? &store->TBP_GOT : nullptr)
    {
        if (FPrices)
            FMark = FPrices->GetBookmark();
    }
    ~TPriceRowKept()
    {
        if (!FPrices)
            return;
        try {
            // The row is returned to only when a mark was taken and the table still holds it. The
            // mark is freed in either case. Exceptions are swallowed, because the destructor also
            // runs while an exception unwinds.
            if (FMark != 0 && FPrices->BookmarkValid(FMark))
                FPrices->GotoBookmark(FMark);
            FPrices->FreeBookmark(FMark);
        } catch (...) {
        }
    }

private:
    TClientDataset *FPrices;
    TBookmark FMark = 0;
};

// The comparison answers for a board given by its grade in the direct task.
void refuseOtherModes(const TStressEngine &engine)
{
    // CheckBox3 (composition given by papers) and CheckBox8 (inverse task) are refused, with
    // messages that tell the user which box to clear.
    if (engine.CheckBox3.Checked)
        throw EInvalidArgument(u"В режиме заданной композиции картон задан бумагами, а не маркой. "
                               u"Для подбора картона снимите флажок «Расчитать по заданной композиции»."_s);
    if (engine.CheckBox8.Checked)
        throw EInvalidArgument(u"Подбор картона выполняется для прямой задачи. Снимите флажок «Обратная задача»."_s);
}

// A program text in the active language with its arguments put in.
QString filled(const QString &source, const QStringList &args)
{
    // The source is translated first, so the translation keeps its %1..%n markers. Each arg fills
    // the lowest-numbered marker still left, in list order.
    QString text = Translate(source);
    for (const QString &arg : args)
        text = text.arg(arg);
    return text;
}

// The base composition of a grade for the chosen colour, as the engine names it for a board
// of that grade's strength.
QString baseComposition(TStressEngine &e, const QString &grade)
{
    // ItemIndex 1 picks the five-layer scale, and any other value the three-layer one.
    const std::span<const TGradeScaleRow> scale = e.RadioGroup6.ItemIndex == 1 ? FiveLayerScale() : ThreeLayerScale();
    QString normalized;
    NormalizeGrade(grade, normalized);
    for (const TGradeScaleRow &row : scale) {
        if (normalized != QStringView(row.Grade))
            continue;
        QString composition, named;
        // The grade's lower ECT bound is passed, and only the composition is used; the name is
        // dropped.
        e.basecomp_ect(row.EctLower, composition, named);
        return composition;
    }
    // A grade that is not on the scale gives an empty composition.
    return QString();
}

} // namespace

QString GradeChoiceFailurePrefix()
{
    return u"Подбор картона не выполнен: "_s;
}

QStringList BoardGrades(qint32 boardType)
{
    QStringList grades;
    // Any board type other than 0 or 1 gives an empty list.
    if (boardType == 0 || boardType == 1)
        for (const TGradeScaleRow &row : boardType == 0 ? ThreeLayerScale() : FiveLayerScale())
            grades << QString::fromUtf16(row.Grade);
    return grades;
}

double ReadRequiredMargin(const QString &text)
{
    // Negative text is refused, naming the field, before it is read as a number.
    CheckNotNegative(text, MarginName);
    return ReadNumber(text);
}

TGradeComparison CompareGrades(const TStressEngine &engine, const TCalcFlowOptions &options,
                               double requiredMarginPercent, const QStringList &grades)
{
    refuseOtherModes(engine);
    // Works on a copy, so the caller's engine keeps its fields; the Calculate calls below still
    // move the price table's row, and the guard restores it.
    TStressEngine e = engine;
    const TPriceRowKept pricesKept(e.fdm);
    TCalcFlowOptions flow = options;
    flow.Series = false;
    flow.SeriesGrade.clear();
    // The series is switched off, so this run only yields the verdict: its edition and required
    // force.
    const TCalcFlowResult base = RunCalculationFlow(e, flow);

    TGradeComparison c;
    c.Currency = e.CurrencyName;
    // The key is built from the caller's engine and options, not from the copy that is changed per
    // grade.
    c.InputsKey = GradeComparisonInputsKey(engine, options);
    if (base.Verdict) {
        c.Edition = base.Verdict->Edition;
        c.ForceApplies = base.Verdict->ForceApplies;
        c.RequiredN = base.Verdict->RequiredN;
    }
    // When no force applies, or the required force is 0, no margin or pass is set, and every grade
    // later counts as meeting the required margin.
    const bool loaded = c.ForceApplies && c.RequiredN > 0;
    // An empty list stands for every grade of the chosen board type's scale.
    for (const QString &grade : grades.isEmpty() ? BoardGrades(e.RadioGroup6.ItemIndex) : grades) {
        TGradeRow row;
        row.Grade = grade;
        try {
            row.CapacityN = e.GradeBox(grade).Box;
            if (loaded) {
                // A capacity of 1200 N against 1000 N required gives a margin of 1.2 and a pass.
                row.Margin = row.CapacityN / c.RequiredN;
                row.Pass = row.CapacityN >= c.RequiredN;
            }
            // The costs of the direct calculation with this grade.
            e.Edit16.Text = grade;
            // Edit16 carries the grade into the direct calculation. The copy keeps the last grade
            // set.
            e.Calculate();
            row.HasPrice = !CostUnavailable(e);
            if (row.HasPrice)
                row.Cost = e.LastCost;
            row.BaseComposition = baseComposition(e, grade);
        } catch (...) {
            // On any failure the row is reset, so no partial values remain; only the grade and the
            // message are kept, and the next grade goes on.
            row = TGradeRow{};
            row.Grade = grade;
            row.Message = CurrentFailureMessage();
        }
        c.Rows << row;
    }
    ChooseGrade(c, requiredMarginPercent);
    return c;
}

void ChooseGrade(TGradeComparison &c, double requiredMarginPercent)
{
    c.RequiredMarginPercent = requiredMarginPercent;
    const bool loaded = c.ForceApplies && c.RequiredN > 0;
    // With 1000 N required and a margin of 10 %, needed is 1100 N.
    const double needed = c.RequiredN * (1 + requiredMarginPercent / 100);
    c.Choice = -1;
    c.ChoiceByPrice = false;
    c.Strongest = -1;
    for (int i = 0; i < c.Rows.size(); ++i) {
        TGradeRow &row = c.Rows[i];
        // Rows that were not computed take part in neither the margin, the strongest, nor the
        // choice.
        if (!row.Computed())
            continue;
        row.MeetsRequiredMargin = !loaded || row.CapacityN >= needed;
        // The strongest is taken among all computed rows, including those short of the margin, so
        // the text can name it when nothing holds.
        if (c.Strongest < 0 || row.CapacityN > c.Rows.at(c.Strongest).CapacityN)
            c.Strongest = i;
        if (!row.MeetsRequiredMargin)
            continue;
        // The cheapest total; without any price among them, the weakest board that holds.
        const bool better = [&] {
            if (c.Choice < 0)
                return true;
            const TGradeRow &best = c.Rows.at(c.Choice);
            // A priced row beats an unpriced one. Equal totals, or no prices at all, fall back to
            // the lower capacity: of 1100 N and 1300 N at the same total, 1100 N is chosen.
            if (row.HasPrice != best.HasPrice)
                return row.HasPrice;
            if (row.HasPrice && row.Cost.Total != best.Cost.Total)
                return row.Cost.Total < best.Cost.Total;
            return row.CapacityN < best.CapacityN;
        }();
        if (better)
            c.Choice = i;
    }
    // Shows whether the choice was made by price, or by the weakest grade that holds among
    // unpriced rows.
    c.ChoiceByPrice = c.Choice >= 0 && c.Rows.at(c.Choice).HasPrice;
}

TGradeSeriesOutcome RunGradeSeries(const TStressEngine &engine, const TCalcFlowOptions &options,
                                   const QString &grade)
{
    refuseOtherModes(engine);
    TStressEngine e = engine;
    const TPriceRowKept pricesKept(e.fdm);
    e.Edit16.Text = grade;
    TCalcFlowOptions flow = options;
    flow.Series = true;
    flow.SeriesGrade = grade;
    const TCalcFlowResult result = RunCalculationFlow(e, flow);
    TGradeSeriesOutcome outcome;
    outcome.Seed = result.Seed;
    if (result.Verdict) {
        outcome.Trials = result.Verdict->Trials;
        outcome.FailureShare = result.Verdict->FailureShare;
        outcome.LowerAlpha = result.Verdict->LowerAlpha;
        outcome.CapacityLowN = result.Verdict->CapacityN;
        outcome.Pass = result.Verdict->Pass;
    }
    return outcome;
}

QString GradeComparisonInputsKey(const TStressEngine &engine, const TCalcFlowOptions &options)
{
    // Not the inputs of a series only (the spreads Edit19..Edit30, the level Edit31, the
    // trials Edit32 and RadioGroup11): a series for a grade belongs to the comparison.
    static const QStringList ignored = [] {
        // Edit16 is the grade, which the comparison itself varies.
        QStringList names{u"Edit16"_s, u"Edit33"_s, u"Edit37"_s, u"RadioGroup11"_s, u"CheckBox8"_s};
        for (int i = 19; i <= 32; ++i)
            names << u"Edit"_s + QString::number(i);
        return names;
    }();
    QStringList parts;
    for (const QString &name : TStressEngine::SlotNames()) {
        if (ignored.contains(name))
            continue;
        const TCalcValue &v = *engine.Slot(name);
        // Slots with any other prefix add nothing to the key.
        if (name.startsWith(u"Edit"))
            parts << v.Text;
        else if (name.startsWith(u"RadioGroup"))
            parts << QString::number(v.ItemIndex);
        else if (name.startsWith(u"CheckBox"))
            parts << (v.Checked ? u"1"_s : u"0"_s);
    }
    // The pallet sizes, the load edition and the currency also change the result, so they end the
    // key.
    parts << options.PalletLText << options.PalletBText << QString::number(options.GostLoadEdition)
          << engine.CurrencyName;
    // The parts are joined with a single separator character, so a change in any part changes the
    // key.
    return parts.join(QChar(0x1F));
}

QString GradeChoiceText(const TGradeComparison &c)
{
    const QString margin = NumberText(c.RequiredMarginPercent);
    if (c.Choice >= 0) {
        const TGradeRow &row = c.Rows.at(c.Choice);
        if (c.ChoiceByPrice)
            return filled(u"Самая дешёвая марка по таблице цен, которая выдерживает нагрузку с запасом не меньше "
                          u"%1 %: %2 (итого %3)"_s,
                          {margin, row.Grade, GradeCostText(row, row.Cost.Total, c.Currency)});
        return filled(u"Цен на подходящие марки нет. Самая слабая марка, которая выдерживает нагрузку с запасом "
                      u"не меньше %1 %: %2"_s,
                      {margin, row.Grade});
    }
    // Strongest is below zero only when no row was computed.
    if (c.Strongest < 0)
        return Translate(u"Ни одна марка не рассчитана."_s);
    const TGradeRow &strongest = c.Rows.at(c.Strongest);
    return filled(u"Ни одна марка не выдерживает нагрузку с запасом не меньше %1 %. Самая прочная марка: %2, "
                  u"несущая способность %3 Н при нагрузке %4 Н"_s,
                  {margin, strongest.Grade, StepText(strongest.CapacityN, 0.1), StepText(c.RequiredN, 0.1)});
}

QString GradeForceText(const TGradeComparison &c)
{
    // Any edition other than 2014 is shown as 9142-90.
    const QString edition = c.Edition == 2014 ? u"9142-2014"_s : u"9142-90"_s;
    if (!c.ForceApplies)
        return filled(u"Нагрузка по ГОСТ %1: %2"_s,
                      {edition, Translate(u"Не проводится: продукция воспринимает нагрузку штабеля"_s)});
    return filled(u"Нагрузка по ГОСТ %1: %2 Н"_s, {edition, StepText(c.RequiredN, 0.001)});
}

QString GradeMarginText(const TGradeRow &row)
{
    // A margin of 1.2 is shown as 20.0, the percentage above the required force. A row without a
    // margin shows a dash.
    return row.Margin ? StepText((*row.Margin - 1) * 100, 0.1) : u"—"_s;
}

QString GradeCostText(const TGradeRow &row, double value, const QString &currency)
{
    return row.HasPrice ? StepText(value, 0.01) + u' ' + currency : Translate(u"Нет цены"_s);
}

QString GradeFailureShareText(const TGradeRow &row)
{
    return row.Series ? StepText(row.Series->FailureShare * 100, 0.1) : QString();
}

const QStringList &GradeColumnTitles()
{
    static const QStringList titles{u"Марка"_s,       u"Несущая способность ящика, Н"_s, u"Запас, %"_s,
                                    u"Выдерживает"_s, u"Стоимость ящика"_s,              u"Итого"_s,
                                    u"Разрушение в серии, %"_s, u"Базовая композиция"_s};
    return titles;
}

QList<QStringList> GradeTable(const TGradeComparison &c)
{
    bool anySeries = false;
    // The series column appears only when some row has a series. Rows without one then get an
    // empty cell, so computed rows match the titles.
    for (const TGradeRow &row : c.Rows)
        anySeries = anySeries || row.Series.has_value();
    QStringList titles;
    for (const QString &title : GradeColumnTitles())
        if (anySeries || title != GradeColumnTitles().at(6))
            titles << Translate(title);
    QList<QStringList> table{titles};
    for (const TGradeRow &row : c.Rows) {
        if (!row.Computed()) {
            // A failed row has just two cells: the grade and its message.
            table << QStringList{row.Grade, row.Message};
            continue;
        }
        QStringList cells{row.Grade,
                          StepText(row.CapacityN, 0.1),
                          GradeMarginText(row),
                          Translate(row.Pass ? u"Да"_s : u"Нет"_s),
                          GradeCostText(row, row.Cost.Box, c.Currency),
                          GradeCostText(row, row.Cost.Total, c.Currency)};
        if (anySeries)
            cells << GradeFailureShareText(row);
        table << (cells << row.BaseComposition);
    }
    return table;
}

QStringList GradeReportLines(const TGradeComparison &c)
{
    // One short line per grade, so that a report page needs no table: the grade, its capacity,
    // its margin or shortfall and its total; a series for it on a line of its own.
    QStringList lines{Translate(u"Подбор картона"_s), GradeForceText(c),
                      Translate(MarginName) + u": "_s + NumberText(c.RequiredMarginPercent), GradeChoiceText(c)};
    for (const TGradeRow &row : c.Rows) {
        if (!row.Computed()) {
            lines << row.Grade + u": "_s + row.Message;
            continue;
        }
        QString margin = u"—"_s;
        // A margin of 1.2 gives "запас 20.0 %", and 0.85 gives "не хватает 15.0 %".
        if (row.Margin)
            margin = *row.Margin >= 1 ? filled(u"запас %1 %"_s, {StepText((*row.Margin - 1) * 100, 0.1)})
                                      : filled(u"не хватает %1 %"_s, {StepText((1 - *row.Margin) * 100, 0.1)});
        const QString cost = row.HasPrice ? filled(u"итого %1"_s, {GradeCostText(row, row.Cost.Total, c.Currency)})
                                          : Translate(u"нет цены"_s);
        lines << filled(u"%1: %2 Н, %3, %4"_s, {row.Grade, StepText(row.CapacityN, 0.1), margin, cost});
        if (row.Series)
            lines << u"  "_s + row.Grade + u": "_s + FailureShareText(row.Series->FailureShare);
    }
    return lines;
}

void WriteGradeComparison(TJsonWriter &w, const TGradeComparison &c)
{
    w.member(u"edition", c.Edition == 2014 ? u"9142-2014"_s : u"9142-90"_s);
    w.key(u"requiredN");
    // requiredN is null when no force applies, rather than a number.
    c.ForceApplies ? w.value(c.RequiredN) : w.null();
    w.member(u"requiredMarginPercent", c.RequiredMarginPercent);
    w.member(u"currency", c.Currency);
    w.key(u"grades").beginArray();
    for (const TGradeRow &row : c.Rows) {
        w.beginObject().member(u"grade", row.Grade);
        if (!row.Computed()) {
            w.member(u"error", row.Message).endObject();
            continue;
        }
        w.member(u"capacityN", row.CapacityN);
        w.key(u"margin");
        row.Margin ? w.value(*row.Margin) : w.null();
        w.member(u"pass", row.Pass).member(u"meetsRequiredMargin", row.MeetsRequiredMargin);
        w.member(u"noPrice", !row.HasPrice);
        // Each cost is written as null when there is no price, never as 0.
        for (const auto &[name, value] : {std::pair{u"boxCost", row.Cost.Box}, {u"deliveryCost", row.Cost.Delivery},
                                          {u"total", row.Cost.Total}}) {
            w.key(name);
            row.HasPrice ? w.value(value) : w.null();
        }
        w.member(u"baseComposition", row.BaseComposition);
        if (row.Series) {
            const TGradeSeriesOutcome &s = *row.Series;
            w.key(u"series").beginObject();
            // Trials and seed are widened to qint64 for the writer.
            w.member(u"trials", qint64(s.Trials)).member(u"seed", qint64(s.Seed));
            w.member(u"failureShare", s.FailureShare).member(u"capacityLowN", s.CapacityLowN);
            w.member(u"pass", s.Pass).endObject();
        }
        w.endObject();
    }
    w.endArray();
    w.key(u"choice").beginObject();
    w.key(u"grade");
    // Choice and strongest are null when no grade qualified or none was computed.
    c.Choice >= 0 ? w.value(c.Rows.at(c.Choice).Grade) : w.null();
    w.member(u"byPrice", c.ChoiceByPrice);
    w.key(u"strongest");
    c.Strongest >= 0 ? w.value(c.Rows.at(c.Strongest).Grade) : w.null();
    w.member(u"text", GradeChoiceText(c));
    w.endObject();
}
