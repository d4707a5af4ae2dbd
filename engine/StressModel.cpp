#include "StressModel.h"

#include "StressData.h"
#include "StressErrors.h"
#include "StressNumbers.h"
#include "StressSpline.h"

#include <QHash>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using SlotMember = TCalcValue TStressEngine::*;

struct SlotEntry
{
    QString name;
    SlotMember member;
};

const QList<SlotEntry> &slotTable()
{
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
    const auto it = slotIndex().constFind(name.toString().toLower());
    return it == slotIndex().cend() ? nullptr : &(this->*it.value());
}

const TCalcValue *TStressEngine::Slot(QStringView name) const
{
    return const_cast<TStressEngine *>(this)->Slot(name);
}

TCalcValue &TStressEngine::FactorSlot(int index)
{
    static constexpr TCalcValue TStressEngine::*labels[11] = {
        &TStressEngine::Label44, &TStressEngine::Label43, &TStressEngine::Label45,
        &TStressEngine::Label48, &TStressEngine::Label47, &TStressEngine::Label46,
        &TStressEngine::Label52, &TStressEngine::Label51, &TStressEngine::Label50,
        &TStressEngine::Label49, &TStressEngine::Label53};
    return this->*labels[index];
}

const QStringList &TStressEngine::SlotNames()
{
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
    return kind <= 2 ? factors[kind] : 1.0;
}

// ---- GOST 9142-90 ------------------------------------------------------------------------

double TStressEngine::StorTime1(qint32 x)
{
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
    if (bct != 0)
        return bct;
    // force on the bottom box of n, N
    return StorTime1(st) * 9.81 * ConstrCond(cc) * m * (qint32(n) - 1);
}

// ---- Box compression -----------------------------------------------------------------------

double TStressEngine::McKee(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double k,
                            double WCRD)
{
    const double ect = ECT(pr, st, cc, m, n, l, b, k);
    const double z = 2 * (l + b);
    // McKee box compression, N, from ECT in kN/m, perimeter and thickness in mm
    return ect * 5.87 * std::exp(0.4924 * std::log(z)) * std::exp(0.5076 * std::log(WCRD));
}

double TStressEngine::LabComp(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double h,
                              double k, double WCRD, QChar asH, QChar kind, quint8 typepr)
{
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
    double g = LabComp(pr, st, cc, m, n, l, b, h, k, WCRD, asH, kind, typepr);
    g = g * FlapGap(fg);
    g = g * humif(hm);
    g = g * StorTime(st);
    g = g * PalSpac(ps);
    g = g * ilock(il);
    g = g * overhang(oh);
    if (g < 0)
        g = 0;
    return g + prs;
}

// ---- Required strength and inverse sizing ------------------------------------------------------

double TStressEngine::CTK(double x)
{
    return (x - 0.7011) / 0.0077;
}

double TStressEngine::CTK2(double ppp, double l, double b, double k, double k2, quint8 pr)
{
    double e;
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
    if (!(m > 0) || !std::isfinite(m))
        throw EInvalidArgument(QStringLiteral("Для обратной задачи масса должна быть больше нуля."));
    if (!(pp >= 0) || !std::isfinite(pp))
        throw EInvalidArgument(QStringLiteral("Недопустимая несущая способность."));
    const double q = pp / (StorTime1(st) * 9.81 * ConstrCond(cc) * m);
    if (!(q < 2147483647.0))
        throw EInvalidArgument(QStringLiteral("Обратная задача: число слоёв превышает диапазон Integer."));
    return static_cast<qint32>(std::trunc(q)) + 1;
}

double TStressEngine::pp_from_ect(double ect, double l, double b)
{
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
    const qsizetype column = pr.size() == 1 ? profiles.indexOf(pr.at(0)) : -1;
    if (corrugator >= 0 && corrugator <= 2 && column >= 0 && takeUp[corrugator][column] != 0)
        return takeUp[corrugator][column];
    throw EInvalidArgument(QStringLiteral("Нет исходного коэффициента оборудования для профиля ") + pr);
}

namespace {

enum class TLayerType { Other, Fluting, Liner };

// The catalogue fields a walk reads.
enum TPaperField { pfSel, pfTypeRaw, pfRCT, pfRCTvar, pfWgtUnit, pfWUvar, pfKGof, pfSCT, pfSCTVar, pfProf, pfCount };

TLayerType layerTypeOf(const QString &type)
{
    static constexpr QStringView fluting = u"Бумага для гофрирования";
    static constexpr QStringView flutingLower = u"бумага для гофрирования";
    static constexpr QStringView liner = u"Картон для плоских слоев";
    static constexpr QStringView linerLower = u"картон для плоских слоев";
    // The catalogue's own spellings match exactly; other letter cases take the full comparison.
    if (type == flutingLower || type == fluting)
        return TLayerType::Fluting;
    if (type == linerLower || type == liner)
        return TLayerType::Liner;
    if (type.compare(fluting, Qt::CaseInsensitive) == 0)
        return TLayerType::Fluting;
    if (type.compare(liner, Qt::CaseInsensitive) == 0)
        return TLayerType::Liner;
    return TLayerType::Other;
}

// What the walks have read of one catalogue row, kept from walk to walk (a series walks the
// papers five times per trial). The copy of the row's value list shares its storage, and
// while it is shared the dataset cannot change it in place (a write copies it first): a row
// whose values sit in the same storage holds the same values. Each value is kept with the
// field position it was read from.
struct TPaperRowMemo
{
    enum TState : qint8 { Unread, Number, Null, True, False };

    explicit TPaperRowMemo(const QList<QVariant> &values) : Values(values)
    {
        Index.fill(-1);
        State.fill(Unread);
    }

    QList<QVariant> Values;
    std::array<int, pfCount> Index;
    std::array<TState, pfCount> State;
    std::array<double, pfCount> Value{};
    int LayerIndex = -1;
    TLayerType Layer = TLayerType::Other;
};

// Reads of the paper rows during a walk, by field position. Positions are looked up by name
// once for each list of field definitions (kept like the rows above: the same storage holds
// the same definitions); a field the table lacks raises the dataset's own error when the
// walk first reads it, as a lookup by name would. Values are read as the field handles read
// them, and each at the moment the walk asks for it, so that failures come where they did.
class TPaperWalk
{
public:
    explicit TPaperWalk(TClientDataset &raw) : FRaw(raw) { FIndex.fill(kNotLookedUp); }

    // To be called on every row the walk stands on, before reading it.
    void onRow()
    {
        FRow = FRaw.CurrentValues();
        FMemo = FRow ? &memoOf(*FRow) : nullptr;
    }

    // The number of a field; nullptr when the field is null.
    const double *number(TPaperField field)
    {
        const int i = index(field);
        if (!FMemo)
            return nullptr;
        if (FMemo->Index[field] != i || FMemo->State[field] == TPaperRowMemo::Unread) {
            const std::optional<double> value = FRaw.ValueAsFloat(*FRow, i);
            FMemo->Index[field] = i;
            FMemo->State[field] = value ? TPaperRowMemo::Number : TPaperRowMemo::Null;
            FMemo->Value[field] = value.value_or(0);
        }
        return FMemo->State[field] == TPaperRowMemo::Null ? nullptr : &FMemo->Value[field];
    }
    bool flag(TPaperField field)
    {
        const int i = index(field);
        if (!FMemo)
            return false;
        if (FMemo->Index[field] != i || FMemo->State[field] == TPaperRowMemo::Unread) {
            const bool value = FRaw.ValueAsBoolean(*FRow, i);
            FMemo->Index[field] = i;
            FMemo->State[field] = value ? TPaperRowMemo::True : TPaperRowMemo::False;
        }
        return FMemo->State[field] == TPaperRowMemo::True;
    }
    // The text of a field; `scratch` holds it when it is not held as text.
    const QString &text(TPaperField field, QString &scratch)
    {
        const int i = index(field);
        if (FRow) {
            if (const QString *inPlace = FRaw.ValueText(*FRow, i))
                return *inPlace;
            scratch = FRaw.ValueAsString(*FRow, i);
        }
        return scratch;
    }
    TLayerType layer()
    {
        const int i = index(pfTypeRaw);
        if (FMemo && FMemo->LayerIndex == i)
            return FMemo->Layer;
        QString scratch;
        const TLayerType type = layerTypeOf(text(pfTypeRaw, scratch));
        if (FMemo) {
            FMemo->LayerIndex = i;
            FMemo->Layer = type;
        }
        return type;
    }
    const QString &fieldName(TPaperField field) { return FRaw.FieldDefs().at(index(field)).Name; }

private:
    int index(TPaperField field)
    {
        int &i = FIndex[field];
        if (i == kNotLookedUp)
            i = lookUp(field);
        return i;
    }

    Q_NEVER_INLINE int lookUp(TPaperField field)
    {
        static constexpr QStringView names[pfCount] = {u"Sel",   u"TypeRaw", u"RCT", u"RCTvar", u"WgtUnit",
                                                       u"WUvar", u"KGof",    u"SCT", u"SCTVar", u"Prof"};
        struct TKnownFields
        {
            QList<TFieldDef> Defs; // shares the storage of the definitions the positions are of
            std::array<int, pfCount> Index;
        };
        thread_local TKnownFields known = [] {
            TKnownFields k;
            k.Index.fill(kNotLookedUp);
            return k;
        }();
        const QList<TFieldDef> &defs = FRaw.FieldDefs();
        if (defs.constData() != known.Defs.constData() || defs.size() != known.Defs.size()) {
            known.Defs = defs;
            known.Index.fill(kNotLookedUp);
        }
        if (known.Index[field] == kNotLookedUp) {
            const int found = FRaw.FieldIndex(names[field]);
            if (found < 0)
                FRaw.FieldByName(names[field]); // raises
            known.Index[field] = found;
        }
        return known.Index[field];
    }

    // The memo of a row; rows come in the same order walk after walk, so the one after the
    // last row met is tried first.
    Q_NEVER_INLINE static TPaperRowMemo &memoOf(const QList<QVariant> &values)
    {
        thread_local std::vector<TPaperRowMemo> memos;
        thread_local size_t next = 0;
        const auto same = [&values](const TPaperRowMemo &m) {
            return m.Values.constData() == values.constData() && m.Values.size() == values.size();
        };
        size_t found = memos.size();
        if (next < memos.size() && same(memos[next]))
            found = next;
        else
            for (size_t k = 0; k < memos.size(); ++k)
                if (same(memos[k])) {
                    found = k;
                    break;
                }
        if (found == memos.size()) {
            if (memos.size() >= kMemoLimit)
                memos.clear(); // rows of earlier tables or earlier edits
            found = memos.size();
            memos.emplace_back(values);
        }
        next = found + 1;
        return memos[found];
    }

    static constexpr int kNotLookedUp = -2;
    static constexpr size_t kMemoLimit = 256;
    TClientDataset &FRaw;
    const QList<QVariant> *FRow = nullptr;
    TPaperRowMemo *FMemo = nullptr;
    std::array<int, pfCount> FIndex;
};

// A number field of the current paper row; an empty field stops the calculation.
double paperNumber(TPaperWalk &walk, TPaperField field)
{
    const double *value = walk.number(field);
    if (!value)
        throw EInvalidArgument(QStringLiteral("Для выбранного сырья не задано поле ") + walk.fieldName(field)
                               + u'.');
    return *value;
}

// The paper value as used by the calculation: the catalogue value, or in statistical mode a
// normal draw around it when its spread is not 0.
double paperValue(TStressEngine &engine, TPaperWalk &walk, TPaperField mean, TPaperField spread)
{
    const double value = paperNumber(walk, mean);
    if (!engine.statcalc)
        return value;
    const double s = paperNumber(walk, spread);
    return s != 0 ? engine.NormRand(value, s) : value;
}

// Grids bound to the paper catalogue stay still during a walk, also when it fails.
class TControlsHold
{
public:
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
    WCRD = ReadNumber(Edit4.Text);
    const qint32 boardType = RadioGroup6.ItemIndex;
    if (CheckBox3.Checked) {
        // From the chosen papers of the catalogue, in table order (the draw order of a series).
        TClientDataset &raw = fdm->Raw;
        TPaperWalk walk(raw);
        double ringSum = 0;   // N
        double linerMass = 0; // g/m2
        double result = 0;
        const double flutingFactor = 1.38 + 0.05 * RadioGroup3.ItemIndex;
        for (raw.First(); !raw.Eof();) {
            walk.onRow();
            if (boardType == 0) {
                const TLayerType type = walk.layer();
                if (walk.flag(pfSel) && type != TLayerType::Other) {
                    const double rct = paperValue(*this, walk, pfRCT, pfRCTvar);
                    const double mass = paperValue(*this, walk, pfWgtUnit, pfWUvar);
                    if (type == TLayerType::Fluting)
                        ringSum += rct * paperNumber(walk, pfKGof) * flutingFactor;
                    else
                        ringSum += rct;
                    if (type == TLayerType::Liner)
                        linerMass += mass;
                }
            } else {
                const double sct = paperValue(*this, walk, pfSCT, pfSCTVar);
                // layers before take-up, so that an empty KGof is reported before an unknown profile
                const double layers = paperNumber(walk, pfKGof);
                QString scratch;
                const double takeUp = FluteTakeUp(walk.text(pfProf, scratch));
                ringSum += sct * layers * takeUp;
            }
            raw.Next();
            // edge crush of the board from the ring-crush (SCT) sum, kN/m
            if (boardType == 0)
                result = linerMass > 415 ? 0.00833 * ringSum - 0.0876 : 0.00525 * ringSum + 0.1752;
            else
                result = 0.5 * ringSum + 1.6;
        }
        return result;
    }
    if (boardType == 0) {
        const double p = PP(st, cc, m, n);
        // edge crush the board needs to carry the force over the perimeter, kN/m
        double result = 1.27 * (p / (2 * (l + b)) + k) + 3;
        if (pr == 0)
            result = result * 1.2;
        return result;
    }
    if (boardType == 1) {
        const double c = fiveLayerProfileCoefficient(pr, CheckBox1.Checked);
        const double p = PP(st, cc, m, n);
        return p / (std::sqrt(WCRD) * c * std::sqrt(2 * l + 2 * b));
    }
    return 0;
}

double TStressEngine::CTK3()
{
    TClientDataset &raw = fdm->Raw;
    TControlsHold hold(raw);
    TPaperWalk walk(raw);
    double sum = 0;
    const double flutingFactor = 1.38 + 0.05 * RadioGroup3.ItemIndex;
    for (raw.First(); !raw.Eof(); raw.Next()) {
        walk.onRow();
        const TLayerType type = walk.layer();
        if (!walk.flag(pfSel) || type == TLayerType::Other)
            continue;
        const double rct = paperValue(*this, walk, pfRCT, pfRCTvar);
        const double r = type == TLayerType::Fluting ? flutingFactor : 1.0;
        // ring crush of this paper times its layers and take-up, N
        sum += rct * paperNumber(walk, pfKGof) * r;
    }
    return sum;
}
