#include "StressGost2014.h"

#include "Gost2014Formula.h"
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
    return v.isBool() ? v.toBool() : v.toString() == u"true";
}

} // namespace

double EngineGost2014Load(const TStressEngine &engine, bool &applicable)
{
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
    const bool carries = flagMember(doc, u"productSupportsStack"_s);
    const double mass = doc.value(u"grossMassKg"_s).toDouble();
    const bool humid = flagMember(doc, u"highHumidityStorage"_s);
    const bool cutouts = flagMember(doc, u"hasHeightCutouts"_s);
    const qint32 n = qint32(doc.value(u"stackCount"_s).toInteger());
    applicable = !carries;
    return Gost2014Force(n, cutouts, carries, humid, mass);
}
