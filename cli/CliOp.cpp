/*
 * Implements the op command, which runs one engine formula from the command line and prints its
 * result as JSON. A static table maps each operation name to its argument list, a description and
 * a lambda. The lambda reads its arguments in order through TArgs, calls the engine or a free
 * function, and returns a TOpResult. runOp answers --list and --help without building a session.
 * Otherwise it builds the session from the STATE options, copies the controls into the engine,
 * runs the operation and writes the value and any output parameters.
 */
#include "CliCommands.h"
#include "CliOutput.h"
#include "CliState.h"

#include "Gost2014Formula.h"
#include "StressCost.h"
#include "StressErrors.h"
#include "StressJsonWriter.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressPallet.h"
#include "StressValidation.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Reads the arguments of one operation in their declared order.
class TArgs
{
public:
    // TArgs keeps the words and a cursor, FIndex. Each reader takes the next word, so the order of
    // the calls inside an operation fixes the order in which the user must give the arguments.
    explicit TArgs(const QStringList &args) : FArgs(args) {}

    double number()
    {
        // next() has already advanced FIndex, so the error gives the 1-based position of the
        // failing argument. A bad third argument leaves FIndex at 3.
        const QString t = next(u"a number"_s);
        try {
            return ReadNumber(t);
        } catch (const EStressError &) {
            throw TUsageError(u"argument "_s + QString::number(FIndex) + u": a number is expected, not \""_s + t + u'"');
        }
    }
    qint64 integer(qint64 low, qint64 high)
    {
        // The word is parsed as a 32-bit integer and then checked against low..high inclusive. For
        // byte(), both "300" and "-1" fail the range check.
        const QString t = next(u"an integer"_s);
        qint32 v = 0;
        if (!TryReadInteger(t, v) || v < low || v > high)
            throw TUsageError(u"argument "_s + QString::number(FIndex) + u": an integer from "_s
                              + QString::number(low) + u" to "_s + QString::number(high)
                              + u" is expected, not \""_s + t + u'"');
        return v;
    }
    quint8 byte() { return quint8(integer(0, 255)); }
    qint32 int32() { return qint32(integer(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())); }
    // Accepts 1 or 0, or true or false in any letter case. Any other word is a usage error.
    bool flag()
    {
        const QString t = next(u"0 or 1"_s);
        if (t == u"1" || t.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (t == u"0" || t.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return false;
        throw TUsageError(u"argument "_s + QString::number(FIndex) + u": 0 or 1 is expected, not \""_s + t + u'"');
    }
    QChar letter()
    {
        const QString t = next(u"one letter"_s);
        // An empty word gives QChar(0), so "" can be passed as a letter. A word of two or more
        // characters is rejected.
        if (t.isEmpty())
            return QChar(0);
        if (t.size() != 1)
            throw TUsageError(u"argument "_s + QString::number(FIndex) + u": one letter is expected, not \""_s + t + u'"');
        return t.at(0);
    }
    QString text() { return next(u"a text"_s); }
    // Comma-separated numbers filling elements from `first` on.
    template <size_t N>
    void numbers(std::array<double, N> &into, size_t first, quint16 &count)
    {
        // Writes from element first onward, so with first 1, "5,6" sets into[1]=5 and into[2]=6,
        // and count becomes 2. Empty parts are skipped, so "1,,2" stores two numbers. A part that
        // would land past element N-1 throws before anything is stored.
        const QString t = next(u"a list of numbers"_s);
        count = 0;
        size_t i = first;
        for (const QString &part : t.split(u',', Qt::SkipEmptyParts)) {
            if (i >= N)
                throw TUsageError(u"argument "_s + QString::number(FIndex) + u": too many numbers"_s);
            try {
                into[i++] = ReadNumber(part);
            } catch (const EStressError &) {
                throw TUsageError(u"argument "_s + QString::number(FIndex) + u": a number is expected, not \""_s + part + u'"');
            }
            ++count;
        }
    }
    // Each operation calls this after its last read, so extra words are rejected instead of
    // ignored.
    void done() const
    {
        if (FIndex < FArgs.size())
            throw TUsageError(u"too many arguments"_s);
    }

private:
    // FIndex is still the 0-based index of the missing word here, so FIndex + 1 reports it
    // 1-based.
    QString next(const QString &what)
    {
        if (FIndex >= FArgs.size())
            throw TUsageError(u"argument "_s + QString::number(FIndex + 1) + u" ("_s + what + u") is missing"_s);
        return FArgs.at(FIndex++);
    }

    QStringList FArgs;
    qsizetype FIndex = 0;
};

// What an operation gives back: nothing, a number or an integer, and output parameters.
struct TOpResult
{
    // monostate means no value and is written as JSON null. A double or qint64 is written as a
    // number.
    std::variant<std::monostate, double, qint64> value;
    // Output parameters, written after value in this order; each is a text or a number.
    QList<QPair<QString, std::variant<QString, double>>> outputs;
};

using TOperation = std::function<TOpResult(TStressEngine &, TArgs &)>;

// One operation: its arguments in order (name and meaning), what it gives, and the call.
struct TOpArg
{
    QString Name;
    QString About;
};
struct TOpInfo
{
    QList<TOpArg> Args;
    QString About;
    TOperation Run;
};

// Shorthands that wrap a bare value with no outputs.
TOpResult number(double v) { return {v, {}}; }
TOpResult integer(qint64 v) { return {v, {}}; }

// The meanings of the argument names several operations share.
TOpArg arg(const QString &name)
{
    // A name missing from this table gets an empty About. An operation that uses an unlisted name
    // must give its meaning through the two-argument arg.
    static const QHash<QString, QString> shared{
        {u"pr"_s, u"flute profile index: 0 B, 1 C (three-layer), 2 CE, 3 CB (five-layer)"_s},
        {u"st"_s, u"storage time, days (integer; -1: not given)"_s},
        {u"cc"_s, u"GOST 9142-90 condition class: 0 normal, 1 die-cut holes, 2 humid (over 75 %)"_s},
        {u"m"_s, u"gross mass of one box, kg"_s},
        {u"n"_s, u"boxes in the stack, the bottom one included (0..255)"_s},
        {u"l"_s, u"box length, mm"_s},
        {u"b"_s, u"box width, mm"_s},
        {u"h"_s, u"box height, mm"_s},
        {u"k"_s, u"edge crush safety margin, kN/m (Edit13)"_s},
        {u"k2"_s, u"process margin (Edit15)"_s},
        {u"WCRD"_s, u"board thickness (flute height), mm"_s},
        {u"asH"_s, u"which box dimension stands vertical: L, B or H"_s},
        {u"kind"_s, u"printing method: F flexo, Q quick print"_s},
        {u"typepr"_s, u"printing choice (RadioGroup2): 0 sample, 1 none, 2 simple, 3 medium, 4 complex, 5 full"_s},
        {u"il"_s, u"interlock (RadioGroup5): 0 none, 1 partial, 2 full"_s},
        {u"fg"_s, u"gap between the flaps, mm"_s},
        {u"hm"_s, u"relative humidity, %"_s},
        {u"ps"_s, u"largest gap between boxes on the pallet, mm"_s},
        {u"oh"_s, u"overhang area, mm²"_s},
        {u"prs"_s, u"load the product itself carries, N"_s},
        {u"mark"_s, u"board grade, e.g. T23 or П-32"_s},
        {u"ect"_s, u"edge crush resistance, kN/m"_s},
        {u"ctk"_s, u"ring-crush sum, N"_s},
    };
    return {name, shared.value(name)};
}
TOpArg arg(const QString &name, const QString &about)
{
    return {name, about};
}
// Turns UTF-16 literals into args with their shared meanings. args({u"l", u"b"}) gives l and b
// with the box length and width texts.
QList<TOpArg> args(std::initializer_list<const char16_t *> names)
{
    QList<TOpArg> list;
    for (const char16_t *name : names)
        list.append(arg(QString::fromUtf16(name)));
    return list;
}

const QHash<QString, TOpInfo> &operations()
{
    // An immediately invoked lambda builds the table on the first call, and later calls reuse it.
    // QHash::insert in add replaces any earlier entry of the same name.
    static const QHash<QString, TOpInfo> table = [] {
        QHash<QString, TOpInfo> t;
        using E = TStressEngine;
        const auto add = [&t](const QString &name, QList<TOpArg> a, const QString &about, TOperation run) {
            t.insert(name, TOpInfo{std::move(a), about, std::move(run)});
        };
        add(u"CubicSpline"_s,
            {arg(u"x"_s, u"where the spline is evaluated"_s), arg(u"xs"_s, u"node abscissas, comma-separated, increasing"_s),
             arg(u"ys"_s, u"node values, comma-separated"_s), arg(u"nodes"_s, u"number of nodes used (0..255)"_s)},
            u"the cubic spline through the nodes (xs, ys), evaluated at x"_s, [](E &e, TArgs &a) {
                const double x = a.number();
                // Both node arrays start zeroed and are filled from element 1, so element 0 stays
                // 0. The number of nodes passed to the engine is the separate nodes argument, not
                // how many values were given.
                auto nx = std::make_unique<TSplineData>();
                auto ny = std::make_unique<TSplineData>();
                nx->fill(0);
                ny->fill(0);
                quint16 cx = 0, cy = 0;
                a.numbers(*nx, 1, cx);
                a.numbers(*ny, 1, cy);
                const quint8 nodes = a.byte();
                a.done();
                return number(e.CubicSpline(x, *nx, *ny, nodes));
            });
        // Registers an operation that takes one number and returns the result of a one-argument
        // engine member, called through the member pointer.
        const auto single = [&add](const QString &name, const QString &x, const QString &about, double (E::*op)(double)) {
            add(name, {arg(u"x"_s, x)}, about, [op](E &e, TArgs &a) {
                const double v = a.number();
                a.done();
                return number((e.*op)(v));
            });
        };
        single(u"LBR"_s, u"length-to-width ratio of the box"_s, u"length-to-width factor"_s, &E::LBR);
        single(u"FlapGap"_s, u"gap between the flaps, mm"_s, u"flap gap factor"_s, &E::FlapGap);
        single(u"PalSpac"_s, u"largest gap between boxes on the pallet, mm"_s, u"stacking density factor"_s, &E::PalSpac);
        single(u"humif"_s, u"relative humidity, %"_s, u"humidity factor"_s, &E::humif);
        single(u"overhang"_s, u"overhang area, mm²"_s, u"overhang factor"_s, &E::overhang);
        single(u"CTK"_s, u"edge crush resistance, kN/m"_s, u"the ring-crush sum (N) that matches an edge crush resistance"_s, &E::CTK);
        add(u"FF"_s, args({u"l", u"b", u"h", u"asH"}), u"form factor of the box proportions"_s, [](E &e, TArgs &a) {
            const double l = a.number(), b = a.number(), h = a.number();
            const QChar asH = a.letter();
            a.done();
            return number(e.FF(l, b, h, asH));
        });
        add(u"prinfact"_s, args({u"kind", u"typepr"}), u"printing factor"_s, [](E &e, TArgs &a) {
            const QChar kind = a.letter();
            const quint8 typepr = a.byte();
            a.done();
            return number(e.prinfact(kind, typepr));
        });
        add(u"StorTime"_s, {arg(u"x"_s, u"storage time, days (integer; negative: not given)"_s)},
            u"storage time factor"_s, [](E &e, TArgs &a) {
                const qint32 x = a.int32();
                a.done();
                return number(e.StorTime(x));
            });
        add(u"StorTime1"_s, {arg(u"x"_s, u"storage time, days (integer; negative: not given)"_s)},
            u"GOST 9142-90 storage coefficient K"_s, [](E &e, TArgs &a) {
                const qint32 x = a.int32();
                a.done();
                return number(e.StorTime1(x));
            });
        // The single argument is read as a byte from 0 to 255 and described with the shared il
        // meaning.
        add(u"ilock"_s, {arg(u"kind"_s, arg(u"il"_s).About)}, u"interlock factor"_s, [](E &e, TArgs &a) {
            const quint8 x = a.byte();
            a.done();
            return number(e.ilock(x));
        });
        add(u"ConstrCond"_s, {arg(u"x"_s, arg(u"cc"_s).About)}, u"GOST 9142-90 condition coefficient"_s,
            [](E &e, TArgs &a) {
                const quint8 x = a.byte();
                a.done();
                return number(e.ConstrCond(x));
            });
        // The reads follow the listed order st, cc, m, n. The names given to args() must stay in
        // step with the reads, or --help describes the wrong arguments.
        add(u"PP"_s, args({u"st", u"cc", u"m", u"n"}),
            u"GOST 9142-90 force the bottom box must withstand, N"_s,
            [](E &e, TArgs &a) {
                const qint32 st = a.int32();
                const quint8 cc = a.byte();
                const double m = a.number();
                const quint8 n = a.byte();
                a.done();
                return number(e.PP(st, cc, m, n));
            });
        add(u"nfrompp"_s, {arg(u"st"_s), arg(u"cc"_s), arg(u"m"_s), arg(u"pp"_s, u"force one box carries, N"_s)},
            u"how many boxes may be stacked when one box carries the force pp"_s, [](E &e, TArgs &a) {
                const qint32 st = a.int32();
                const quint8 cc = a.byte();
                // Declarators in one declaration are initialised left to right, so m is read
                // before pp.
                const double m = a.number(), pp = a.number();
                a.done();
                return integer(e.nfrompp(st, cc, m, pp));
            });
        add(u"pp_from_ect"_s, args({u"ect", u"l", u"b"}), u"the force (N) an edge crush resistance supports"_s,
            [](E &e, TArgs &a) {
                const double ect = a.number(), l = a.number(), b = a.number();
                a.done();
                return number(e.pp_from_ect(ect, l, b));
            });
        add(u"FluteTakeUp"_s, {arg(u"pr"_s, u"profile letter of a fluting paper"_s)},
            u"take-up factor of a fluting paper on the chosen corrugator (RadioGroup9)"_s, [](E &e, TArgs &a) {
                const QString pr = a.text();
                a.done();
                return number(e.FluteTakeUp(pr));
            });
        // The leading parameters shared by ECT, McKee, LabComp and BoxPerf.
        struct TChain
        {
            quint8 pr, cc, n;
            qint32 st;
            double m, l, b;
        };
        // Reads the seven shared leading arguments in the order pr, st, cc, m, n, l, b, which is
        // also how each of these operations lists them. The remaining arguments are read after
        // chain returns.
        const auto chain = [](TArgs &a) {
            TChain c{};
            c.pr = a.byte();
            c.st = a.int32();
            c.cc = a.byte();
            c.m = a.number();
            c.n = a.byte();
            c.l = a.number();
            c.b = a.number();
            return c;
        };
        add(u"ECT"_s, args({u"pr", u"st", u"cc", u"m", u"n", u"l", u"b", u"k"}),
            u"edge crush resistance (kN/m) the stack load needs"_s, [chain](E &e, TArgs &a) {
                const TChain c = chain(a);
                const double k = a.number();
                a.done();
                return number(e.ECT(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, k));
            });
        add(u"McKee"_s, args({u"pr", u"st", u"cc", u"m", u"n", u"l", u"b", u"k", u"WCRD"}),
            u"box compression by the McKee formula, N"_s, [chain](E &e, TArgs &a) {
                const TChain c = chain(a);
                const double k = a.number(), w = a.number();
                a.done();
                return number(e.McKee(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, k, w));
            });
        add(u"LabComp"_s, args({u"pr", u"st", u"cc", u"m", u"n", u"l", u"b", u"h", u"k", u"WCRD", u"asH", u"kind", u"typepr"}),
            u"laboratory compression, N: McKee times the form, length-to-width and printing factors"_s,
            [chain](E &e, TArgs &a) {
                const TChain c = chain(a);
                const double h = a.number(), k = a.number(), w = a.number();
                const QChar asH = a.letter(), kind = a.letter();
                const quint8 typepr = a.byte();
                a.done();
                return number(e.LabComp(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, h, k, w, asH, kind, typepr));
            });
        add(u"BoxPerf"_s,
            args({u"pr", u"st", u"cc", u"m", u"n", u"l", u"b", u"h", u"k", u"WCRD", u"asH", u"kind", u"typepr", u"il",
                  u"fg", u"hm", u"ps", u"oh", u"prs"}),
            u"box performance in the stack, N: laboratory compression after the storage factors"_s,
            [chain](E &e, TArgs &a) {
                const TChain c = chain(a);
                const double h = a.number(), k = a.number(), w = a.number();
                const QChar asH = a.letter(), kind = a.letter();
                const quint8 typepr = a.byte(), il = a.byte();
                const double fg = a.number(), hm = a.number(), ps = a.number(), oh = a.number(), prs = a.number();
                a.done();
                return number(e.BoxPerf(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, h, k, w, asH, kind, typepr, il,
                                        fg, hm, ps, oh, prs));
            });
        add(u"CTK2"_s, {arg(u"ppp"_s, u"force the box must carry, N"_s), arg(u"l"_s), arg(u"b"_s), arg(u"k"_s),
                        arg(u"k2"_s), arg(u"pr"_s)},
            u"ring-crush sum (N) three-layer board needs to carry a force"_s, [](E &e, TArgs &a) {
                const double ppp = a.number(), l = a.number(), b = a.number(), k = a.number(), k2 = a.number();
                const quint8 pr = a.byte();
                a.done();
                return number(e.CTK2(ppp, l, b, k, k2, pr));
            });
        add(u"pp_from_CTK"_s, {arg(u"ctk"_s), arg(u"x"_s, u"not used"_s), arg(u"l"_s), arg(u"b"_s), arg(u"k"_s),
                               arg(u"k2"_s), arg(u"pr"_s)},
            u"the force (N) a ring-crush sum supports"_s, [](E &e, TArgs &a) {
                const double ctk = a.number(), x = a.number(), l = a.number(), b = a.number(), k = a.number(),
                             k2 = a.number();
                const quint8 pr = a.byte();
                a.done();
                return number(e.pp_from_CTK(ctk, x, l, b, k, k2, pr));
            });
        // Takes no arguments; the engine already holds the STATE and the papers chosen there.
        add(u"CTK3"_s, {}, u"ring-crush sum (N) of the papers chosen with --select"_s, [](E &e, TArgs &a) {
            a.done();
            return number(e.CTK3());
        });
        // Registers a one-number operation whose engine member fills two texts. The value stays
        // empty and is written as null, while bk and m become outputs.
        const auto composition = [&add](const QString &name, const TOpArg &x, const QString &about,
                                        void (E::*op)(double, QString &, QString &)) {
            add(name, {x}, about + u"; gives bk (base composition) and m (grade)"_s, [op](E &e, TArgs &a) {
                const double v = a.number();
                a.done();
                QString bk, m;
                (e.*op)(v, bk, m);
                TOpResult r;
                r.outputs = {{u"bk"_s, bk}, {u"m"_s, m}};
                return r;
            });
        };
        composition(u"basecomp"_s, arg(u"ctk"_s), u"board grade for a ring-crush sum (RadioGroup6, RadioGroup8)"_s, &E::basecomp);
        composition(u"basecomp_ect"_s, arg(u"ect"_s), u"board grade for an edge crush resistance (RadioGroup6, RadioGroup8)"_s,
                    &E::basecomp_ect);
        composition(u"basecomp5"_s, arg(u"ect"_s), u"five-layer board grade for an edge crush resistance (composition mode)"_s,
                    &E::basecomp5);
        // Registers an operation that takes a grade text and returns the number given by a
        // grade-based engine member.
        const auto mark = [&add](const QString &name, const QString &about, double (E::*op)(const QString &)) {
            add(name, {arg(u"mark"_s)}, about, [op](E &e, TArgs &a) {
                const QString m = a.text();
                a.done();
                return number((e.*op)(m));
            });
        };
        mark(u"ctk_from_mark"_s, u"ring-crush value of a grade, N: its lower limit, or the middle of its interval when CheckBox9 is clear"_s,
             &E::ctk_from_mark);
        mark(u"ctk_from_mark_up"_s, u"upper ring-crush value of a grade, N"_s, &E::ctk_from_mark_up);
        mark(u"ect_from_mrk"_s, u"edge crush value of a five-layer grade, kN/m: lower, or middle when CheckBox9 is clear"_s,
             &E::ect_from_mrk);
        mark(u"ect_from_mrk_up"_s, u"upper edge crush value of a five-layer grade, kN/m"_s, &E::ect_from_mrk_up);
        add(u"Cost"_s,
            {arg(u"km"_s, u"delivery distance, km"_s), arg(u"l"_s), arg(u"b"_s), arg(u"h"_s),
             arg(u"clr"_s, u"board colour letter of the price table"_s), arg(u"prf"_s, u"profile letter of the price table"_s),
             arg(u"ndprint"_s, u"printed: 0 or 1"_s), arg(u"isbox"_s, u"1 box, 0 die-cut blank"_s), arg(u"mrkc"_s, u"board grade"_s)},
            u"box cost from the price table; gives dst, the delivery cost, too"_s, [](E &e, TArgs &a) {
                const double km = a.number(), l = a.number(), b = a.number(), h = a.number();
                const QChar clr = a.letter(), prf = a.letter();
                const bool ndprint = a.flag(), isbox = a.flag();
                const QString mrkc = a.text();
                a.done();
                double dst = 0;
                TOpResult r;
                // The value is the box cost. The delivery cost comes back through dst and is
                // written as an output.
                r.value = e.Cost(km, l, b, h, clr, prf, ndprint, isbox, mrkc, dst);
                r.outputs = {{u"dst"_s, dst}};
                return r;
            });
        add(u"Q_alpha"_s,
            {arg(u"values"_s, u"numbers, comma-separated (up to 10000)"_s), arg(u"n"_s, u"how many of them count (0..65535)"_s),
             arg(u"alpha"_s, u"quantile level, e.g. 0.95"_s)},
            u"the alpha quantile of the first n values"_s, [](E &e, TArgs &a) {
                // The values fill the array from element 0. n, read next, is what Q_alpha is told
                // to use, whatever the number of values given.
                auto data = std::make_unique<TStatArray>();
                data->fill(0);
                quint16 count = 0;
                a.numbers(*data, 0, count);
                // The range 0..65535 keeps n inside quint16 before the cast.
                const quint16 n = quint16(a.integer(0, 65535));
                const double alpha = a.number();
                a.done();
                return number(e.Q_alpha(*data, n, alpha));
            });
        add(u"Calculate"_s, {}, u"the engine's whole calculation of the STATE, without validation; value null"_s,
            [](E &e, TArgs &a) {
                a.done();
                // Calculate only changes the engine, so value stays empty and is written as null.
                e.Calculate();
                return TOpResult{};
            });
        add(u"Statistics"_s, {arg(u"seed"_s, u"seed of the random draws (32-bit integer)"_s)},
            u"the engine's series of the STATE, without validation; value null"_s, [](E &e, TArgs &a) {
                const qint32 seed = a.int32();
                a.done();
                e.Statistics(seed);
                return TOpResult{};
            });
        add(u"BlankArea"_s, {arg(u"L"_s, u"box length, mm"_s), arg(u"W"_s, u"box width, mm"_s), arg(u"H"_s, u"box height, mm"_s)},
            u"board area of the box blank with the kit parts chosen (CheckBox4, CheckBox5), m²"_s, [](E &e, TArgs &a) {
                const double l = a.number(), w = a.number(), h = a.number();
                a.done();
                return number(e.BlankArea(l, w, h));
            });
        add(u"PackagingMass"_s, {}, u"mass of the STATE's box of board, kg"_s, [](E &e, TArgs &a) {
            a.done();
            return number(PackagingMass(e));
        });
        add(u"PalletBoxCount"_s,
            {arg(u"pl"_s, u"pallet length, mm"_s), arg(u"pb"_s, u"pallet width, mm"_s),
             arg(u"s"_s, u"largest stack height, mm"_s), arg(u"l"_s), arg(u"w"_s, u"box width, mm"_s), arg(u"h"_s)},
            u"boxes per pallet"_s, [](E &, TArgs &a) {
                const double pl = a.number(), pb = a.number(), s = a.number(), l = a.number(), w = a.number(),
                             h = a.number();
                a.done();
                // PalletBoxCount runs without the engine. Only its count is reported; the rows it
                // fills are dropped.
                double rows = 0;
                return integer(PalletBoxCount(pl, pb, s, l, w, h, rows));
            });
        add(u"Gost2014Force"_s,
            {arg(u"n"_s, u"boxes in the stack, the bottom one included"_s),
             arg(u"cutouts"_s, u"die-cut elements along the height: 0 or 1 (K = 0.6, else 3.0)"_s),
             arg(u"product"_s, u"the product carries the stack: 0 or 1 (then the force is 0)"_s),
             arg(u"humid"_s, u"storage at 75-80 % humidity: 0 or 1 (K0 = 1.86, else 1.0)"_s), arg(u"m"_s)},
            u"GOST 9142-2014 force P = 9.8 × K × K0 × m × (n − 1), N"_s, [](E &, TArgs &a) {
                // This operation does not use the engine either. n is a full 32-bit integer here,
                // unlike the byte n of PP.
                const qint32 n = a.int32();
                const bool cutouts = a.flag(), product = a.flag(), humid = a.flag();
                const double m = a.number();
                a.done();
                return number(Gost2014Force(n, cutouts, product, humid, m));
            });
        return t;
    }();
    return table;
}

// The operation names in the order of the list: alphabetical, letter case ignored.
QStringList operationNames()
{
    // QHash keys come in no fixed order, so they are sorted ignoring letter case. basecomp comes
    // before BlankArea because a precedes l.
    QStringList names = operations().keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// The usage form of an operation: its name followed by its argument names, e.g. "FF l b h asH".
QString signature(const QString &name, const TOpInfo &op)
{
    QString line = name;
    for (const TOpArg &a : op.Args)
        line += u' ' + a.Name;
    return line;
}

QString listText()
{
    QString out = u"Engine operations (corvane-cli op NAME ARG ... [STATE]); one is explained by op NAME --help:\n"_s;
    const QStringList names = operationNames();
    // The signature column is as wide as the longest signature, but at most 40 characters.
    qsizetype width = 0;
    for (const QString &name : names)
        width = std::max(width, signature(name, operations().value(name)).size());
    width = std::min<qsizetype>(width, 40);
    for (const QString &name : names) {
        const TOpInfo &op = operations().value(name);
        const QString sig = signature(name, op);
        out += u"  "_s + sig;
        // A signature longer than the column ends its line, and the description goes on the next
        // line, indented to the same column. A shorter signature is padded to the column width: a
        // 30-character one gets 10 spaces when the width is 40.
        out += sig.size() > width ? u"\n  "_s + QString(width, u' ') : QString(width - sig.size(), u' ');
        out += u"  "_s + op.About + u'\n';
    }
    out += u"Numbers are written with a point; the STATE options (corvane-cli --help) set the engine's inputs first.\n"_s;
    return out;
}

// Lists each argument name, padded to the longest name plus two, followed by its meaning. An
// operation with no arguments says so.
QString operationHelp(const QString &name, const TOpInfo &op)
{
    QString out = u"corvane-cli op "_s + signature(name, op) + u" [STATE]\n  "_s + op.About + u'\n';
    if (op.Args.isEmpty())
        out += u"  no arguments\n"_s;
    qsizetype width = 0;
    for (const TOpArg &a : op.Args)
        width = std::max(width, a.Name.size());
    for (const TOpArg &a : op.Args)
        out += u"  "_s + a.Name.leftJustified(width + 2) + a.About + u'\n';
    out += u"Answer: {\"ok\":true,\"value\":...} on stdout; a failure {\"ok\":false,\"error\":...} with status 1.\n"_s;
    return out;
}

int runOp(const QStringList &arguments)
{
    return RunStateCommand(u"op"_s, [&]() {
        QStringList args = arguments;
        // --list is recognised only as the first word and must stand alone.
        if (args.value(0) == u"--list") {
            if (args.size() > 1)
                throw TUsageError(u"--list takes no arguments"_s);
            WriteOutput(listText());
            return 0;
        }
        // Help flags are removed wherever they appear, before the STATE options are parsed, so op
        // ECT --help works with other words present. The two removeAll counts are summed to tell
        // whether either flag was there.
        const bool help = args.removeAll(u"--help"_s) + args.removeAll(u"-h"_s) > 0;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options = ParseStateOptions(args, {}, taken);
        if (args.isEmpty())
            throw TUsageError(u"the operation NAME is missing; corvane-cli op --list shows them"_s);
        // The first word left after the STATE options is the operation name; the rest are its
        // arguments.
        const QString name = args.takeFirst();
        const auto op = operations().constFind(name);
        if (op == operations().cend())
            throw TUsageError(u"unknown operation "_s + name + u"; the operations are: "_s
                              + operationNames().join(u", "_s));
        // Help is answered before the session is built, so it needs no loadable STATE.
        if (help) {
            WriteOutput(operationHelp(name, *op));
            return 0;
        }
        TCliSession session(options);
        TArgs opArgs(args);
        TOpResult r;
        // ControlsToEngine and the operation both run inside the try. An EStressError from either
        // becomes a JSON failure through PrintFailure.
        try {
            // The engine sees the STATE as a calculation would: layers, humidity, pallet.
            ControlsToEngine(session.Engine, session.Interface.PalletLText, session.Interface.PalletBText);
            r = op->Run(session.Engine, opArgs);
        } catch (const EStressError &e) {
            return PrintFailure(e.message());
        }
        TJsonWriter w;
        // value always comes first, then the outputs in the order the operation listed them. For
        // basecomp that is {"ok":true,"value":null,"bk":...,"m":...}.
        w.beginObject().member(u"ok", true).key(u"value");
        if (const double *d = std::get_if<double>(&r.value))
            w.value(*d);
        else if (const qint64 *i = std::get_if<qint64>(&r.value))
            w.value(*i);
        else
            w.null();
        for (const auto &[key, v] : r.outputs) {
            w.key(key);
            if (const QString *s = std::get_if<QString>(&v))
                w.value(*s);
            else
                w.value(std::get<double>(v));
        }
        w.endObject();
        PrintJson(w.text());
        return 0;
    });
}

// The usage text lists both forms of the command; runOp is its handler.
const CliRegistration registration{u"op"_s, u"op NAME [ARG ...] [STATE]\nop --list | op NAME --help"_s,
                                   u"one engine operation (a formula such as ECT, McKee, PP) with its arguments"_s, &runOp};

} // namespace
