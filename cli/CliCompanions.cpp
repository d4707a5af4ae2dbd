/*
 * Registers the companions sub-command, which runs the program search against integrations.ini in
 * the user folder and prints one JSON object. The object holds the found path of each of the four
 * companions and of Standards (null when there is none), then where each was found, and last the
 * path folders that were ignored.
 */
#include "CliCommands.h"
#include "CliState.h"

#include "StressDiscovery.h"
#include "StressJsonWriter.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Empty texts and a score of zero or less are written as null rather than left out, so every entry
// has the same keys; "names" appears only when names are given, which Standards never has.
void writeFound(TJsonWriter &w, const QString &key, const TFoundProgram &found, const QStringList &names)
{
    w.key(key).beginObject();
    const auto textOrNull = [&w](QStringView name, const QString &text) {
        w.key(name);
        text.isEmpty() ? w.null() : w.value(text);
    };
    textOrNull(u"source", DiscoverySourceName(found.Source));
    w.key(u"score");
    found.Score > 0 ? w.value(found.Score) : w.null();
    textOrNull(u"from", found.From);
    if (!names.isEmpty()) {
        w.key(u"names").beginArray();
        for (const QString &name : names)
            w.value(name);
        w.endArray();
    }
    w.key(u"ignored").beginArray();
    for (const QString &note : found.Ignored)
        w.value(note);
    w.endArray();
    w.endObject();
}

// The search the window runs at start, run here in the foreground, with where each program
// was found: a user can see why a button is missing.
int runCompanions(const QStringList &arguments)
{
    return RunStateCommand(u"companions"_s, [&]() {
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options = ParseStateOptions(args, {}, taken);
        // Any argument left after the state options is a usage error.
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());
        const TDiscoveryPlaces places =
            TDiscoveryPlaces::ForThisProgram(QDir(options.UserDir).filePath(u"integrations.ini"_s));
        const TDiscoveryResult result = RunDiscovery(places);

        // A fixed order, so the keys of "paths" and "where" always come out in the same sequence.
        constexpr TCompanion kinds[] = {cpGost, cpPalletizer, cpTechcard, cpCalculator};
        TJsonWriter w;
        w.beginObject().member(u"ok", true).member(u"settings", places.SettingsFile);
        w.key(u"paths").beginObject();
        for (const TCompanion kind : kinds) {
            w.key(CompanionKey(kind));
            result.Companions[kind].Path.isEmpty() ? w.null() : w.value(result.Companions[kind].Path);
        }
        w.key(u"Standards");
        result.Standards.Path.isEmpty() ? w.null() : w.value(result.Standards.Path);
        w.endObject();
        w.key(u"where").beginObject();
        for (const TCompanion kind : kinds)
            writeFound(w, CompanionKey(kind), result.Companions[kind], KnownExecutableNames(kind));
        writeFound(w, u"Standards"_s, result.Standards, {});
        w.endObject();
        w.key(u"ignoredPathEntries").beginArray();
        for (const QString &dir : places.IgnoredPathDirs)
            w.value(dir);
        w.endArray();
        w.endObject();
        PrintJson(w.text());
        return 0;
    });
}

const CliRegistration registration{u"companions"_s, u"companions [STATE]"_s,
                                   u"where the four companion programs were found (or why not), as JSON"_s, &runCompanions};

} // namespace
