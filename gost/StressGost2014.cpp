/*
 * Computes the GOST 9142-2014 force of an engine by copying its inputs into a temporary engine,
 * building the GOST companion's box document from that copy, and reading the five force inputs
 * back out of the JSON. Two TCurrentRow guards put back the current rows of the paper catalogue
 * and the price table, which the document build walks. EngineGost2014Load feeds the inputs to
 * Gost2014Force and reports whether the force applies.
 */
#include "StressGost2014.h"

#include "Gost2014Formula.h"
#include "StressData.h"
#include "StressJsonInput.h"
#include "StressModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// A flag of the document: true when its text is exactly "true".
bool flagMember(const QJsonObject &doc, const QString &name)
{
    const QJsonValue v = doc.value(name);
    // A JSON bool is taken as is; any other value is true only as the string "true", so numbers
    // and a missing member read as false.
    return v.isBool() ? v.toBool() : v.toString() == u"true";
}

// The temporary engine's calculation walks the paper catalogue and the price table; their
// current rows are put back however the load ends.
class TCurrentRow
{
public:
    // A null dataset makes the guard do nothing; otherwise it records the current row and whether
    // it stood past the last one.
    explicit TCurrentRow(TClientDataset *dataset) : FDataset(dataset)
    {
        if (!FDataset)
            return;
        FDataset->CheckBrowseMode();
        FMark = FDataset->GetBookmark();
        FEof = FDataset->Eof();
    }
    ~TCurrentRow()
    {
        if (!FDataset)
            return;
        // Exceptions are swallowed because the destructor may run while a failed build unwinds;
        // after returning to the bookmark, Next puts an end-of-data position back.
        try {
            if (FMark != 0 && FDataset->BookmarkValid(FMark)) {
                FDataset->GotoBookmark(FMark);
                if (FEof)
                    FDataset->Next();
            }
            FDataset->FreeBookmark(FMark);
        } catch (...) {
        }
    }
    // Not copyable, so each bookmark is freed once.
    TCurrentRow(const TCurrentRow &) = delete;
    TCurrentRow &operator=(const TCurrentRow &) = delete;

private:
    TClientDataset *FDataset;
    TBookmark FMark = 0;
    bool FEof = false;
};

} // namespace

TGost2014Inputs EngineGost2014Inputs(const TStressEngine &engine)
{
    // Declared before the work engine, so the rows are restored after it is gone, also when the
    // build throws.
    const TCurrentRow papers(engine.fdm ? &engine.fdm->Raw : nullptr);
    const TCurrentRow prices(engine.fdm ? &engine.fdm->TBP_GOT : nullptr);
    TStressEngine work;
    work.fdm = engine.fdm;
#define CORVANE_COPY_SLOT(name) work.name = engine.name;
    CORVANE_EDIT_SLOTS(CORVANE_COPY_SLOT)
    CORVANE_RADIO_SLOTS(CORVANE_COPY_SLOT)
    CORVANE_CHECK_SLOTS(CORVANE_COPY_SLOT)
#undef CORVANE_COPY_SLOT
    work.UpDown1 = engine.UpDown1;
    work.UpDown2 = engine.UpDown2;
    work.PalletL = engine.PalletL;
    work.PalletB = engine.PalletB;
    work.CurrencyName = engine.CurrencyName;
    work.statcalc = false;

    const QJsonObject doc = QJsonDocument::fromJson(BuildCompanionJson(cpGost, work)).object();
    TGost2014Inputs in;
    in.ProductCarries = flagMember(doc, u"productSupportsStack"_s);
    in.GrossMassKg = doc.value(u"grossMassKg"_s).toDouble();
    in.HighHumidity = flagMember(doc, u"highHumidityStorage"_s);
    in.Cutouts = flagMember(doc, u"hasHeightCutouts"_s);
    // A missing member reads as 0, which Gost2014Force turns into a negative force.
    in.StackCount = qint32(doc.value(u"stackCount"_s).toInteger());
    return in;
}

double EngineGost2014Load(const TStressEngine &engine, bool &applicable)
{
    const TGost2014Inputs in = EngineGost2014Inputs(engine);
    // False exactly when the product carries the stack; the force is then 0.
    applicable = !in.ProductCarries;
    return Gost2014Force(in.StackCount, in.Cutouts, in.ProductCarries, in.HighHumidity, in.GrossMassKg);
}
