#pragma once

#include <QString>

#include <array>
#include <exception>
#include <optional>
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
        enum TState : quint8 { Number, Null, Failed };
        std::array<double, pfCount> Value{};
        std::array<TState, pfCount> State{};
        std::array<std::exception_ptr, pfCount> Failure; // of a Failed read
        TLayer Layer = TLayer::Other;
        bool Selected = false;
        QString Profile;
    };

    // The reads of a walk, each raising where the dataset's read raised.
    TLayer layer(const TRow &row) const;
    bool selected(const TRow &row) const;
    double number(const TRow &row, TField field) const;     // an empty field stops the walk
    const QString &profile(const TRow &row) const;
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

    // The engine's selected papers: those of the running scope, or outside one read now into
    // `own`.
    static const TPaperRows &Papers(TStressEngine &engine, std::optional<TPaperRows> &own);

private:
    TStressEngine &FEngine;
};
