#include "CliCommands.h"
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
    explicit TArgs(const QStringList &args) : FArgs(args) {}

    double number()
    {
        const QString t = next(u"a number"_s);
        try {
            return ReadNumber(t);
        } catch (const EStressError &) {
            throw TUsageError(u"argument "_s + QString::number(FIndex) + u": a number is expected, not \""_s + t + u'"');
        }
    }
    qint64 integer(qint64 low, qint64 high)
    {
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
    void done() const
    {
        if (FIndex < FArgs.size())
            throw TUsageError(u"too many arguments"_s);
    }

private:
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
    std::variant<std::monostate, double, qint64> value;
    QList<QPair<QString, std::variant<QString, double>>> outputs;
};

using TOperation = std::function<TOpResult(TStressEngine &, TArgs &)>;

TOpResult number(double v) { return {v, {}}; }
TOpResult integer(qint64 v) { return {v, {}}; }

const QHash<QString, TOperation> &operations()
{
    static const QHash<QString, TOperation> table = [] {
        QHash<QString, TOperation> t;
        using E = TStressEngine;
        t[u"CubicSpline"_s] = [](E &e, TArgs &a) {
            const double x = a.number();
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
        };
        const auto single = [&t](const QString &name, double (E::*op)(double)) {
            t[name] = [op](E &e, TArgs &a) {
                const double x = a.number();
                a.done();
                return number((e.*op)(x));
            };
        };
        single(u"LBR"_s, &E::LBR);
        single(u"FlapGap"_s, &E::FlapGap);
        single(u"PalSpac"_s, &E::PalSpac);
        single(u"humif"_s, &E::humif);
        single(u"overhang"_s, &E::overhang);
        single(u"CTK"_s, &E::CTK);
        t[u"FF"_s] = [](E &e, TArgs &a) {
            const double l = a.number(), b = a.number(), h = a.number();
            const QChar asH = a.letter();
            a.done();
            return number(e.FF(l, b, h, asH));
        };
        t[u"prinfact"_s] = [](E &e, TArgs &a) {
            const QChar kind = a.letter();
            const quint8 typepr = a.byte();
            a.done();
            return number(e.prinfact(kind, typepr));
        };
        t[u"StorTime"_s] = [](E &e, TArgs &a) {
            const qint32 x = a.int32();
            a.done();
            return number(e.StorTime(x));
        };
        t[u"StorTime1"_s] = [](E &e, TArgs &a) {
            const qint32 x = a.int32();
            a.done();
            return number(e.StorTime1(x));
        };
        t[u"ilock"_s] = [](E &e, TArgs &a) {
            const quint8 x = a.byte();
            a.done();
            return number(e.ilock(x));
        };
        t[u"ConstrCond"_s] = [](E &e, TArgs &a) {
            const quint8 x = a.byte();
            a.done();
            return number(e.ConstrCond(x));
        };
        t[u"PP"_s] = [](E &e, TArgs &a) {
            const qint32 st = a.int32();
            const quint8 cc = a.byte();
            const double m = a.number();
            const quint8 n = a.byte();
            a.done();
            return number(e.PP(st, cc, m, n));
        };
        t[u"nfrompp"_s] = [](E &e, TArgs &a) {
            const qint32 st = a.int32();
            const quint8 cc = a.byte();
            const double m = a.number(), pp = a.number();
            a.done();
            return integer(e.nfrompp(st, cc, m, pp));
        };
        t[u"pp_from_ect"_s] = [](E &e, TArgs &a) {
            const double ect = a.number(), l = a.number(), b = a.number();
            a.done();
            return number(e.pp_from_ect(ect, l, b));
        };
        t[u"FluteTakeUp"_s] = [](E &e, TArgs &a) {
            const QString pr = a.text();
            a.done();
            return number(e.FluteTakeUp(pr));
        };
        // The leading parameters shared by ECT, McKee, LabComp and BoxPerf.
        struct TChain
        {
            quint8 pr, cc, n;
            qint32 st;
            double m, l, b;
        };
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
        t[u"ECT"_s] = [chain](E &e, TArgs &a) {
            const TChain c = chain(a);
            const double k = a.number();
            a.done();
            return number(e.ECT(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, k));
        };
        t[u"McKee"_s] = [chain](E &e, TArgs &a) {
            const TChain c = chain(a);
            const double k = a.number(), w = a.number();
            a.done();
            return number(e.McKee(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, k, w));
        };
        t[u"LabComp"_s] = [chain](E &e, TArgs &a) {
            const TChain c = chain(a);
            const double h = a.number(), k = a.number(), w = a.number();
            const QChar asH = a.letter(), kind = a.letter();
            const quint8 typepr = a.byte();
            a.done();
            return number(e.LabComp(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, h, k, w, asH, kind, typepr));
        };
        t[u"BoxPerf"_s] = [chain](E &e, TArgs &a) {
            const TChain c = chain(a);
            const double h = a.number(), k = a.number(), w = a.number();
            const QChar asH = a.letter(), kind = a.letter();
            const quint8 typepr = a.byte(), il = a.byte();
            const double fg = a.number(), hm = a.number(), ps = a.number(), oh = a.number(), prs = a.number();
            a.done();
            return number(e.BoxPerf(c.pr, c.st, c.cc, c.m, c.n, c.l, c.b, h, k, w, asH, kind, typepr, il,
                                    fg, hm, ps, oh, prs));
        };
        t[u"CTK2"_s] = [](E &e, TArgs &a) {
            const double ppp = a.number(), l = a.number(), b = a.number(), k = a.number(), k2 = a.number();
            const quint8 pr = a.byte();
            a.done();
            return number(e.CTK2(ppp, l, b, k, k2, pr));
        };
        t[u"pp_from_CTK"_s] = [](E &e, TArgs &a) {
            const double ctk = a.number(), x = a.number(), l = a.number(), b = a.number(), k = a.number(),
                         k2 = a.number();
            const quint8 pr = a.byte();
            a.done();
            return number(e.pp_from_CTK(ctk, x, l, b, k, k2, pr));
        };
        t[u"CTK3"_s] = [](E &e, TArgs &a) {
            a.done();
            return number(e.CTK3());
        };
        const auto composition = [&t](const QString &name, void (E::*op)(double, QString &, QString &)) {
            t[name] = [op](E &e, TArgs &a) {
                const double x = a.number();
                a.done();
                QString bk, m;
                (e.*op)(x, bk, m);
                TOpResult r;
                r.outputs = {{u"bk"_s, bk}, {u"m"_s, m}};
                return r;
            };
        };
        composition(u"basecomp"_s, &E::basecomp);
        composition(u"basecomp_ect"_s, &E::basecomp_ect);
        composition(u"basecomp5"_s, &E::basecomp5);
        const auto mark = [&t](const QString &name, double (E::*op)(const QString &)) {
            t[name] = [op](E &e, TArgs &a) {
                const QString m = a.text();
                a.done();
                return number((e.*op)(m));
            };
        };
        mark(u"ctk_from_mark"_s, &E::ctk_from_mark);
        mark(u"ctk_from_mark_up"_s, &E::ctk_from_mark_up);
        mark(u"ect_from_mrk"_s, &E::ect_from_mrk);
        mark(u"ect_from_mrk_up"_s, &E::ect_from_mrk_up);
        t[u"Cost"_s] = [](E &e, TArgs &a) {
            const double km = a.number(), l = a.number(), b = a.number(), h = a.number();
            const QChar clr = a.letter(), prf = a.letter();
            const bool ndprint = a.flag(), isbox = a.flag();
            const QString mrkc = a.text();
            a.done();
            double dst = 0;
            TOpResult r;
            r.value = e.Cost(km, l, b, h, clr, prf, ndprint, isbox, mrkc, dst);
            r.outputs = {{u"dst"_s, dst}};
            return r;
        };
        t[u"Q_alpha"_s] = [](E &e, TArgs &a) {
            auto data = std::make_unique<TStatArray>();
            data->fill(0);
            quint16 count = 0;
            a.numbers(*data, 0, count);
            const quint16 n = quint16(a.integer(0, 65535));
            const double alpha = a.number();
            a.done();
            return number(e.Q_alpha(*data, n, alpha));
        };
        t[u"Calculate"_s] = [](E &e, TArgs &a) {
            a.done();
            e.Calculate();
            return TOpResult{};
        };
        t[u"Statistics"_s] = [](E &e, TArgs &a) {
            const qint32 seed = a.int32();
            a.done();
            e.Statistics(seed);
            return TOpResult{};
        };
        t[u"BlankArea"_s] = [](E &e, TArgs &a) {
            const double l = a.number(), w = a.number(), h = a.number();
            a.done();
            return number(e.BlankArea(l, w, h));
        };
        t[u"PackagingMass"_s] = [](E &e, TArgs &a) {
            a.done();
            return number(PackagingMass(e));
        };
        t[u"PalletBoxCount"_s] = [](E &, TArgs &a) {
            const double pl = a.number(), pb = a.number(), s = a.number(), l = a.number(), w = a.number(),
                         h = a.number();
            a.done();
            double rows = 0;
            return integer(PalletBoxCount(pl, pb, s, l, w, h, rows));
        };
        t[u"Gost2014Force"_s] = [](E &, TArgs &a) {
            const qint32 n = a.int32();
            const bool cutouts = a.flag(), product = a.flag(), humid = a.flag();
            const double m = a.number();
            a.done();
            return number(Gost2014Force(n, cutouts, product, humid, m));
        };
        return t;
    }();
    return table;
}

int runOp(const QStringList &arguments)
{
    return RunStateCommand(u"op"_s, [&]() {
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options = ParseStateOptions(args, {}, taken);
        if (args.isEmpty())
            throw TUsageError(u"the operation NAME is missing"_s);
        const QString name = args.takeFirst();
        const auto op = operations().constFind(name);
        if (op == operations().cend())
            throw TUsageError(u"unknown operation "_s + name);
        TCliSession session(options);
        TArgs opArgs(args);
        TOpResult r;
        try {
            // The engine sees the STATE as a calculation would: layers, humidity, pallet.
            ControlsToEngine(session.Engine, session.Interface.PalletLText, session.Interface.PalletBText);
            r = (*op)(session.Engine, opArgs);
        } catch (const EStressError &e) {
            return PrintFailure(e.message());
        }
        TJsonWriter w;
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

const CliRegistration registration{u"op"_s, u"op NAME [ARG ...] [STATE]"_s, &runOp};

} // namespace
