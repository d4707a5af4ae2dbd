/*
 * TPaperRows reads the raw paper table once into rows holding a selection flag, a layer kind, a
 * profile text and numeric fields, and keeps each field's read failure so it is raised only when
 * that field is used. EdgeCrush and RingSum walk these rows in table order, drawing normal random
 * values through the engine when statcalc is on. TPaperScope turns on a per-engine memo of these
 * rows for its lifetime. Papers builds the rows on the first call inside a scope, returns null
 * outside one, and its pointer lives only until the scope ends.
 */
#include "StressPapers.h"

#include "StressData.h"
#include "StressErrors.h"
#include "StressModel.h"
#include "StressRandom.h"

using namespace Qt::StringLiterals;

namespace {

// Exact matches on the two catalogue spellings are tried first; only other letter cases fall
// through to the case-insensitive comparison. Any other text gives Other.
TPaperRows::TLayer layerOf(const QString &type)
{
    static constexpr QStringView fluting = u"Бумага для гофрирования";
    static constexpr QStringView flutingLower = u"бумага для гофрирования";
    static constexpr QStringView liner = u"Картон для плоских слоев";
    static constexpr QStringView linerLower = u"картон для плоских слоев";
    // The catalogue's own spellings match exactly; other letter cases take the full comparison.
    if (type == flutingLower || type == fluting)
        return TPaperRows::TLayer::Fluting;
    if (type == linerLower || type == liner)
        return TPaperRows::TLayer::Liner;
    if (type.compare(fluting, Qt::CaseInsensitive) == 0)
        return TPaperRows::TLayer::Fluting;
    if (type.compare(liner, Qt::CaseInsensitive) == 0)
        return TPaperRows::TLayer::Liner;
    return TPaperRows::TLayer::Other;
}

} // namespace

TPaperRows::TPaperRows(TClientDataset &raw)
{
    static constexpr QStringView names[pfCount] = {u"Sel",   u"TypeRaw", u"RCT", u"RCTvar", u"WgtUnit",
                                                   u"WUvar", u"KGof",    u"SCT", u"SCTVar", u"Prof"};
    // A field the table lacks fails every read of it, as a lookup by name would.
    std::array<int, pfCount> index{};
    // For each field absent from the table, this holds the exception thrown by FieldByName, copied
    // into every row so that a later read raises the same error.
    std::array<std::exception_ptr, pfCount> missing;
    for (int f = 0; f < pfCount; ++f) {
        index[f] = raw.FieldIndex(names[f]);
        if (index[f] < 0) {
            try {
                raw.FieldByName(names[f]);
            } catch (...) {
                missing[f] = std::current_exception();
            }
        } else {
            // The table's own spelling of the field name is kept for the message in fail.
            FFieldNames[f] = raw.FieldDefs().at(index[f]).Name;
        }
    }
    for (raw.First(); !raw.Eof(); raw.Next()) {
        const QList<QVariant> *values = raw.CurrentValues();
        // A record without values adds no row, so rows may be fewer than records.
        if (!values)
            continue;
        TRow &row = FRows.emplace_back();
        for (int f = 0; f < pfCount; ++f) {
            if (missing[f]) {
                // Each field has one bit in Failed and one in Numbers; the ten fields fit in a
                // quint16.
                row.Failed |= quint16(1u << f);
                row.Failure[f] = missing[f];
                continue;
            }
            const int i = index[f];
            if (f == pfTypeRaw || f == pfProf) {
                // The text is used in place when the dataset offers it, and converted otherwise.
                const QString *inPlace = raw.ValueText(*values, i);
                const QString text = inPlace ? *inPlace : raw.ValueAsString(*values, i);
                if (f == pfTypeRaw)
                    row.Layer = layerOf(text);
                else
                    row.Profile = text;
                continue;
            }
            if (f == pfSel) {
                row.Selected = raw.ValueAsBoolean(*values, i);
                continue;
            }
            try {
                // An empty value sets neither bit, so the field is neither a number nor a failure.
                if (const std::optional<double> v = raw.ValueAsFloat(*values, i)) {
                    row.Numbers |= quint16(1u << f);
                    row.Value[f] = *v;
                }
            } catch (...) {
                row.Failed |= quint16(1u << f);
                row.Failure[f] = std::current_exception();
            }
        }
    }
}

void TPaperRows::fail(const TRow &row, TField field) const
{
    // A stored read failure is raised again before the generic message about an unset field.
    if (row.Failed & (1u << field))
        std::rethrow_exception(row.Failure[field]);
    throw EInvalidArgument(u"Для выбранного сырья не задано поле "_s + FFieldNames[field] + u'.');
}

inline double TPaperRows::value(TStressEngine &engine, const TRow &row, TField mean, TField spread) const
{
    const double v = number(row, mean);
    if (!engine.statcalc)
        return v;
    const double s = number(row, spread);
    // A zero spread returns the mean without a random draw.
    return s != 0 ? engine.NormRand(v, s) : v;
}

inline void TPaperRows::skipValue(TStressEngine &engine, const TRow &row, TField mean, TField spread) const
{
    // The same reads and the same draw condition as value, so errors and the SkipNormalDraw call
    // happen exactly where value would raise or draw.
    number(row, mean);
    if (engine.statcalc && number(row, spread) != 0)
        SkipNormalDraw();
}

double TPaperRows::EdgeCrush(TStressEngine &engine) const
{
    // In table order: the draw order of a series.
    const bool threeLayer = engine.RadioGroup6.ItemIndex == 0;
    // For example, ItemIndex 2 gives 1.38 + 0.10 = 1.48.
    const double flutingFactor = 1.38 + 0.05 * engine.RadioGroup3.ItemIndex;
    double ringSum = 0;   // N
    double linerMass = 0; // g/m2
    for (const TRow &row : FRows) {
        if (threeLayer) {
            const TLayer type = layer(row);
            if (!selected(row) || type == TLayer::Other)
                continue;
            const double rct = value(engine, row, pfRCT, pfRCTvar);
            // the mass of 1 m2 is drawn for every counted row; only liners use it
            if (type == TLayer::Liner) {
                linerMass += value(engine, row, pfWgtUnit, pfWUvar);
                ringSum += rct;
            } else {
                skipValue(engine, row, pfWgtUnit, pfWUvar);
                ringSum += rct * number(row, pfKGof) * flutingFactor;
            }
        } else {
            const double sct = value(engine, row, pfSCT, pfSCTVar);
            // layers before take-up, so that an empty KGof is reported before an unknown profile
            const double layers = number(row, pfKGof);
            ringSum += sct * layers * engine.FluteTakeUp(profile(row));
        }
    }
    // An empty table gives 0 rather than the formulas' constants 1.6 or 0.1752.
    if (FRows.empty())
        return 0;
    // edge crush of the board from the ring-crush (SCT) sum, kN/m
    if (threeLayer)
        return linerMass > 415 ? 0.00833 * ringSum - 0.0876 : 0.00525 * ringSum + 0.1752;
    return 0.5 * ringSum + 1.6;
}

double TPaperRows::RingSum(TStressEngine &engine) const
{
    const double flutingFactor = 1.38 + 0.05 * engine.RadioGroup3.ItemIndex;
    double sum = 0;
    for (const TRow &row : FRows) {
        const TLayer type = layer(row);
        if (!selected(row) || type == TLayer::Other)
            continue;
        const double rct = value(engine, row, pfRCT, pfRCTvar);
        // Liners count with factor 1, flutings with the take-up factor from RadioGroup3.
        const double r = type == TLayer::Fluting ? flutingFactor : 1.0;
        // ring crush of this paper times its layers and take-up, N
        sum += rct * number(row, pfKGof) * r;
    }
    return sum;
}

TPaperScope::TPaperScope(TStressEngine &engine) : FEngine(engine)
{
    FEngine.FMemo.PapersActive = true;
    // Rows cached in an earlier scope are dropped, so each scope reads the table afresh.
    FEngine.FMemo.Papers.reset();
}

TPaperScope::~TPaperScope()
{
    FEngine.FMemo.PapersActive = false;
    // The rows are freed here; pointers returned by Papers must not be used afterwards.
    FEngine.FMemo.Papers.reset();
}

const TPaperRows *TPaperScope::Papers(TStressEngine &engine)
{
    if (!engine.FMemo.PapersActive)
        return nullptr;
    if (!engine.FMemo.Papers)
        engine.FMemo.Papers = std::make_shared<TPaperRows>(engine.fdm->Raw);
    return engine.FMemo.Papers.get();
}
