/*
 * Runs the strength calculation that a press of Calculate starts, reading every input from the
 * engine's form controls. The inverse task (CheckBox8) goes through GradeBox, which reads the box,
 * turns the typed grade into an ECT interval with GradeStrength, and passes everything to
 * GradeBoxOf and FactorsOf. It then derives the largest stack with nfrompp. The direct task
 * computes the stacking load, ECT, McKee, laboratory compression, box performance and factors for
 * the given stack. For three-layer board it adds the cost, and for every board the grade and
 * composition. Results go both to the Last* fields and to the labels, and the summary in Edit37
 * reuses label captions, so the labels must be filled first.
 */
#include "StressCpu.h"
#include "StressErrors.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressPallet.h"
#include "StressPapers.h"
#include "StressValidation.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Condition class of the GOST 9142-90 force: 2 humid, 1 die-cut holes, else 0.
quint8 conditionClass(double humidity, bool humidFlag, bool holes)
{
    // Humidity above 75, or the humid flag, outranks die-cut holes: both together still give class
    // 2.
    if (humidity > 75 || humidFlag)
        return 2;
    return holes ? 1 : 0;
}

QChar verticalLetter(qint32 index)
{
    // Index 0 gives L, 1 gives B, and any other index gives H.
    return index == 0 ? u'L' : index == 1 ? u'B' : u'H';
}

QChar printLetter(qint32 index)
{
    return index == 0 ? u'F' : u'Q';
}

} // namespace

// Profiles 0 and 1 take the grade from the ring-crush table and convert it linearly to ECT. The
// conversion turns the "Т-22" middle, 350.5, into about 3.40 kN/m. Other profiles read ECT
// directly from the five-layer table.
TGradeStrength TStressEngine::GradeStrength(const QString &grade, quint8 pr)
{
    TGradeStrength s;
    if (pr <= 1) {
        // edge crush resistance from the ring-crush sum, kN/m
        s.Lower = 0.0077 * ctk_from_mark(grade) + 0.7011;
        s.Upper = 0.0077 * ctk_from_mark_up(grade) + 0.7011;
    } else {
        s.Lower = ect_from_mrk(grade);
        s.Upper = ect_from_mrk_up(grade);
    }
    return s;
}

// Each factor lands in its named slot; GradeBoxOf and Calculate read the array by these positions.
std::array<double, 11> TStressEngine::FactorsOf(double L, double B, double H, QChar asH, QChar kind, quint8 typepr,
                                                double fg, double hum, qint32 st, double ps, quint8 il, double oh,
                                                quint8 cc)
{
    std::array<double, 11> f{};
    f[fiFormFactor] = FF(L, B, H, asH);
    f[fiLengthWidth] = LBR(SideRatio(L, B));
    f[fiPrinting] = prinfact(kind, typepr);
    f[fiFlapGap] = FlapGap(fg);
    f[fiHumidity] = humif(hum);
    f[fiStorageTime] = StorTime(st);
    f[fiStackDensity] = PalSpac(ps);
    f[fiInterlock] = ilock(il);
    f[fiOverhang] = overhang(oh);
    f[fiGostStorage] = StorTime1(st);
    f[fiGostCondition] = ConstrCond(cc);
    return f;
}

TGradeBox TStressEngine::GradeBoxOf(const TGradeStrength &strength, double L, double B, double H, double W,
                                    QChar asH, QChar kind, quint8 typepr, quint8 il, double fg, double hum,
                                    qint32 st, double ps, double oh, quint8 cc, double prs)
{
    TGradeBox box;
    box.Factors = FactorsOf(L, B, H, asH, kind, typepr, fg, hum, st, ps, il, oh, cc);
    const std::array<double, 11> &f = box.Factors;

    // McKee box compression per kN/m of edge crush, N
    const double kM = 5.87 * std::pow(2 * (L + B), 0.4924) * std::pow(W, 0.5076);
    // kL multiplies the first three factors and kS the next six. The two GOST factors at indices 9
    // and 10 enter neither product; they are only shown.
    const double kL = f[0] * f[1] * f[2];
    const double kS = f[3] * f[4] * f[5] * f[6] * f[7] * f[8];

    box.ECT = strength.Lower;
    box.McKee = strength.Lower * kM;
    box.Lab = box.McKee * kL;
    box.BCTUpper = strength.Upper * kM * kL;
    // A negative product is clamped to zero before the load read from Edit7 is added.
    box.Box = std::max(0.0, box.Lab * kS) + prs;
    return box;
}

TGradeBox TStressEngine::GradeBox(const QString &grade)
{
    // Reads every input from the form in a fixed order, so the first unreadable field is the one
    // whose error is reported.
    const double L = ReadNumber(Edit1.Text);
    const double B = ReadNumber(Edit2.Text);
    const quint8 pr = quint8(RadioGroup3.ItemIndex);
    const qint32 st = ReadInteger(Edit12.Text);
    const double hum = ReadNumber(Edit8.Text);
    const quint8 cc = conditionClass(hum, CheckBox2.Checked, CheckBox1.Checked);
    const TGradeStrength strength = GradeStrength(grade, pr);
    const double H = ReadNumber(Edit3.Text);
    const double W = ReadNumber(Edit4.Text);
    const double prs = ReadNumber(Edit7.Text);
    const QChar asH = verticalLetter(RadioGroup1.ItemIndex);
    const QChar kind = printLetter(RadioGroup4.ItemIndex);
    const quint8 typepr = quint8(RadioGroup2.ItemIndex);
    const quint8 il = quint8(RadioGroup5.ItemIndex);
    const double fg = ReadNumber(Edit10.Text);
    const double ps = ReadNumber(Edit11.Text);
    const double oh = ReadNumber(Edit9.Text);
    return GradeBoxOf(strength, L, B, H, W, asH, kind, typepr, il, fg, hum, st, ps, oh, cc, prs);
}

void TStressEngine::Calculate()
{
    ClearUpperVectorState();
    const qint32 board = RadioGroup6.ItemIndex;
    // Five-layer board needs RadioGroup3 index 2 or above, and three-layer board needs an index
    // below 2; any other board index passes.
    if ((board == 1 && RadioGroup3.ItemIndex < 2) || (board == 0 && RadioGroup3.ItemIndex >= 2))
        throw EInvalidArgument(u"Ошибка: тип и профиль гофрокартона не согласованы."_s);

    if (CheckBox8.Checked) {
        // Inverse task: the box compression range of the typed grade and the stack it allows.
        // The inputs are read in the order their failures are reported; GradeBox reads the
        // box again.
        const QString grade = Edit16.Text;
        ReadNumber(Edit1.Text);
        ReadNumber(Edit2.Text);
        const double m0 = ReadNumber(Edit6.Text);
        const qint32 st = ReadInteger(Edit12.Text);
        const double hum = ReadNumber(Edit8.Text);
        const quint8 cc = conditionClass(hum, CheckBox2.Checked, CheckBox1.Checked);
        ReadNumber(Edit13.Text);
        ReadNumber(Edit14.Text);
        ReadNumber(Edit15.Text);

        // The box this grade makes under the inputs (the board comparison computes the same).
        const TGradeBox box = GradeBox(grade);
        // The Last* fields hold the results for later readers, so all of them are overwritten on
        // each run.
        LastFactors = box.Factors;
        LastECT = box.ECT;
        LastMcKee = box.McKee;
        LastLab = box.Lab;
        LastBCTLower = box.Lab;
        LastBCTUpper = box.BCTUpper;
        LastBox = box.Box;

        // The largest stack follows from the box performance just computed, so this must come
        // after GradeBox.
        const qint32 N = nfrompp(st, cc, m0, LastBox);

        // The inverse task fills factor captions only up to fiOverhang; the two GOST factors are
        // written to their own labels.
        for (int i = fiFormFactor; i <= fiOverhang; ++i)
            FactorSlot(i).Caption = StepText(LastFactors[i], 0.01);
        Label49.Caption = NumberText(StorTime1(st));
        Label53.Caption = NumberText(ConstrCond(cc));
        Label94.Caption = QString::number(N);
        Edit37.Text = RoundedIntegerText(LastBCTLower) + u" Н <= BCT < "_s
                      + RoundedIntegerText(LastBCTUpper) + u" Н; несущая способность с продукцией: "_s
                      + StepText(LastBox, 0.001) + u" Н; Максимальное число ящиков в штабеле: "_s
                      + QString::number(N);
        return;
    }

    // Direct task: check the given box, board and stack.
    statcalc = false;
    // Kept alive to the end of the direct task, the scope object is built on the engine before any
    // input is read.
    TPaperScope papers(*this);
    const quint8 typepr = quint8(RadioGroup2.ItemIndex);
    const quint8 pr = quint8(RadioGroup3.ItemIndex);
    const qint32 st = ReadInteger(Edit12.Text);
    const double hum = ReadNumber(Edit8.Text);
    const quint8 cc = conditionClass(hum, CheckBox2.Checked, CheckBox1.Checked);
    const double m0 = ReadNumber(Edit6.Text);
    bct = ReadNumber(Edit36.Text);

    quint8 nL = 0; // layers of one pallet
    if (CheckBox7.Checked) {
        nL = quint8(UpDown1.Position);
    } else {
        const TCalcValue &vertical = RadioGroup1.ItemIndex == 0 ? Edit1 : RadioGroup1.ItemIndex == 1 ? Edit2 : Edit3;
        // The pallet height divided by the box's vertical side, truncated: 1200 over 300 gives 4
        // layers.
        nL = quint8(qint64(ReadNumber(Edit18.Text) / ReadNumber(vertical.Text)));
    }

    const double pm = ReadNumber(Edit35.Text);
    const quint8 p = quint8(ReadInteger(Edit34.Text));
    const double L = ReadNumber(Edit1.Text);
    const double B = ReadNumber(Edit2.Text);
    const double H = ReadNumber(Edit3.Text);

    double rows = 0;
    // The pallet is counted at nL boxes high; c is the number of boxes on one pallet.
    const qint64 c = PalletCounter.Count(PalletL, PalletB, nL * H, L, B, H, rows);
    // the pallets above spread their mass over the boxes of one pallet, kg per box
    const double m = m0 + pm / double(c) * (double(p) - 1);
    const quint8 n = quint8(p * nL);
    LastStack = {nL, p, n, c};

    const double W = ReadNumber(Edit4.Text);
    const double k = ReadNumber(Edit13.Text);
    const double x14 = ReadNumber(Edit14.Text);
    const double k2 = ReadNumber(Edit15.Text);
    const double km = ReadNumber(Edit17.Text);
    const QString grade = Edit16.Text;
    const bool isbox = RadioGroup7.ItemIndex == 0;
    const bool printed = RadioGroup2.ItemIndex > 1;
    const QChar profileLetter = pr == 0 ? u'B' : u'C';
    // Liner colours beyond the first two become a zero character.
    const QChar colour = RadioGroup8.ItemIndex == 0 ? QChar(u'К') : RadioGroup8.ItemIndex == 1 ? QChar(u'Б') : QChar(0);
    const QChar asH = verticalLetter(RadioGroup1.ItemIndex);
    const QChar kind = printLetter(RadioGroup4.ItemIndex);
    const double fg = ReadNumber(Edit10.Text);
    const quint8 il = quint8(RadioGroup5.ItemIndex);
    const double ps = ReadNumber(Edit11.Text);
    const double oh = ReadNumber(Edit9.Text);
    const double prs = ReadNumber(Edit7.Text);

    const double P = PP(st, cc, m, n);
    Edit37.Text.clear();
    LastPP = P;
    Label19.Caption = StepText(P, 0.001);

    // Every step recomputes from the same inputs, so each label shows the value of its own
    // operation, not one derived from the label above.
    LastECT = ECT(pr, st, cc, m, n, L, B, k);
    Label26.Caption = StepText(LastECT, 0.001);
    LastMcKee = McKee(pr, st, cc, m, n, L, B, k, W);
    Label28.Caption = StepText(LastMcKee, 0.001);
    LastLab = LabComp(pr, st, cc, m, n, L, B, H, k, W, asH, kind, typepr);
    Label31.Caption = StepText(LastLab, 0.001);
    LastBox = BoxPerf(pr, st, cc, m, n, L, B, H, k, W, asH, kind, typepr, il, fg, hum, ps, oh, prs);
    Label32.Caption = StepText(LastBox, 0.001);

    LastFactors = FactorsOf(L, B, H, asH, kind, typepr, fg, hum, st, ps, il, oh, cc);
    for (int i = fiFormFactor; i <= fiGostCondition; ++i)
        FactorSlot(i).Caption = StepText(LastFactors[i], 0.01);

    const QString sign = u' ' + CurrencyName;
    // Only three-layer board is priced. Otherwise the labels show "-" and LastCost is reset.
    if (board == 0) {
        double delivery = 0;
        const double c1 = Cost(km, L, B, H, colour, profileLetter, printed, isbox, grade, delivery);
        Label65.Caption = StepText(c1, 0.01) + sign;
        Label66.Caption = StepText(delivery, 0.01) + sign;
        double delivery2 = 0;
        const double c2 = Cost(km, L, B, H, colour, profileLetter, printed, isbox, grade, delivery2);
        Label67.Caption = StepText(c2 + delivery2, 0.01) + sign;
        LastCost = {c1, delivery, c2 + delivery2};
    } else {
        Label65.Caption = u"-"_s;
        Label66.Caption = u"-"_s;
        Label67.Caption = u"-"_s;
        LastCost = {};
    }

    QString gradeText, composition;
    const auto gradeFromChoice = [&] {
        // RadioGroup10 index 0 picks the grade by ring crush and 1 by ECT; any other index leaves
        // grade and composition empty.
        if (RadioGroup10.ItemIndex == 0)
            basecomp(CTK2(P, L, B, k, k2, pr), composition, gradeText);
        else if (RadioGroup10.ItemIndex == 1)
            basecomp_ect(ECT(pr, st, cc, m, n, L, B, k), composition, gradeText);
    };
    // CheckBox3 selects the five-layer ECT scale and its ring value from CTK3 for either board
    // type.
    if (CheckBox3.Checked) {
        LastRings = CTK3();
        Label55.Caption = StepText(LastRings, 0.01);
        basecomp5(ECT(pr, st, cc, m, n, L, B, k), composition, gradeText);
    } else if (board == 0) {
        LastRings = CTK2(P, L, B, k, k2, pr);
        Label55.Caption = StepText(LastRings, 0.01);
        gradeFromChoice();
    } else if (board == 1) {
        LastRings = CTK(x14);
        Label55.Caption = StepText(LastRings, 0.01);
        gradeFromChoice();
    }
    Label62.Caption = composition;
    Label64.Caption = gradeText;

    // Built from the captions set above, so it must follow them.
    Edit37.Text = u"Марка: "_s + gradeText + u" Базовая композиция: "_s + composition + u" ЕСТ="_s
                  + Label26.Caption + u" кН/м, ВСТ="_s + Label19.Caption + u" Н, лаб. сжатие="_s
                  + Label31.Caption + u" Н"_s;
}
