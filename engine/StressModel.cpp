/*
 * Computes the box compression chain: the GOST 9142-90 force on the bottom box, the edge crush the
 * board needs (from that force or from the chosen papers), the McKee compression from it, the
 * laboratory compression after the form, side-ratio and printing factors, and the stack
 * performance after the field factors. Factor curves are fitted once into function-local statics,
 * and most are read through EvalWithin. Slot lookup by name goes through a lower-case index built
 * once from the slot macro list. ECT and pp_from_ect write the board thickness into the engine's
 * WCRD, and ECT remembers the parsed Edit4 text in FMemo between calls.
 */
#include "StressModel.h"

#include "StressData.h"
#include "StressErrors.h"
#include "StressChain.h"
#include "StressNumbers.h"
#include "StressPapers.h"
#include "StressSpline.h"

#include <QHash>

#include <array>
#include <cmath>
#include <limits>

namespace {

using SlotMember = TCalcValue TStressEngine::*;

// One slot of the engine: its declared name and a pointer to the TCalcValue member, so a name can
// select that field on any engine instance.
struct SlotEntry
{
    QString name;
    SlotMember member;
};

const QList<SlotEntry> &slotTable()
{
    // Expands the slot macro list once, so the table holds every slot in declaration order: edits,
    // labels, radio groups, check boxes, then positions.
    static const QList<SlotEntry> table = {
#define CORVANE_SLOT_ENTRY(name) {QStringLiteral(#name), &TStressEngine::name},
        CORVANE_ALL_SLOTS(CORVANE_SLOT_ENTRY)
#undef CORVANE_SLOT_ENTRY
    };
    return table;
}

// Lower-case name -> member, built once.
const QHash<QString, SlotMember> &slotIndex()
{
    // Keys are lower-cased so Slot matches any letter case; "edit8" and "EDIT8" both reach Edit8.
    static const QHash<QString, SlotMember> index = [] {
        QHash<QString, SlotMember> h;
        for (const SlotEntry &e : slotTable())
            h.insert(e.name.toLower(), e.member);
        return h;
    }();
    return index;
}

} // namespace

TCalcValue *TStressEngine::Slot(QStringView name)
{
    // The query is lower-cased the same way as the keys; an unknown name yields nullptr rather
    // than throwing.
    const auto it = slotIndex().constFind(name.toString().toLower());
    return it == slotIndex().cend() ? nullptr : &(this->*it.value());
}

const TCalcValue *TStressEngine::Slot(QStringView name) const
{
    // The non-const lookup only reads the static index and forms a member address, so casting away
    // const changes nothing in the engine.
    return const_cast<TStressEngine *>(this)->Slot(name);
}

TCalcValue &TStressEngine::FactorSlot(int index)
{
    // Maps TFactorIndex order to the window's labels, which are not numbered in that order: factor
    // 0 (form) goes to Label44, factor 1 to Label43. The index is not checked and must lie in
    // 0..10.
    static constexpr TCalcValue TStressEngine::*labels[11] = {
        &TStressEngine::Label44, &TStressEngine::Label43, &TStressEngine::Label45,
        &TStressEngine::Label48, &TStressEngine::Label47, &TStressEngine::Label46,
        &TStressEngine::Label52, &TStressEngine::Label51, &TStressEngine::Label50,
        &TStressEngine::Label49, &TStressEngine::Label53};
    return this->*labels[index];
}

const QStringList &TStressEngine::SlotNames()
{
    // Built once from the same table as the index, so names keep their declared letter case and
    // order.
    static const QStringList names = [] {
        QStringList l;
        for (const SlotEntry &e : slotTable())
            l << e.name;
        return l;
    }();
    return names;
}

namespace {

// Five-layer board constant c of the edge crush from the load, by profile and die-cut holes.
double fiveLayerProfileCoefficient(qint32 profile, bool holes)
{
    // Only profiles 2 and 3 have a five-layer constant, lowered by die-cut holes; any other
    // profile yields NaN, which carries through ECT and pp_from_ect.
    if (profile == 2)
        return holes ? 4.9 : 5.4; // CE
    if (profile == 3)
        return holes ? 5.4 : 5.6; // CB
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace

// ---- Factors and curves ------------------------------------------------------------------

namespace {

// A constant curve fitted once; evaluation equals fitting afresh on every call.
TSplineCurve makeCurve(std::initializer_list<std::pair<double, double>> points)
{
    // Points are stored from node 1, matching TSplineData; n counts them and becomes the node
    // count.
    TSplineData x{};
    TSplineData y{};
    quint8 n = 0;
    for (const auto &[px, py] : points) {
        ++n;
        x[n] = px;
        y[n] = py;
    }
    return TSplineCurve(x, y, n);
}

const TSplineCurve &lengthWidthCurve()
{
    static const TSplineCurve curve = [] {
        TSplineData x{};
        TSplineData y{};
        // A step table on 100 nodes from ratio 1.0 to 10.9 in steps of 0.1: 1.05 up to 1.2, 1.0
        // from 1.3 to 1.7, 0.95 from 1.8 to 2.4 and 0.8 from 2.5 on.
        for (int i = 1; i <= 100; ++i) {
            x[i] = 1 + (i - 1) / 10.0;
            y[i] = 1.05 - 0.05 * (i > 3 ? 1 : 0) - 0.05 * (i > 8 ? 1 : 0) - 0.15 * (i > 15 ? 1 : 0);
        }
        return TSplineCurve(x, y, 100);
    }();
    return curve;
}

const TSplineCurve &flapGapCurve()
{
    static const TSplineCurve curve = makeCurve({{0, 1.0}, {50.8, 0.97}, {100, 0.95}});
    return curve;
}

const TSplineCurve &palletSpacingCurve()
{
    static const TSplineCurve curve = makeCurve({{0, 1.0}, {2.54, 1.0}, {76.2, 0.94}, {200, 0.85}});
    return curve;
}

const TSplineCurve &storageTimeCurve()
{
    static const TSplineCurve curve = makeCurve({{0, 1.0}, {3, 0.7}, {10, 0.65}, {30, 0.6}, {61, 0.57},
                                                 {92, 0.55}, {182, 0.52}, {365, 0.5}});
    return curve;
}

const TSplineCurve &humidityCurve()
{
    static const TSplineCurve curve = makeCurve({{35, 1.1}, {40, 1.08}, {45, 1.03}, {50, 1.0}, {55, 0.95},
                                                 {60, 0.92}, {65, 0.86}, {70, 0.81}, {75, 0.75}, {80, 0.67},
                                                 {85, 0.6}, {90, 0.48}, {95, 0.29}, {100, 0.25}});
    return curve;
}

} // namespace

double SideRatio(double l, double b)
{
    return std::max(l, b) / std::min(l, b);
}

TFactorRange FactorTableRange(TFactorIndex factor)
{
    // Each tabled factor reports its curve's first and last node; humidity, for example, spans 35
    // to 100.
    const auto of = [](const TSplineCurve &curve) { return TFactorRange{curve.FirstNode(), curve.LastNode()}; };
    switch (factor) {
    case fiLengthWidth:
        return of(lengthWidthCurve());
    case fiFlapGap:
        return of(flapGapCurve());
    case fiHumidity:
        return of(humidityCurve());
    case fiStorageTime:
        return of(storageTimeCurve());
    case fiStackDensity:
        return of(palletSpacingCurve());
    // Form, printing, interlock, overhang and the two GOST factors are computed without a curve,
    // so their argument range is unbounded.
    default:
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }
}

double TStressEngine::LBR(double x)
{
    return lengthWidthCurve().EvalWithin(x);
}

double TStressEngine::FF(double l, double b, double h, QChar asH)
{
    // Columns: box stands on its length, width or height.
    auto pick = [asH](double onL, double onB, double onH) {
        if (asH == u'L')
            return onL;
        if (asH == u'B')
            return onB;
        if (asH == u'H')
            return onH;
        return 1.0; // no vertical dimension given: neutral
    };
    // Rules are tried in order. Example: l 300, b 100, h 200 is narrow (b below 133.3), so
    // standing on its height gives 0.8; l 400, b 300, h 200 is neither narrow nor wide (300 is not
    // above 1.5 × 200) and gives 1.0 in every column. A box with l not above h takes the last row.
    if (l > h && b < 2.0 / 3.0 * h)
        return pick(0.95, 0.85, 0.8);
    if (l > h && b > 1.5 * h)
        return pick(1.0, 1.05, 1.1);
    if (l > h)
        return pick(1.0, 1.0, 1.0);
    return pick(1.05, 0.95, 0.9);
}

double TStressEngine::FlapGap(double x)
{
    return flapGapCurve().EvalWithin(x);
}

double TStressEngine::PalSpac(double x)
{
    return palletSpacingCurve().EvalWithin(x);
}

double TStressEngine::humif(double x)
{
    // Humidity is clamped to the table's 35..100 span before evaluation, so 20 reads as 35 and 120
    // as 100; this curve uses Eval, not EvalWithin.
    if (x < 35)
        x = 35;
    if (x > 100)
        x = 100;
    return humidityCurve().Eval(x);
}

double TStressEngine::overhang(double x)
{
    // share of the box wall still supported by the box below
    return 1 - std::min(1.0, 1.27 * std::sqrt(x) / 100);
}

double TStressEngine::prinfact(QChar kind, quint8 typepr)
{
    static const double flexo[] = {1.1, 1.05, 1.0, 0.97, 0.93, 0.9};
    static const double other[] = {1.1, 1.05, 0.98, 0.95, 0.9, 0.85};
    // typepr indexes the six entries of each table; kind 'F' picks the first table, any other
    // letter the second.
    if (typepr > 5)
        return 1.0; // no such printing choice: neutral
    return kind == u'F' ? flexo[typepr] : other[typepr];
}

double TStressEngine::StorTime(qint32 x)
{
    if (x < 0)
        return 0.5; // storage time not given
    return storageTimeCurve().EvalWithin(static_cast<double>(x));
}

double TStressEngine::ilock(quint8 kind)
{
    static const double factors[] = {1.0, 0.85, 0.7};
    // Interlock choices 0, 1, 2 give 1.0, 0.85, 0.7; any higher choice is neutral.
    return kind <= 2 ? factors[kind] : 1.0;
}

// ---- GOST 9142-90 ------------------------------------------------------------------------

double TStressEngine::StorTime1(qint32 x)
{
    // Days 0..29 give 1.6, 30..100 give 1.65, and longer times as well as an unset (negative) time
    // give 1.85.
    if (x < 0)
        return 1.85; // not given
    if (x <= 29)
        return 1.6;
    if (x <= 100)
        return 1.65;
    return 1.85;
}

double TStressEngine::ConstrCond(quint8 x)
{
    switch (x) {
    case 0:
        return 1.15;
    case 1:
        return 1.45;
    default:
        return 1.5; // class 2; no other class is passed
    }
}

double TStressEngine::PP(qint32 st, quint8 cc, double m, quint8 n)
{
    // A nonzero required compression bct replaces the GOST formula, so ECT then works from bct.
    // Example of the formula: 10 days (1.6), class 1 (1.45), 5 kg, 6 boxes: 1.6 × 9.81 × 1.45 × 5
    // × 5 ≈ 569 N; a stack of one box gives 0.
    if (bct != 0)
        return bct;
    // force on the bottom box of n, N
    return StorTime1(st) * 9.81 * ConstrCond(cc) * m * (qint32(n) - 1);
}

// ---- Box compression -----------------------------------------------------------------------

namespace {

// x^e as exp(e × ln x), remembered for the last x: a series asks for the same perimeter in
// every trial and for the same board thickness three times a trial.
struct TPower
{
    // Exponent is fixed at construction; X and Value hold the last argument and its power and
    // count only once Known is set.
    double Exponent;
    double X = 0;
    double Value = 0;
    bool Known = false;

    double operator()(double x)
    {
        // A NaN argument never equals X, so it is recomputed on every call instead of matching the
        // cache.
        if (!Known || !(x == X)) {
            Value = std::exp(Exponent * std::log(x));
            X = x;
            Known = true;
        }
        return Value;
    }
};

// Whether two texts are equal, the same storage settling it at once: while one of them holds
// that storage, neither can change it in place.
bool sameText(const QString &a, const QString &b)
{
    // Pointer and size equality settles the usual case at once, as when Edit4.Text and
    // FMemo.FluteText share storage after the memo was assigned; otherwise the characters are
    // compared.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

double McKeeFromEct(double ect, double l, double b, double WCRD)
{
    // Each thread keeps its own caches, so series running in separate threads do not overwrite
    // each other's remembered powers.
    thread_local TPower perimeterPower{0.4924};
    thread_local TPower thicknessPower{0.5076};
    // Example: ECT 5 kN/m, a 400 × 300 mm box (perimeter 1400), thickness 4 mm: 5 × 5.87 ×
    // 1400^0.4924 × 4^0.5076 ≈ 5 × 5.87 × 35.4 × 2.02 ≈ 2100 N.
    const double z = 2 * (l + b);
    // McKee box compression, N, from ECT in kN/m, perimeter and thickness in mm
    return ect * 5.87 * perimeterPower(z) * thicknessPower(WCRD);
}

double BoxPerfFromLab(TStressEngine &engine, double lab, qint32 st, quint8 il, double fg, double hm, double ps,
                      double oh, double prs)
{
    // The laboratory value is scaled by the field factors in turn and floored at 0 before the
    // product's own capacity prs is added, so a finite result is never below prs.
    double g = lab;
    g = g * engine.FlapGap(fg);
    g = g * engine.humif(hm);
    g = g * engine.StorTime(st);
    g = g * engine.PalSpac(ps);
    g = g * engine.ilock(il);
    g = g * engine.overhang(oh);
    if (g < 0)
        g = 0;
    return g + prs;
}

double TStressEngine::McKee(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double k,
                            double WCRD)
{
    // McKee goes through ECT and so inherits its paths: the paper composition, the three- or
    // five-layer formula, or 0 for another board type.
    return McKeeFromEct(ECT(pr, st, cc, m, n, l, b, k), l, b, WCRD);
}

double TStressEngine::LabComp(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double h,
                              double k, double WCRD, QChar asH, QChar kind, quint8 typepr)
{
    // Laboratory compression is the McKee value times the form, side-ratio and printing factors,
    // all taken with the same l and b.
    const double form = FF(l, b, h, asH);
    const double mckee = McKee(pr, st, cc, m, n, l, b, k, WCRD);
    const double ratio = LBR(SideRatio(l, b));
    const double print = prinfact(kind, typepr);
    return form * mckee * ratio * print;
}

double TStressEngine::BoxPerf(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double h,
                              double k, double WCRD, QChar asH, QChar kind, quint8 typepr, quint8 il, double fg,
                              double hm, double ps, double oh, double prs)
{
    // Equal to applying BoxPerfFromLab to LabComp with the same arguments.
    const double lab = LabComp(pr, st, cc, m, n, l, b, h, k, WCRD, asH, kind, typepr);
    return BoxPerfFromLab(*this, lab, st, il, fg, hm, ps, oh, prs);
}

// ---- Required strength and inverse sizing ------------------------------------------------------

double TStressEngine::CTK(double x)
{
    // Inverse of the linear step g = 0.0077 × ctk + 0.7011 that pp_from_CTK starts with; CTK2 ends
    // with the same division.
    return (x - 0.7011) / 0.0077;
}

double TStressEngine::CTK2(double ppp, double l, double b, double k, double k2, quint8 pr)
{
    double e;
    // The load per mm of perimeter plus the margin is scaled by 1.274 and offset by 3, with a
    // further factor of 1.2 for profile 0 and k2 in place of k for profile 1. pp_from_CTK undoes
    // each step, so it returns ppp for the same l, b, k, k2 and pr. Other profiles give NaN.
    if (pr == 0) {
        const double q = ppp / (2 * (l + b));
        e = ((q + k) * 1.274 + 3) * 1.2;
    } else if (pr == 1) {
        const double q = ppp / (2 * (l + b));
        e = (q + k2) * 1.274 + 3;
    } else {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return (e - 0.7011) / 0.0077;
}

qint32 TStressEngine::nfrompp(qint32 st, quint8 cc, double m, double pp)
{
    // The negated comparisons also reject NaN, so only a positive finite mass passes.
    if (!(m > 0) || !std::isfinite(m))
        throw EInvalidArgument(QStringLiteral("Для обратной задачи масса должна быть больше нуля."));
    if (!(pp >= 0) || !std::isfinite(pp))
        throw EInvalidArgument(QStringLiteral("Недопустимая несущая способность."));
    // Inverts PP: the load over the force one box adds counts the boxes above the bottom one, and
    // truncation plus 1 adds the bottom box. Example: 569 N at 10 days, class 1, 5 kg gives 569 /
    // 113.8 ≈ 5.0, so 6 boxes.
    const double q = pp / (StorTime1(st) * 9.81 * ConstrCond(cc) * m);
    // A quotient at or beyond the qint32 range would overflow the cast below, so it is refused
    // first.
    if (!(q < 2147483647.0))
        throw EInvalidArgument(QStringLiteral("Обратная задача: число слоёв превышает диапазон Integer."));
    return static_cast<qint32>(std::trunc(q)) + 1;
}

double TStressEngine::pp_from_ect(double ect, double l, double b)
{
    // Reads Edit4 afresh and stores it in WCRD, changing the engine's thickness as ECT does.
    // Inverse of ECT's five-layer branch: ECT = P / (√WCRD × c × √(2l+2b)), so P = √WCRD × c ×
    // √(2l+2b) × ECT.
    WCRD = ReadNumber(Edit4.Text);
    const double c = fiveLayerProfileCoefficient(RadioGroup3.ItemIndex, CheckBox1.Checked);
    return std::sqrt(WCRD) * c * std::sqrt(2 * l + 2 * b) * ect;
}

double TStressEngine::pp_from_CTK(double ctk, double x, double l, double b, double k, double k2, quint8 pr)
{
    Q_UNUSED(x);
    const double g = 0.0077 * ctk + 0.7011;
    const double z = 2 * (l + b);
    if (pr == 0)
        return ((g / 1.2 - 3) / 1.274 - k) * z;
    if (pr == 1)
        return ((g - 3) / 1.274 - k2) * z;
    return std::numeric_limits<double>::quiet_NaN();
}

// ---- Edge crush -------------------------------------------------------------------------------

double TStressEngine::FluteTakeUp(const QString &pr)
{
    // An empty profile means no take-up correction: factor 1.
    if (pr.isEmpty())
        return 1;
    // Take-up of fluting paper by corrugator (rows) and profile B, C, E, F (columns); 0: unknown.
    static const double takeUp[3][4] = {
        {1.338, 1.43, 1.25, 0},    // BHS-5 MF
        {1.324, 0, 1.238, 1.196},  // BHS-5 Peters
        {0, 1.443, 1.253, 0},      // BHS-3
    };
    static const QString profiles = QStringLiteral("BCEF");
    const qint32 corrugator = RadioGroup9.ItemIndex;
    // Only a one-letter profile B, C, E or F gets a column. Example: corrugator 1 with "E" gives
    // 1.238, while corrugator 1 with "C" hits a 0 entry and throws.
    const qsizetype column = pr.size() == 1 ? profiles.indexOf(pr.at(0)) : -1;
    if (corrugator >= 0 && corrugator <= 2 && column >= 0 && takeUp[corrugator][column] != 0)
        return takeUp[corrugator][column];
    throw EInvalidArgument(QStringLiteral("Нет исходного коэффициента оборудования для профиля ") + pr);
}

namespace {

// Grids bound to the paper catalogue stay still during a walk, also when it fails.
class TControlsHold
{
public:
    // Disables controls on construction and re-enables them in the destructor, so a throw from the
    // ring sum still restores the grids; copying is deleted so the pair runs exactly once.
    explicit TControlsHold(TClientDataset &dataset) : FDataset(dataset) { FDataset.DisableControls(); }
    ~TControlsHold() { FDataset.EnableControls(); }
    TControlsHold(const TControlsHold &) = delete;
    TControlsHold &operator=(const TControlsHold &) = delete;

private:
    TClientDataset &FDataset;
};

} // namespace

double TStressEngine::ECT(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double k)
{
    // Edit4 as a number: read again only when its text changed (a series asks four times a trial)
    if (!FMemo.FluteKnown || !sameText(Edit4.Text, FMemo.FluteText)) {
        FMemo.FluteHeight = ReadNumber(Edit4.Text);
        FMemo.FluteText = Edit4.Text;
        FMemo.FluteKnown = true;
    }
    // WCRD is overwritten on every path, composition included, so it matches Edit4 after any ECT
    // call.
    WCRD = FMemo.FluteHeight;
    const qint32 boardType = RadioGroup6.ItemIndex;
    // Composition mode ignores the board type and the load: the edge crush comes from the papers
    // of the active paper scope when one exists, else from a new row set over fdm->Raw.
    if (CheckBox3.Checked) {
        // From the chosen papers of the catalogue, in table order (the draw order of a series).
        if (const TPaperRows *papers = TPaperScope::Papers(*this))
            return papers->EdgeCrush(*this);
        return TPaperRows(fdm->Raw).EdgeCrush(*this);
    }
    if (boardType == 0) {
        // Example: 569 N on a 400 × 300 box (perimeter 1400) with k 0.5 gives 1.27 × (0.406 + 0.5)
        // + 3 ≈ 4.15 kN/m, and about 4.98 for profile 0.
        const double p = PP(st, cc, m, n);
        // edge crush the board needs to carry the force over the perimeter, kN/m
        double result = 1.27 * (p / (2 * (l + b)) + k) + 3;
        if (pr == 0)
            result = result * 1.2;
        return result;
    }
    if (boardType == 1) {
        // Five-layer board: the force over the roots of thickness and perimeter; profiles other
        // than 2 and 3 yield NaN through c.
        const double c = fiveLayerProfileCoefficient(pr, CheckBox1.Checked);
        const double p = PP(st, cc, m, n);
        return p / (std::sqrt(WCRD) * c * std::sqrt(2 * l + 2 * b));
    }
    // Any other board type has no edge crush rule and yields 0.
    return 0;
}

double TStressEngine::CTK3()
{
    // Grids bound to fdm->Raw stay frozen for the whole ring sum, which chooses its paper source
    // the same way as ECT's composition path.
    TControlsHold hold(fdm->Raw);
    if (const TPaperRows *papers = TPaperScope::Papers(*this))
        return papers->RingSum(*this);
    return TPaperRows(fdm->Raw).RingSum(*this);
}
