#include "StressChain.h"
#include "StressCpu.h"
#include "StressErrors.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressPallet.h"
#include "StressPapers.h"
#include "StressRandom.h"
#include "StressValidation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

double TStressEngine::Q_alpha(const TStatArray &dta, quint16 n, double alpha)
{
    if (n == 0 || n > 10000)
        throw EInvalidArgument(u"Недопустимый размер выборки."_s);
    double lo = dta[0], hi = dta[0];
    for (int i = 1; i < n; ++i) {
        lo = std::min(lo, dta[i]);
        hi = std::max(hi, dta[i]);
    }
    if (lo == hi)
        return lo;
    // Bisection on the value axis down to an absolute width of 0.01, or until no value lies
    // between the ends any more (neighbouring doubles above about 7e13 are wider than 0.01).
    const auto middle = [](double a, double b) {
        const double m = (a + b) / 2;
        return std::isfinite(m) ? m : a / 2 + b / 2; // no overflow near the largest doubles
    };
    // The count of values not above mid, without going over every value each step: a value
    // not above lo is counted in `below` once lo has passed it, and a value above hi is never
    // counted again, so only the values between lo and hi are looked at. Each step parts them
    // into the other half of the buffer, those not above mid from its front and the others
    // from its back, without a branch on the values.
    thread_local std::vector<double> buffer; // kept: a series takes seven quantiles
    buffer.resize(size_t(n) * 2);
    std::copy(dta.begin(), dta.begin() + n, buffer.begin());
    double *const halves[2] = {buffer.data(), buffer.data() + n};
    int current = 0; // the half that holds the values looked at
    const double *values = halves[0];
    qsizetype open = n;
    int below = 0;
    double mid = middle(lo, hi);
    while (std::abs(hi - lo) > 0.01) {
        mid = middle(lo, hi);
        if (!(mid > lo && mid < hi))
            break;
        double *const parted = halves[1 - current];
        qsizetype notAbove = 0, above = 0;
        for (qsizetype i = 0; i < open; ++i) {
            const double v = values[i];
            const bool low = v <= mid;
            parted[notAbove] = v;
            parted[open - 1 - above] = v;
            notAbove += low;
            above += !low;
        }
        const int c = below + int(notAbove);
        current = 1 - current;
        if (double(c) / n >= alpha) {
            hi = mid;
            values = parted;
            open = notAbove;
        } else {
            lo = mid;
            below = c;
            values = parted + notAbove;
            open = above;
        }
    }
    return mid;
}

namespace {

// One input with its spread slot: drawn anew for every trial unless the spread is "0".
struct TDrawn
{
    double mean = 0;
    double spread = 0;
    bool drawn = false;
};

TDrawn drawnInput(const TCalcValue &meanSlot, const TCalcValue &spreadSlot)
{
    TDrawn d;
    d.mean = ReadNumber(meanSlot.Text);
    d.drawn = spreadSlot.Text != u"0";
    if (d.drawn)
        d.spread = ReadNumber(spreadSlot.Text);
    return d;
}

QString trialFailure(int trial, const QString &text)
{
    return u"Испытание "_s + QString::number(trial) + u": "_s + text;
}

} // namespace

void TStressEngine::Statistics(qint32 Seed)
{
    RunStatistics(Seed, nullptr);
}

void TStressEngine::GradeStatistics(qint32 Seed, const QString &grade)
{
    const TGradeStrength strength = GradeStrength(grade, quint8(RadioGroup3.ItemIndex));
    RunStatistics(Seed, &strength);
}

void TStressEngine::RunStatistics(qint32 Seed, const TGradeStrength *gradeStrength)
{
    ClearUpperVectorState();
    statcalc = true;
    SetRandSeed(Seed);

    qint32 trials = ReadInteger(Edit32.Text);
    if (trials > 10000)
        trials = 10000;
    if (trials < 1)
        throw EInvalidArgument(u"Недопустимый размер выборки."_s);
    double alpha = ReadNumber(Edit31.Text);
    if (RadioGroup11.ItemIndex == 1)
        alpha = 1 - 2 * (1 - alpha);
    bct = ReadNumber(Edit36.Text);
    const double L = ReadNumber(Edit1.Text);
    const double W = ReadNumber(Edit2.Text);
    const double H = ReadNumber(Edit3.Text);
    const quint8 p = quint8(ReadInteger(Edit34.Text));
    const double palletMass = ReadNumber(Edit35.Text);
    const double km = ReadNumber(Edit17.Text);
    qint64 column = 0; // boxes in one column of one pallet
    if (CheckBox7.Checked) {
        column = UpDown1.Position;
    } else {
        const double vertical = RadioGroup1.ItemIndex == 0 ? L : RadioGroup1.ItemIndex == 1 ? W : H;
        column = qint64(ReadNumber(Edit18.Text) / vertical);
    }
    const quint8 pr = quint8(RadioGroup3.ItemIndex);
    const quint8 typepr = quint8(RadioGroup2.ItemIndex);
    const QChar kind = RadioGroup4.ItemIndex == 0 ? u'F' : u'Q';
    const QChar asH = RadioGroup1.ItemIndex == 0 ? u'L' : RadioGroup1.ItemIndex == 1 ? u'B' : u'H';
    const quint8 il = quint8(RadioGroup5.ItemIndex);
    const QChar colour = RadioGroup8.ItemIndex == 0 ? QChar(u'К') : RadioGroup8.ItemIndex == 1 ? QChar(u'Б') : QChar(0);
    const QChar profileLetter = pr == 0 ? u'B' : u'C';
    const QString grade = Edit16.Text;
    const bool isbox = RadioGroup7.ItemIndex == 0;
    const bool printed = RadioGroup2.ItemIndex > 1;
    const bool composition = CheckBox3.Checked;

    const bool storageDrawn = Edit26.Text != u"0";
    const double storageMean = storageDrawn ? ReadNumber(Edit12.Text) : 0;
    const double storageSpread = storageDrawn ? ReadNumber(Edit26.Text) : 0;
    const qint32 storageFixed = storageDrawn ? 0 : ReadInteger(Edit12.Text);
    const TDrawn humidity = drawnInput(Edit8, Edit19);
    const TDrawn mass = drawnInput(Edit6, Edit24);
    const bool layersDrawn = Edit22.Text != u"0";
    const double layersSpread = layersDrawn ? ReadNumber(Edit22.Text) : 0;
    const TDrawn flute = drawnInput(Edit4, Edit30);
    const TDrawn ectMargin = drawnInput(Edit13, Edit27);
    const TDrawn ectLimit = drawnInput(Edit14, Edit29);
    const TDrawn processMargin = drawnInput(Edit15, Edit28);
    const TDrawn capacity = drawnInput(Edit7, Edit25);
    const TDrawn flapGap = drawnInput(Edit10, Edit23);
    const TDrawn overhangArea = drawnInput(Edit9, Edit20);
    const TDrawn boxGap = drawnInput(Edit11, Edit21);
    const auto draw = [this](const TDrawn &d) { return d.drawn ? NormRand(d.mean, d.spread) : d.mean; };
    // A drawn input that this series never uses only advances the generator.
    const auto drawIf = [&draw](const TDrawn &d, bool used) {
        if (used || !d.drawn)
            return draw(d);
        SkipNormalDraw();
        return d.mean;
    };

    // Allocated once per series and kept, when the series completes, for a look at the spread.
    const auto kept = std::make_shared<TSeriesTrials>();
    kept->Count = trials;
    kept->Alpha = alpha;
    kept->Seed = Seed;
    kept->Composition = composition;
    auto &s = kept->Values;
    enum { sPP = TSeriesTrials::sPP, sECT = TSeriesTrials::sECT, sMcKee = TSeriesTrials::sMcKee,
           sLab = TSeriesTrials::sLab, sBox = TSeriesTrials::sBox, sCTK = TSeriesTrials::sCTK,
           sCTK2 = TSeriesTrials::sCTK2, sCTK3 = TSeriesTrials::sCTK3 };

    // The factors of LabComp depend on no drawn input.
    const double form = FF(L, W, H, asH);
    const double ratio = LBR(SideRatio(L, W));
    const double print = prinfact(kind, typepr);
    // ECT from the load is a function of the trial's inputs, so McKee, LabComp and BoxPerf of one
    // trial see the same value; from the papers every evaluation draws them anew.
    const auto labFrom = [&](double mckee) { return form * mckee * ratio * print; };
    TPaperScope papers(*this);

    qint32 st = 0;
    double hm = 0, fg = 0, ps = 0, oh = 0;
    quint8 cc = 0;
    // The progress of trial i. ProgressBar1 holds that of the trial at hand whenever anyone can
    // look: when it is told (every 100 trials and at the last), and when a trial fails.
    const auto progressOf = [trials](qint32 i) { return qint32(std::nearbyint(double(i) / trials * 100)); };
    qint32 i = 1;
    try {
        for (; i <= trials; ++i) {
            if (i % 100 == 0 || i == trials) {
                ProgressBar1.Position = progressOf(i);
                if (OnProgress)
                    OnProgress(ProgressBar1.Position);
            }

            st = storageDrawn ? qint32(std::nearbyint(NormRand(storageMean, storageSpread))) : storageFixed;
            hm = draw(humidity);
            const double productMass = draw(mass);
            const qint64 c = layersDrawn
                                 ? qint64(std::nearbyint(double(column) + (Random() - 0.5) * layersSpread))
                                 : column;
            if (c < 1 || c * p > 255)
                throw EInvalidArgument(trialFailure(i, u"число слоёв вне диапазона Byte исходной модели. Выборка не заменялась."_s));
            double rows = 0;
            const qint64 perPallet = PalletCounter.Count(PalletL, PalletB, double(c) * H, L, W, H, rows);
            // the pallets above spread their mass over the boxes of one pallet, kg per box
            const double m = productMass + palletMass / double(perPallet) * (double(p) - 1);

            const double wcrd = draw(flute);
            // the margins and the lower ECT limit reach CTK and CTK2 only, and ECT from the load
            const double k = drawIf(ectMargin, !composition);
            const double x14 = drawIf(ectLimit, !composition);
            const double k2 = drawIf(processMargin, !composition && pr == 1);
            const double prs = draw(capacity);
            fg = draw(flapGap);
            oh = draw(overhangArea);
            ps = draw(boxGap);

            const quint8 n = quint8(c * p);
            if (n == 0 || wcrd <= 0 || oh < 0)
                throw EInvalidArgument(trialFailure(i, u"случайная выборка вызывает недопустимый корень/логарифм или деление на ноль. Скорректируйте среднее/СКО; выборка не заменялась."_s));
            cc = (hm > 75 || CheckBox2.Checked) ? 2 : CheckBox1.Checked ? 1 : 0;

            const int t = i - 1;
            kept->StackCount[t] = n;
            s[sPP][t] = PP(st, cc, m, n);
            if (gradeStrength) {
                const TGradeBox box =
                    GradeBoxOf(*gradeStrength, L, W, H, wcrd, asH, kind, typepr, il, fg, hm, st, ps, oh, cc, prs);
                s[sECT][t] = box.ECT;
                s[sMcKee][t] = box.McKee;
                s[sLab][t] = box.Lab;
                s[sBox][t] = box.Box;
            } else if (composition) {
                s[sECT][t] = ECT(pr, st, cc, m, n, L, W, k);
                s[sMcKee][t] = McKeeFromEct(ECT(pr, st, cc, m, n, L, W, k), L, W, wcrd);
                s[sLab][t] = labFrom(McKeeFromEct(ECT(pr, st, cc, m, n, L, W, k), L, W, wcrd));
                const double lab = labFrom(McKeeFromEct(ECT(pr, st, cc, m, n, L, W, k), L, W, wcrd));
                s[sBox][t] = BoxPerfFromLab(*this, lab, st, il, fg, hm, ps, oh, prs);
            } else {
                const double ect = ECT(pr, st, cc, m, n, L, W, k);
                s[sECT][t] = ect;
                s[sMcKee][t] = McKeeFromEct(ect, L, W, wcrd);
                s[sLab][t] = labFrom(s[sMcKee][t]);
                s[sBox][t] = BoxPerfFromLab(*this, s[sLab][t], st, il, fg, hm, ps, oh, prs);
            }
            if (composition) {
                s[sCTK3][t] = CTK3();
            } else {
                s[sCTK][t] = CTK(x14);
                s[sCTK2][t] = CTK2(s[sPP][t], L, W, k, k2, pr);
            }
        }
    } catch (...) {
        ProgressBar1.Position = progressOf(i);
        throw;
    }

    LastFactors = FactorsOf(L, W, H, asH, kind, typepr, fg, hm, st, ps, il, oh, cc);
    for (int i = fiFormFactor; i <= fiGostCondition; ++i)
        FactorSlot(i).Caption = StepText(LastFactors[i], 0.01);

    const quint16 count = quint16(trials);
    LastPP = Q_alpha(s[sPP], count, alpha);
    Label19.Caption = StepText(LastPP, 0.001);
    LastECT = Q_alpha(s[sECT], count, alpha);
    Label26.Caption = StepText(LastECT, 0.001);
    LastMcKee = Q_alpha(s[sMcKee], count, alpha);
    Label28.Caption = StepText(LastMcKee, 0.001);
    LastLab = Q_alpha(s[sLab], count, alpha);
    Label31.Caption = StepText(LastLab, 0.001);
    LastBox = Q_alpha(s[sBox], count, alpha);
    Label32.Caption = StepText(LastBox, 0.001);

    const qint32 board = RadioGroup6.ItemIndex;
    if (board == 0) {
        double delivery = 0;
        const double boxCost = Cost(km, L, W, H, colour, profileLetter, printed, isbox, grade, delivery);
        const QString sign = u' ' + CurrencyName;
        Label65.Caption = StepText(boxCost, 0.01) + sign;
        Label66.Caption = StepText(delivery, 0.01) + sign;
        Label67.Caption = StepText(boxCost + delivery, 0.01) + sign;
        LastCost = {boxCost, delivery, boxCost + delivery};
    } else {
        Label65.Caption = u"-"_s;
        Label66.Caption = u"-"_s;
        Label67.Caption = u"-"_s;
        LastCost = {};
    }

    if (composition)
        LastRings = Q_alpha(s[sCTK3], count, alpha);
    else if (board == 0)
        LastRings = Q_alpha(s[sCTK2], count, alpha);
    else
        LastRings = Q_alpha(s[sCTK], count, alpha);
    Label55.Caption = StepText(LastRings, 0.01);

    QString gradeText, compositionText;
    if (composition)
        basecomp5(LastECT, compositionText, gradeText);
    else if (RadioGroup10.ItemIndex == 1)
        basecomp_ect(LastECT, compositionText, gradeText);
    else if (board != 0)
        throw EInvalidArgument(u"Для пятислойного картона выберите определение марки по ECT."_s);
    else
        basecomp(LastRings, compositionText, gradeText);
    Label62.Caption = compositionText;
    Label64.Caption = gradeText;

    kept->Quantile = {LastPP, LastECT, LastMcKee, LastLab, LastBox};
    kept->Quantile[composition ? sCTK3 : board == 0 ? sCTK2 : sCTK] = LastRings;
    double rows = 0;
    const qint64 perPallet = PalletCounter.Count(PalletL, PalletB, double(column) * H, L, W, H, rows);
    LastStack = {qint32(column), p, qint32(column * p), perPallet};
    FLastTrials = kept;
}
