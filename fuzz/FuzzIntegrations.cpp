// What the companion search reads from outside: the integration file integrations.ini (the
// INI reader and the configured paths with their %NAME% references), desktop entries and
// their Exec key. The search runs on places of its own that hold nothing of this machine.

#include "FuzzCommon.h"

#include "StressDiscovery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One environment built once and shared by every run: HOME and PROGRAMS name folders that do not
// exist, SELF holds its own %SELF% reference, and LONG is 20000 characters, so %NAME% expansion
// meets a self-reference and a value that can push a path toward the limit checked below.
const QProcessEnvironment &Environment()
{
    static const QProcessEnvironment environment = [] {
        QProcessEnvironment e;
        e.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent-home"));
        e.insert(QStringLiteral("PROGRAMS"), QStringLiteral("/nonexistent-programs"));
        e.insert(QStringLiteral("SELF"), QStringLiteral("%SELF%"));
        e.insert(QStringLiteral("LONG"), QString(20000, u'x'));
        return e;
    }();
    return environment;
}

// True only when the file opened and every byte went in; on a short write the harness skips the
// input rather than testing a partial file.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    static QTemporaryDir folder;

    // The first byte picks one of the three readers; the remaining bytes are their input.
    switch (data[0] % 3) {
    case 0: {
        const QString text = QString::fromUtf8(bytes);
        const QString cleaned = CleanPath(text, Environment());
        // A cleaned path may be at most 32767 characters, or as long as its input when that is
        // longer: a 40000-character text may come back at 40000 but not at 40001.
        if (cleaned.size() > qMax<qsizetype>(32767, text.size()))
            FuzzBroken("a cleaned path grew past its limit");
        break;
    }
    case 1: {
        const QString entry = folder.filePath(QStringLiteral("companion.desktop"));
        if (WriteFile(entry, bytes))
            DesktopEntryProgram(entry);
        break;
    }
    default: {
        const QString settings = folder.filePath(QStringLiteral("integrations.ini"));
        if (!WriteFile(settings, bytes))
            return 0;
        // Every search place lies in the temporary folder or the fixed environment, so the search
        // reaches nothing of this machine.
        TDiscoveryPlaces places;
        places.SettingsFile = settings;
        places.ProgramDir = folder.filePath(QStringLiteral("program"));
        places.Environment = Environment();
        places.OptDir = folder.filePath(QStringLiteral("opt"));
        places.UsrLocalLibDir = folder.filePath(QStringLiteral("lib"));
        // Each companion kind must give either no path or an absolute one.
        for (const TCompanion kind : {cpGost, cpPalletizer, cpTechcard, cpCalculator}) {
            const TFoundProgram found = FindCompanion(kind, places);
            if (!found.Path.isEmpty() && !QDir::isAbsolutePath(found.Path))
                FuzzBroken("the search accepted a path that is not absolute:", found.Path);
        }
        // Its result is not checked; the run only requires it to return without a sanitizer
        // report.
        FindStandards(places);
        break;
    }
    }
    return 0;
}
