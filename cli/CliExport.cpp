/*
 * Implements the export command. It maps a KIND word to a companion program and loads a session
 * from the STATE options. It then copies the window's controls into the engine, and
 * WriteCompanionRequest writes that companion's document to OUT.json. On success it prints
 * {"ok":true,"file":OUT} as JSON.
 */
#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"
#include "StressIntegrations.h"
#include "StressJsonWriter.h"

using namespace Qt::StringLiterals;

namespace {

// Compares the name with each companion's key, ignoring letter case, so "GOST" and "gost" both
// pick cpGost. Any other name, the empty one included, is a usage error.
TCompanion companionKind(const QString &name)
{
    for (const TCompanion kind : {cpGost, cpPalletizer, cpTechcard, cpCalculator})
        if (name.compare(CompanionKey(kind), Qt::CaseInsensitive) == 0)
            return kind;
    throw TUsageError(u"KIND is gost, palletizer, techcard or calculator, not \""_s + name + u'"');
}

// Writes the document a companion button would hand to its program, from the STATE.
int runExport(const QStringList &arguments)
{
    return RunStateCommand(u"export"_s, [&]() {
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options = ParseStateOptions(args, {}, taken);
        // Once the STATE options are taken out, exactly KIND and OUT.json must remain. If there is
        // a third word, the error names it.
        if (args.size() != 2)
            throw TUsageError(args.size() < 2 ? u"KIND and OUT.json are required"_s
                                              : u"unexpected argument "_s + args.at(2));
        const TCompanion kind = companionKind(args.at(0));
        const QString out = args.at(1);
        TCliSession session(options);
        // The window copies its controls into the engine before it builds the document.
        ControlsToEngine(session.Engine, session.Interface.PalletLText, session.Interface.PalletBText);
        WriteCompanionRequest(kind, session.Engine, out);
        TJsonWriter w;
        w.beginObject().member(u"ok", true).member(u"file", out).endObject();
        PrintJson(w.text());
        return 0;
    });
}

const CliRegistration registration{u"export"_s, u"export  gost|palletizer|techcard|calculator OUT.json [STATE]"_s,
                                   u"write the current box as the box document a companion program reads"_s,
                                   &runExport};

} // namespace
