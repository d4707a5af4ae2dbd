/*
 * Tests the verdict the calculation flow draws from a finished calculation. The verdict covers
 * whether the box holds, the required force, the capacity and their margin, and the stack it was
 * computed for. The tests also check the headline, figure and warning texts in several languages,
 * and the JSON members written for the verdict. runOn sets named engine inputs and runs the flow
 * on a 1200 × 1000 pallet. json writes the verdict members into one object and parses them back
 * with QJsonDocument so their keys and values can be examined. Tables of cases drive the direct
 * task and the warnings, each case on a fresh engine.
 */
#include "StressTestEngine.h"

#include "StressCalcFlow.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressRandom.h"
#include "StressVerdict.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using TSets = std::vector<std::pair<const char16_t *, const char16_t *>>;

// One calculation through the flow with these inputs set.
TCalcFlowResult runOn(TStressEngine &e, const TSets &sets, int edition = 1990, bool series = false)
{
    // Each name is looked up as an engine slot. Check boxes are checked only by "1"; every other
    // input takes the text as it is.
    for (const auto &[name, value] : sets) {
        TCalcValue *slot = e.Slot(QString::fromUtf16(name));
        if (QStringView(name).startsWith(u"CheckBox"))
            slot->Checked = QStringView(value) == u"1";
        else
            slot->Text = QString::fromUtf16(value);
    }
    // A 1200 × 1000 mm pallet, which with a 400 × 300 box gives the 10 boxes per layer traced in
    // the issue-box test.
    TCalcFlowOptions o;
    o.Series = series;
    o.GostLoadEdition = edition;
    o.PalletLText = u"1200"_s;
    o.PalletBText = u"1000"_s;
    return RunCalculationFlow(e, o);
}

class StressVerdictTest : public ::testing::Test
{
protected:
    // Runs on the fixture's own engine, so e afterwards holds that run's state, such as LastPP and
    // LastBox.
    TCalcFlowResult run(const TSets &sets, int edition = 1990, bool series = false)
    {
        return runOn(e, sets, edition, series);
    }

    // The members of the JSON answer the verdict writes.
    static QJsonObject json(const TCalcFlowResult &r)
    {
        // The members need an enclosing object before the text can be parsed as a JSON document.
        TJsonWriter w;
        w.beginObject();
        WriteVerdictMembers(w, r);
        w.endObject();
        return QJsonDocument::fromJson(w.text()).object();
    }

    // e is bound to t's member, so t must be declared first: members are initialised in
    // declaration order.
    TTestEngine t;
    TStressEngine &e = t.Engine;
};

// The required force is the unrounded force behind the results list's first row, the capacity
// LastBox; the margin is their ratio.
struct TVerdictCase
{
    const char *name;
    TSets sets;
    int edition;
    // Whether the box is expected to hold.
    bool pass;
    // Whether a required force exists; in the GOST 9142-2014 case with Edit7 set, none does.
    bool forceApplies;
    bool margin; // a margin exists (R > 0 and a force applies)
};

// clang-format off
const TVerdictCase kVerdictCases[] = {
    {"defaults hold",            {},                                                                    1990, true,  true,  true},
    {"heavier box fails",        {{u"Edit1", u"400"}, {u"Edit2", u"300"}, {u"Edit3", u"250"}, {u"Edit6", u"8"}}, 1990, false, true, true},
    {"required BCT is the load", {{u"Edit36", u"1500"}},                                                1990, false, true,  true},
    {"one box: no load",         {{u"Edit18", u"300"}},                                                 1990, true,  true,  false},
    {"2014 fails",               {},                                                                    2014, false, true,  true},
    {"2014 with cut-outs holds", {{u"CheckBox1", u"1"}},                                                2014, true,  true,  true},
    {"2014 product carries",     {{u"Edit7", u"10"}},                                                   2014, true,  false, false},
};
// clang-format on

TEST_F(StressVerdictTest, DirectTaskCases)
{
    // Each case gets its own engine so earlier cases cannot change the defaults; SCOPED_TRACE
    // names the case in any failure.
    for (const TVerdictCase &c : kVerdictCases) {
        SCOPED_TRACE(c.name);
        TTestEngine fresh;
        const TStressEngine &e = fresh.Engine;
        const TCalcFlowResult r = runOn(fresh.Engine, c.sets, c.edition);
        ASSERT_TRUE(r.Verdict);
        const TVerdict &v = *r.Verdict;
        EXPECT_FALSE(v.Series);
        EXPECT_EQ(v.Pass, c.pass);
        EXPECT_EQ(v.ForceApplies, c.forceApplies);
        EXPECT_EQ(v.Margin.has_value(), c.margin);
        // The capacity must equal LastBox exactly. The required force must be the flow's 2014
        // force for 9142-2014, or LastPP for 9142-90.
        EXPECT_EQ(v.CapacityN, e.LastBox);
        if (c.forceApplies) {
            EXPECT_EQ(v.RequiredN, c.edition == 2014 ? r.Gost2014Force : e.LastPP);
        }
        if (c.margin) {
            // EXPECT_EQ rather than a tolerance: the margin must be the very quotient of capacity
            // over required force.
            EXPECT_EQ(*v.Margin, v.CapacityN / v.RequiredN);
        }

        const QJsonObject verdict = json(r).value(u"verdict"_s).toObject();
        // QJsonObject::keys() comes back sorted, so the list is alphabetical, not in written
        // order. The same six keys appear even when requiredN or margin is null.
        EXPECT_EQ(verdict.keys(), (QStringList{u"capacityN"_s, u"edition"_s, u"margin"_s, u"pass"_s,
                                               u"requiredN"_s, u"task"_s}));
        EXPECT_EQ(verdict.value(u"task"_s).toString(), u"direct");
        EXPECT_EQ(verdict.value(u"edition"_s).toString(), c.edition == 2014 ? u"9142-2014" : u"9142-90");
        EXPECT_EQ(verdict.value(u"requiredN"_s).isNull(), !c.forceApplies);
        EXPECT_EQ(verdict.value(u"margin"_s).isNull(), !c.margin);
        EXPECT_EQ(verdict.value(u"pass"_s).toBool(), c.pass);
    }
}

TEST_F(StressVerdictTest, TheIssueBoxFailsByEightPerCentAndNamesItsStack)
{
    // 400 × 300 × 250 mm, 8 kg: a load of 1001.797 N on a capacity of 918.173 N.
    const TCalcFlowResult r = run({{u"Edit1", u"400"}, {u"Edit2", u"300"}, {u"Edit3", u"250"}, {u"Edit6", u"8"}});
    ASSERT_TRUE(r.Verdict);
    // 918.1728 / 1001.7972 ≈ 0.9165, so the capacity falls about 8.3 % short of the load, as the
    // headline says.
    EXPECT_NEAR(r.Verdict->RequiredN, 1001.7972, 1e-9);
    EXPECT_NEAR(r.Verdict->CapacityN, 918.1728, 1e-4);
    EXPECT_EQ(VerdictHeadline(*r.Verdict), u"Ящик не выдерживает нагрузку: не хватает 8.3 %");
    EXPECT_EQ(VerdictFigures(*r.Verdict),
              u"Нагрузка по ГОСТ 9142-90: 1001.797 Н; несущая способность ящика: 918.173 Н");
    // 1950 mm over 250 mm: 7 layers; 10 boxes of 400 × 300 on 1200 × 1000 per layer.
    EXPECT_EQ(VerdictStack(*r.Verdict),
              u"Расчёт для штабеля: слоёв на поддоне 7, поддонов 1, ящиков в штабеле 7, ящиков на поддоне 70");
    // The stack member carries the same numbers as the stack text: 7 layers of 10 boxes.
    const QJsonObject stack = json(r).value(u"stack"_s).toObject();
    EXPECT_EQ(stack.value(u"layersPerPallet"_s).toInt(), 7);
    EXPECT_EQ(stack.value(u"boxesPerPallet"_s).toInt(), 70);

    // The fixture does not restore the language, so the test sets Russian back at its end for the
    // tests that follow.
    SetLanguage(u"en"_s);
    EXPECT_EQ(VerdictHeadline(*r.Verdict), u"The box does not withstand the load: short by 8.3 %");
    SetLanguage(u"ru"_s);
}

TEST_F(StressVerdictTest, NoVerdictInTheInverseTask)
{
    // In the inverse task the flow gives no verdict. The JSON still holds a null verdict member
    // and a warnings array, but no stack.
    const TCalcFlowResult r = run({{u"CheckBox8", u"1"}});
    EXPECT_FALSE(r.Verdict);
    const QJsonObject members = json(r);
    EXPECT_TRUE(members.value(u"verdict"_s).isNull());
    EXPECT_FALSE(members.contains(u"stack"_s));
    EXPECT_TRUE(members.value(u"warnings"_s).isArray());
}

TEST_F(StressVerdictTest, SeriesComparesTheLowerCapacityQuantileAndCountsFailedTrials)
{
    // The heavy box from above, run as a series; Edit32 = 2000 matches the 2000 trials expected
    // below.
    const TSets heavy{{u"Edit1", u"400"}, {u"Edit2", u"300"}, {u"Edit3", u"250"}, {u"Edit6", u"8"},
                      {u"Edit24", u"1"},  {u"Edit19", u"5"},  {u"Edit32", u"2000"}};
    // A fixed seed keeps the lower quantile and the 79 % failure share repeatable.
    SetRandSeed(7);
    TCalcFlowResult r = run(heavy, 1990, true);
    ASSERT_TRUE(r.Verdict);
    const TVerdict &v = *r.Verdict;
    EXPECT_TRUE(v.Series);
    EXPECT_EQ(v.Trials, 2000);
    EXPECT_EQ(v.RequiredN, e.LastPP); // the upper quantile of the load, as the list shows it
    EXPECT_NEAR(v.LowerAlpha, 0.05, 1e-12);
    EXPECT_LT(v.CapacityN, e.LastBox); // the lower tail, below the list's upper quantile
    EXPECT_NEAR(v.CapacityN, 836.4439, 1e-3);
    EXPECT_DOUBLE_EQ(v.FailureShare, 0.79); // 1580 of 2000 trials: capacity below that trial's load
    EXPECT_FALSE(v.Pass);
    // In a series the headline adds the share of failed trials to the shortfall.
    EXPECT_EQ(VerdictHeadline(v), u"Ящик не выдерживает нагрузку: не хватает 30.7 %; разрушение в 79 % испытаний");
    const QJsonObject verdict = json(r).value(u"verdict"_s).toObject();
    EXPECT_EQ(verdict.value(u"task"_s).toString(), u"series");
    // failureShare and trials appear only for a series; the verdict of a direct task holds just
    // six keys.
    EXPECT_EQ(verdict.value(u"failureShare"_s).toDouble(), 0.79);
    EXPECT_EQ(verdict.value(u"trials"_s).toInt(), 2000);

    // GOST 9142-2014: the force from the inputs is the one every trial is held against.
    SetRandSeed(7);
    r = run({}, 2014, true);
    ASSERT_TRUE(r.Verdict);
    // Counts the trials whose sBox value lies below the 2014 force, so that FailureShare is
    // checked against the raw trial values.
    const std::shared_ptr<const TSeriesTrials> trials = e.LastTrials();
    qint32 below = 0;
    for (qint32 i = 0; i < trials->Count; ++i)
        below += trials->Values[TSeriesTrials::sBox][size_t(i)] < r.Gost2014Force ? 1 : 0;
    EXPECT_EQ(r.Verdict->RequiredN, r.Gost2014Force);
    EXPECT_DOUBLE_EQ(r.Verdict->FailureShare, double(below) / trials->Count);
}

struct TWarningCase
{
    const char *name;
    TSets sets;
    int edition;
    // The expected warning codes in the order the flow reports them. A code repeats when several
    // inputs leave their tables.
    QStringList codes;
};

// clang-format off
const TWarningCase kWarningCases[] = {
    {"ordinary box",        {},                                          1990, {}},
    {"two years stored",    {{u"Edit12", u"730"}},                       1990, {u"factor-table-end"_s}},
    {"wide flap gap",       {{u"Edit10", u"150"}},                       1990, {u"factor-table-end"_s}},
    {"wide box gap",        {{u"Edit11", u"300"}},                       1990, {u"factor-table-end"_s}},
    {"long narrow box",     {{u"Edit1", u"1200"}, {u"Edit2", u"100"}},   1990, {u"factor-table-end"_s}},
    {"dry store",           {{u"Edit8", u"20"}},                         1990, {u"factor-table-end"_s}},
    {"large overhang",      {{u"Edit9", u"7000"}},                       1990, {u"overhang-zero"_s}},
    {"cut-outs in 2014",    {{u"CheckBox1", u"1"}},                      2014, {u"gost2014-below-static"_s}},
    {"cut-outs, humid",     {{u"CheckBox1", u"1"}, {u"CheckBox2", u"1"}}, 2014, {}},
    {"required BCT",        {{u"Edit36", u"1500"}},                      1990, {u"required-bct"_s}},
    {"required BCT, 2014",  {{u"Edit36", u"1500"}},                      2014, {}},
    {"one box",             {{u"Edit18", u"300"}},                       1990, {u"single-box-stack"_s}},
    {"several at once",     {{u"Edit12", u"400"}, {u"Edit9", u"6300"}, {u"Edit8", u"30"}}, 1990,
                            {u"factor-table-end"_s, u"factor-table-end"_s, u"overhang-zero"_s}},
};
// clang-format on

TEST_F(StressVerdictTest, WarningsOnInputsOutOfTheOrdinary)
{
    // Only the codes are compared here; the texts are checked in the next test.
    for (const TWarningCase &c : kWarningCases) {
        SCOPED_TRACE(c.name);
        TTestEngine fresh;
        const TCalcFlowResult r = runOn(fresh.Engine, c.sets, c.edition);
        QStringList codes;
        for (const TWarning &w : r.Warnings)
            codes << w.Code;
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(StressVerdictTest, WarningTextsGiveTheirNumbers)
{
    // Cut-outs: K = 0.6 gives 9.8 × 0.6 × 2.77 kg × 9 = 146.588 N, less than the weight of the
    // nine boxes above, 9.81 × 2.77 × 9 = 244.563 N. The force itself is left as it is.
    TCalcFlowResult r = run({{u"CheckBox1", u"1"}, {u"Edit12", u"400"}}, 2014);
    // Two warnings, in this order: the 2014 load below the weight above, then the storage time
    // beyond 365 days.
    ASSERT_EQ(r.Warnings.size(), 2);
    EXPECT_NEAR(r.Gost2014Force, 9.8 * 0.6 * 2.77 * 9, 1e-9);
    EXPECT_EQ(WarningText(r.Warnings[0]),
              u"Нагрузка по ГОСТ 9142-2014 (146.588 Н) меньше веса ящиков сверху: 244.563 Н (9.81 × 2.77 кг × 9). "
              u"Для ящика с высечками ГОСТ берёт коэффициент K, равный 0.6.");
    EXPECT_EQ(WarningText(r.Warnings[1]),
              u"Срок хранения 400 дн. вне таблицы фактора (0–365 дн.): фактор взят для 365 дн.");
    // Under German the JSON text member carries what WarningText gives in the current language.
    SetLanguage(u"de"_s);
    EXPECT_EQ(WarningText(r.Warnings[1]),
              u"Lagerdauer 400 Tage liegt außerhalb der Faktortabelle (0–365 Tage): der Faktor gilt für 365 Tage.");
    const QJsonArray warnings = json(r).value(u"warnings"_s).toArray();
    EXPECT_EQ(warnings.at(1).toObject().value(u"code"_s).toString(), u"factor-table-end");
    EXPECT_EQ(warnings.at(1).toObject().value(u"text"_s).toString(), WarningText(r.Warnings[1]));
    SetLanguage(u"ru"_s);

    // CheckBox1 is cleared explicitly because the fixture's engine keeps it from the run above. An
    // aspect ratio of 1200 / 100 = 12 and a humidity of 20 % both leave their tables, while a
    // storage time of −1 adds no warning.
    r = run({{u"CheckBox1", u"0"}, {u"Edit12", u"-1"}, {u"Edit1", u"100"}, {u"Edit2", u"1200"}, {u"Edit8", u"20"}});
    ASSERT_EQ(r.Warnings.size(), 2);
    EXPECT_EQ(WarningText(r.Warnings[0]), u"Отношение сторон L/B 12 вне таблицы фактора (1–10.9): фактор взят для 10.9.");
    EXPECT_EQ(WarningText(r.Warnings[1]), u"Влажность 20 % вне таблицы фактора (35–100 %): фактор взят для 35 %.");
}

} // namespace
