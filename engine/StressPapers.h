#pragma once

#include <QString>

#include <array>
#include <exception>
#include <vector>

class TClientDataset;
class TStressEngine;

// The selected papers of the catalogue as the edge crush walks read them. A calculation walks
// them five times and a series five times per trial; the rows are read from the dataset once
// (on the first walk) and every walk then replays them: the same values, the same draws in
// the same order, and each failure (an empty field, a field the table lacks, a text that is
// no number) raised at the very point of the walk where reading the dataset raised it.
class TPaperRows
{
public:
    // Reads the visible rows of the catalogue with its cursor, which ends past the last row
    // as after a walk.
    explicit TPaperRows(TClientDataset &raw);

    // Edge crush of the composition, kN/m (ECT in composition mode).
    double EdgeCrush(TStressEngine &engine) const;
    // Ring-crush sum of the composition, N (CTK3).
    double RingSum(TStressEngine &engine) const;

    enum TField { pfSel, pfTypeRaw, pfRCT, pfRCTvar, pfWgtUnit, pfWUvar, pfKGof, pfSCT, pfSCTVar, pfProf, pfCount };
    enum class TLayer { Other, Fluting, Liner };

private:
    struct TRow
    {
        std::array<double, pfCount> Value{};
        quint16 Numbers = 0; // bit f: field f holds a number
        quint16 Failed = 0;  // bit f: reading field f failed with Failure[f]
        TLayer Layer = TLayer::Other;
        bool Selected = false;
        QString Profile;
        std::array<std::exception_ptr, pfCount> Failure;
    };

    // The reads of a walk, each raising where the dataset's read raised.
    TLayer layer(const TRow &row) const
    {
        if (Q_UNLIKELY(row.Failed & (1u << pfTypeRaw)))
            fail(row, pfTypeRaw);
        return row.Layer;
    }
    bool selected(const TRow &row) const
    {
        if (Q_UNLIKELY(row.Failed & (1u << pfSel)))
            fail(row, pfSel);
        return row.Selected;
    }
    const QString &profile(const TRow &row) const
    {
        if (Q_UNLIKELY(row.Failed & (1u << pfProf)))
            fail(row, pfProf);
        return row.Profile;
    }
    // An empty field stops the walk.
    double number(const TRow &row, TField field) const
    {
        if (Q_UNLIKELY(!(row.Numbers & (1u << field))))
            fail(row, field);
        return row.Value[field];
    }
    [[noreturn]] Q_NEVER_INLINE void fail(const TRow &row, TField field) const;
    // The catalogue value, or in statistical mode a normal draw around it when its spread is
    // not 0. A value the walk does not use only advances the generator as the draw would.
    double value(TStressEngine &engine, const TRow &row, TField mean, TField spread) const;
    void skipValue(TStressEngine &engine, const TRow &row, TField mean, TField spread) const;

    std::vector<TRow> FRows;
    std::array<QString, pfCount> FFieldNames; // as the table defines them, for messages
};

// While a calculation or a series runs, the engine reads its selected papers once: the first
// walk reads them, the others replay them.
class TPaperScope
{
public:
    explicit TPaperScope(TStressEngine &engine);
    ~TPaperScope();
    TPaperScope(const TPaperScope &) = delete;
    TPaperScope &operator=(const TPaperScope &) = delete;

    // The selected papers of the engine's running scope, read on the first call; nullptr
    // outside a scope.
    static const TPaperRows *Papers(TStressEngine &engine);

private:
    TStressEngine &FEngine;
};
