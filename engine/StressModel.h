#pragma once

#include "StressPallet.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>

class TStressData;
class TPaperRows;

// One control's value. Every slot has all five fields; a slot uses the one its control has.
struct TCalcValue
{
    QString Text;      // text boxes Edit1..Edit37
    QString Caption;   // labels Label1..Label95
    qint32 ItemIndex = -1; // radio groups; -1: no item chosen
    qint32 Position = 0;   // UpDown1, UpDown2, ProgressBar1
    bool Checked = false;  // check boxes

    TCalcValue() = default;
    TCalcValue(const TCalcValue &) = default;
    TCalcValue(TCalcValue &&) = default;
    TCalcValue &operator=(TCalcValue &&) = default;
    // A text that already shares the other's storage is left alone: putting an engine back to
    // its starting inputs (a batch does it for every request) then touches only the slots a
    // request changed.
    TCalcValue &operator=(const TCalcValue &other)
    {
        assignText(Text, other.Text);
        assignText(Caption, other.Caption);
        ItemIndex = other.ItemIndex;
        Position = other.Position;
        Checked = other.Checked;
        return *this;
    }

private:
    static void assignText(QString &to, const QString &from)
    {
        if (to.constData() != from.constData() || to.size() != from.size() || to.isNull() != from.isNull())
            to = from;
    }
};

// Nodes of a spline curve; index 0 is not used, nodes run from 1.
using TSplineData = std::array<double, 101>;
// Values of one result over the trials of a series.
using TStatArray = std::array<double, 10000>;

// The trials of a series that completed: every result sequence, one value per trial, and
// the drawn number of boxes in the stack. Kept by the engine for a look at the spread; only
// the sequences that the trial path fills (see Statistics) hold values.
struct TSeriesTrials
{
    enum TSequence { sPP, sECT, sMcKee, sLab, sBox, sCTK, sCTK2, sCTK3, sCount };
    std::array<TStatArray, sCount> Values{};
    std::array<quint8, 10000> StackCount{}; // boxes in the stack, c × p
    qint32 Count = 0;                       // trials
    double Alpha = 0;                       // significance level the quantiles were taken at
    qint32 Seed = 0;                        // generator state the series started from
    bool Composition = false;               // CTK3 filled instead of CTK and CTK2
    // The quantiles shown as the series results (LastPP, LastECT, LastMcKee, LastLab,
    // LastBox, and LastRings under the ring-crush sequence the series took it from).
    std::array<double, sCount> Quantile{};
};

// A stack of boxes on pallets: layers of one pallet, pallets stacked, boxes in the stack
// (one column) and boxes standing on one pallet.
struct TStackFigures
{
    qint32 LayersPerPallet = 0;
    qint32 Pallets = 0;
    qint32 BoxesInStack = 0;
    qint64 BoxesPerPallet = 0;
};

// The costs of the last direct calculation or series, unrounded, in the price table's
// currency: box, delivery, and their sum as the total caption shows it. All 0 where no cost
// is computed (five-layer board) or the price table has no price.
struct TCostFigures
{
    double Box = 0;
    double Delivery = 0;
    double Total = 0;
};

// The strength of a board grade as edge crush resistance, kN/m: at the grade's lower end (its
// middle when CheckBox9 is off) and at its upper end.
struct TGradeStrength
{
    double Lower = 0;
    double Upper = 0;
};

// What a box of a given grade carries under the inputs, as the inverse task computes it: the
// McKee, laboratory (lower and upper bound) and in-stack compression, N, with the factors.
struct TGradeBox
{
    double ECT = 0;      // kN/m, the grade's lower strength
    double McKee = 0;
    double Lab = 0;      // the lower BCT bound
    double BCTUpper = 0;
    double Box = 0;      // load capacity in the stack with the product's own, never below it
    std::array<double, 11> Factors{};
};

// Progress of a series, 0 to 100.
using TProgressEvent = std::function<void(qint32 Position)>;

#define CORVANE_EDIT_SLOTS(X) \
    X(Edit1) \
    X(Edit2) \
    X(Edit3) \
    X(Edit4) \
    X(Edit5) \
    X(Edit6) \
    X(Edit7) \
    X(Edit8) \
    X(Edit9) \
    X(Edit10) \
    X(Edit11) \
    X(Edit12) \
    X(Edit13) \
    X(Edit14) \
    X(Edit15) \
    X(Edit16) \
    X(Edit17) \
    X(Edit18) \
    X(Edit19) \
    X(Edit20) \
    X(Edit21) \
    X(Edit22) \
    X(Edit23) \
    X(Edit24) \
    X(Edit25) \
    X(Edit26) \
    X(Edit27) \
    X(Edit28) \
    X(Edit29) \
    X(Edit30) \
    X(Edit31) \
    X(Edit32) \
    X(Edit33) \
    X(Edit34) \
    X(Edit35) \
    X(Edit36) \
    X(Edit37)

#define CORVANE_LABEL_SLOTS(X) \
    X(Label1) \
    X(Label2) \
    X(Label3) \
    X(Label4) \
    X(Label5) \
    X(Label6) \
    X(Label7) \
    X(Label8) \
    X(Label9) \
    X(Label10) \
    X(Label11) \
    X(Label12) \
    X(Label13) \
    X(Label14) \
    X(Label15) \
    X(Label16) \
    X(Label17) \
    X(Label18) \
    X(Label19) \
    X(Label20) \
    X(Label21) \
    X(Label22) \
    X(Label23) \
    X(Label24) \
    X(Label25) \
    X(Label26) \
    X(Label27) \
    X(Label28) \
    X(Label29) \
    X(Label30) \
    X(Label31) \
    X(Label32) \
    X(Label33) \
    X(Label34) \
    X(Label35) \
    X(Label36) \
    X(Label37) \
    X(Label38) \
    X(Label39) \
    X(Label40) \
    X(Label41) \
    X(Label42) \
    X(Label43) \
    X(Label44) \
    X(Label45) \
    X(Label46) \
    X(Label47) \
    X(Label48) \
    X(Label49) \
    X(Label50) \
    X(Label51) \
    X(Label52) \
    X(Label53) \
    X(Label54) \
    X(Label55) \
    X(Label56) \
    X(Label57) \
    X(Label58) \
    X(Label59) \
    X(Label60) \
    X(Label61) \
    X(Label62) \
    X(Label63) \
    X(Label64) \
    X(Label65) \
    X(Label66) \
    X(Label67) \
    X(Label68) \
    X(Label69) \
    X(Label70) \
    X(Label71) \
    X(Label72) \
    X(Label73) \
    X(Label74) \
    X(Label75) \
    X(Label76) \
    X(Label77) \
    X(Label78) \
    X(Label79) \
    X(Label80) \
    X(Label81) \
    X(Label82) \
    X(Label83) \
    X(Label84) \
    X(Label85) \
    X(Label86) \
    X(Label87) \
    X(Label88) \
    X(Label89) \
    X(Label90) \
    X(Label91) \
    X(Label92) \
    X(Label93) \
    X(Label94) \
    X(Label95)

#define CORVANE_RADIO_SLOTS(X) \
    X(RadioGroup1) \
    X(RadioGroup2) \
    X(RadioGroup3) \
    X(RadioGroup4) \
    X(RadioGroup5) \
    X(RadioGroup6) \
    X(RadioGroup7) \
    X(RadioGroup8) \
    X(RadioGroup9) \
    X(RadioGroup10) \
    X(RadioGroup11)

#define CORVANE_CHECK_SLOTS(X) \
    X(CheckBox1) \
    X(CheckBox2) \
    X(CheckBox3) \
    X(CheckBox4) \
    X(CheckBox5) \
    X(CheckBox6) \
    X(CheckBox7) \
    X(CheckBox8) \
    X(CheckBox9)

#define CORVANE_POSITION_SLOTS(X) \
    X(UpDown1) X(UpDown2) X(ProgressBar1)

#define CORVANE_ALL_SLOTS(X) \
    CORVANE_EDIT_SLOTS(X) CORVANE_LABEL_SLOTS(X) CORVANE_RADIO_SLOTS(X) \
    CORVANE_CHECK_SLOTS(X) CORVANE_POSITION_SLOTS(X)

// The Corvane calculation engine: one value slot per control of the main window, under the
// control's own name, plus the operations of the load calculation. It knows no window; the
// owner copies controls into the slots before a calculation and results back afterwards.
class TStressEngine
{
public:
#define CORVANE_DECLARE_SLOT(name) TCalcValue name;
    CORVANE_ALL_SLOTS(CORVANE_DECLARE_SLOT)
#undef CORVANE_DECLARE_SLOT

    TStressData *fdm = nullptr; // reference tables; set by the owner, never freed here
    double PalletL = 0;         // pallet length, mm
    double PalletB = 0;         // pallet width, mm
    QString CurrencyName;       // currency sign shown after costs
    bool statcalc = false;      // statistical mode: paper values drawn around the catalogue values
    TProgressEvent OnProgress;  // progress of a series
    double bct = 0;             // required box compression, N; replaces the GOST 9142-90 force when not 0
    double WCRD = 0;            // board thickness (flute height), mm
    double LastPP = 0;          // GOST 9142-90 force, N
    double LastECT = 0;         // edge crush resistance, kN/m
    double LastMcKee = 0;       // McKee box compression, N
    double LastLab = 0;         // laboratory compression, N
    double LastBox = 0;         // box performance in the stack, N
    double LastRings = 0;       // ring-crush sum, N
    double LastBCTLower = 0;    // inverse task: lower box compression bound, N
    double LastBCTUpper = 0;    // inverse task: upper box compression bound, N
    std::array<double, 11> LastFactors{}; // the eleven factors, see TFactorIndex
    // The stack the load of the last direct calculation or series was computed with (a
    // series: from the inputs, before the layer count is drawn).
    TStackFigures LastStack;
    TCostFigures LastCost;      // costs of the last direct calculation or series
    // Boxes per pallet, counted once for the validation, the calculation and a whole series.
    TPalletCounter PalletCounter;

    // The slot of a control, found by its name without regard to letter case; nullptr for
    // a name that is no slot. The settings file, box requests and the report use this.
    TCalcValue *Slot(QStringView name);
    const TCalcValue *Slot(QStringView name) const;
    // Every slot name in declaration order.
    static const QStringList &SlotNames();
    // The result label of a factor (TFactorIndex): Label43..Label53 in the window's order.
    TCalcValue &FactorSlot(int index);
    // The trials of the last series that completed; null before the first one. A series that
    // fails leaves the previous trials in place.
    const std::shared_ptr<const TSeriesTrials> &LastTrials() const { return FLastTrials; }

    // ---- Operations -------------------------------------------------------------------
    // Parameters keep the engine's names: pr flute profile index (RadioGroup3), st storage
    // time in days, cc storage condition class, m mass per box in kg, n boxes in the stack,
    // l, b, h box length, width, height in mm, k edge crush safety margin, k2 process margin,
    // asH vertical dimension letter, kind printing method letter, typepr printing choice,
    // il interlock choice, fg flap gap, hm humidity, ps gap between boxes, oh overhang area,
    // prs product load capacity. Invalid input raises EInvalidArgument with its message.
    // Defined by role: grades in StressBoards.cpp, NormRand with the program-wide generator
    // in StressRandom.cpp, CubicSpline in StressSpline.cpp, BlankArea and Cost in
    // StressCost.cpp, the rest in StressModel.cpp.

    double NormRand(double Mx, double S);
    double CubicSpline(double x, const TSplineData &nx, const TSplineData &ny, quint8 nnodes);
    double LBR(double x);
    double FF(double l, double b, double h, QChar asH);
    double FlapGap(double x);
    double PalSpac(double x);
    double humif(double x);
    double overhang(double x);
    double prinfact(QChar kind, quint8 typepr);
    double StorTime(qint32 x);
    double ilock(quint8 kind);
    double StorTime1(qint32 x);
    double ConstrCond(quint8 x);
    double PP(qint32 st, quint8 cc, double m, quint8 n);
    qint32 nfrompp(qint32 st, quint8 cc, double m, double pp);
    double pp_from_ect(double ect, double l, double b);
    double FluteTakeUp(const QString &pr);
    double ECT(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double k);
    double McKee(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double k,
                 double WCRD);
    double LabComp(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double h,
                   double k, double WCRD, QChar asH, QChar kind, quint8 typepr);
    double BoxPerf(quint8 pr, qint32 st, quint8 cc, double m, quint8 n, double l, double b, double h,
                   double k, double WCRD, QChar asH, QChar kind, quint8 typepr, quint8 il, double fg,
                   double hm, double ps, double oh, double prs);
    double CTK(double x);
    double CTK2(double ppp, double l, double b, double k, double k2, quint8 pr);
    double pp_from_CTK(double ctk, double x, double l, double b, double k, double k2, quint8 pr);
    double CTK3();
    void basecomp(double ctk, QString &bk, QString &m);
    void basecomp_ect(double ect, QString &bk, QString &m);
    void basecomp5(double ect, QString &bk, QString &m);
    double ctk_from_mark(const QString &mark);
    double ctk_from_mark_up(const QString &mark);
    double ect_from_mrk(const QString &mark);
    double ect_from_mrk_up(const QString &mark);
    double BlankArea(double L, double W, double H);
    double Cost(double km, double l, double b, double h, QChar clr, QChar prf, bool ndprint,
                bool isbox, const QString &mrkc, double &dst);
    double Q_alpha(const TStatArray &dta, quint16 n, double alpha);
    void Calculate();
    void Statistics(qint32 Seed);

    // The eleven factors (TFactorIndex) of a box under these inputs.
    std::array<double, 11> FactorsOf(double L, double B, double H, QChar asH, QChar kind, quint8 typepr, double fg,
                                     double hum, qint32 st, double ps, quint8 il, double oh, quint8 cc);

    // ---- A board of a given grade ---------------------------------------------------------
    // The grade's strength for profile pr: from its ring-crush values for three-layer profiles
    // (0, 1), from its ECT values otherwise; an unknown grade fails with the grade tables'
    // messages.
    TGradeStrength GradeStrength(const QString &grade, quint8 pr);
    // The box of that grade under the inputs in the slots; the inverse task's own computation.
    TGradeBox GradeBox(const QString &grade);
    // The same from given values (a series passes its drawn ones).
    TGradeBox GradeBoxOf(const TGradeStrength &strength, double L, double B, double H, double W, QChar asH,
                         QChar kind, quint8 typepr, quint8 il, double fg, double hum, qint32 st, double ps,
                         double oh, quint8 cc, double prs);
    // A series in which the box's strength comes from the grade (GradeBoxOf with the drawn
    // inputs) instead of from the load: the ECT, McKee, laboratory and box sequences are the
    // grade's; everything else as Statistics.
    void GradeStatistics(qint32 Seed, const QString &grade);

private:
    void RunStatistics(qint32 Seed, const TGradeStrength *gradeStrength);

    friend class TPaperScope;
    // What a calculation or a series keeps between the operations it calls: the selected
    // papers (StressPapers.h) and the board thickness last read from Edit4. A copy of the
    // engine starts without it.
    struct TMemo
    {
        TMemo() = default;
        TMemo(const TMemo &) {}
        TMemo &operator=(const TMemo &) { return *this; }
        bool PapersActive = false;
        std::shared_ptr<TPaperRows> Papers;
        QString FluteText;
        double FluteHeight = 0;
        bool FluteKnown = false;
    };

    std::shared_ptr<const TSeriesTrials> FLastTrials;
    TMemo FMemo;
};

// The longer side of the box over the shorter, the argument of LBR.
double SideRatio(double l, double b);

// Index of each factor in TStressEngine::LastFactors.
enum TFactorIndex {
    fiFormFactor = 0,   // FF
    fiLengthWidth = 1,  // LBR
    fiPrinting = 2,     // prinfact
    fiFlapGap = 3,      // FlapGap
    fiHumidity = 4,     // humif
    fiStorageTime = 5,  // StorTime
    fiStackDensity = 6, // PalSpac
    fiInterlock = 7,    // ilock
    fiOverhang = 8,     // overhang
    fiGostStorage = 9,  // StorTime1
    fiGostCondition = 10, // ConstrCond
};

// The arguments a factor table spans, first and last node; LBR, FlapGap, PalSpac, StorTime
// (days from 0) and humif hold an argument beyond them at the table's end. Unbounded for a
// factor without a table.
struct TFactorRange
{
    double First = 0;
    double Last = 0;
};
TFactorRange FactorTableRange(TFactorIndex factor);
