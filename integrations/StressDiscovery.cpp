/*
 * Locates the four companion programs and the GOST catalogue by walking a fixed order of rules
 * over places gathered once into TDiscoveryPlaces. ForProgram reads HOME, the XDG variables,
 * user-dirs.dirs and PATH. FindCompanion and FindStandards then consult only that struct: first
 * the configured values of integrations.ini and QUILLON_<KEY>, then fixed paths, and for
 * companions a scored search through install folders, PATH and .desktop files, where TPick keeps
 * the best executable hit. RunDiscovery runs every kind in turn, polling a stop callback between
 * steps and swallowing all exceptions. TDiscoveryThread runs it on its own thread and stores the
 * outcome in FResult.
 */
#include "StressDiscovery.h"

#include "StressErrors.h"
#include "StressIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <span>

using namespace Qt::StringLiterals;

namespace {

// Every name the search knows, in one table: companion keys and executable names, the
// maker's install folders, the Gost companion's own places and the catalogue's names.
struct TKnownNames
{
    // Pairs a companion's configuration key with the executable names searched for it.
    // CompanionKey and KnownExecutableNames index Companions directly by a TCompanion value, so
    // the table's order has to follow that enum's order.
    struct TCompanionNames
    {
        const char16_t *Key;
        // Order matters: filesNamed lists matches in this order and TPick keeps the first of equal
        // score, so within one folder an earlier name wins.
        std::span<const char16_t *const> Executables; // preferred first
    };

    // Each list feeds filesNamed as name filters and isKnownName as exact names, both compared
    // without regard to case.
    static constexpr const char16_t *Gost[] = {u"trenova", u"gost9142"};
    static constexpr const char16_t *Palletizer[] = {u"palletizer", u"quillon-palletizer"};
    static constexpr const char16_t *Techcard[] = {u"techcard", u"quillon-techcard"};
    static constexpr const char16_t *Calculator[] = {u"boxcalculator", u"quillon-calculator"};
    static constexpr TCompanionNames Companions[] = {
        {u"Gost", Gost},
        {u"Palletizer", Palletizer},
        {u"Techcard", Techcard},
        {u"Calculator", Calculator},
    };

    // Joined with $XDG_DATA_HOME, /opt and /usr/local/lib: the install folders (score 400).
    static constexpr const char16_t *MakerFolders[] = {u"Quillon", u"quillon"};

    // cpGost: our own calculator, in the companions folder or beside the program.
    static constexpr const char16_t *GostCompanionFolder = u"companions/gost9142";
    // Only this exact name is tried in the two fixed Gost places; the scored search accepts the
    // whole Gost list.
    static constexpr const char16_t *GostExecutable = u"trenova";

    // The GOST catalogue beside the program; the Windows name is accepted there too.
    static constexpr const char16_t *StandardsBeside[] = {u"Standards", u"Standards.exe"};
    // The places Trenova searches, relative to $XDG_DATA_HOME and to HOME.
    static constexpr const char16_t *StandardsInDataHome = u"Standards/Standards";
    static constexpr const char16_t *StandardsInHome[] = {u".local/bin/Standards",
                                                          u"Documents/Standards/build/Standards"};
    // Under /opt/<maker folder>.
    static constexpr const char16_t *StandardsInMakerFolder = u"Standards";
    static constexpr const char16_t *StandardsKey = u"Standards";
};

// Scores rank the tiers of the scored search. TPick replaces only on a strictly higher score, and
// each tier runs only while the best score is below its own, so a hit in a higher tier skips the
// lower ones.
constexpr int InstallFolderScore = 400;
constexpr int SearchPathScore = 300;
constexpr int DesktopEntryScore = 200;
constexpr int DesktopEntryDepth = 4;      // sub folder levels below an applications folder
// Cap on user-dirs.dirs and .desktop files, which are read whole into memory.
constexpr qint64 MaxDesktopEntrySize = 1048576;
// An expansion longer than this makes CleanPath fall back to the unexpanded text.
constexpr qsizetype MaxExpandedPath = 32767;

const QString ProgramsSection = u"Programs"_s;

// Wraps a table entry as a QString; fromUtf16 reads up to the terminating zero that the u-literals
// carry.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

bool stopped(const TStopRequested &stop)
{
    // An empty callback means no stop was asked for, and it is then never called.
    return stop && stop();
}

QString joined(const QString &dir, const QString &name)
{
    // cleanPath collapses a doubled slash and folds . and .. parts, so joined("/opt/", "Quillon")
    // gives "/opt/Quillon".
    return QDir::cleanPath(dir + u'/' + name);
}

QString absoluteOrEmpty(const QString &path)
{
    // Relative or empty values yield an empty string, which callers treat as unset so that the XDG
    // defaults take over.
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// XDG_DESKTOP_DIR of user-dirs.dirs ("$HOME/Desktop" or an absolute path); empty when unset.
QString desktopDirFromUserDirs(const QString &configHome, const QString &home)
{
    if (configHome.isEmpty())
        return {};
    QFile file(joined(configHome, u"user-dirs.dirs"_s));
    // isFile rejects folders and pipes before open, and the size cap keeps readAll bounded.
    if (!QFileInfo(file).isFile() || file.size() > MaxDesktopEntrySize || !file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.startsWith(u"XDG_DESKTOP_DIR="))
            continue;
        // 16 is the length of "XDG_DESKTOP_DIR=". Only the first such line counts, even when it
        // yields no absolute path.
        QString value = line.mid(16);
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // "$HOME/Desktop" with home "/home/u" becomes "/home/u/Desktop"; with no home the value is
        // dropped rather than left relative.
        if (value.startsWith(u"$HOME"))
            value = home.isEmpty() ? QString() : home + value.mid(5);
        return absoluteOrEmpty(value);
    }
    return {};
}

// Keeps the best candidate: a later one replaces it only with a strictly higher score.
class TPick
{
public:
    explicit TPick(TFoundProgram &found) : FFound(found) {}

    // Non-executable paths are ignored. A first executable candidate beats the initial Score of 0
    // because every tier score is positive. On a tie, for example two PATH folders both holding a
    // known name, the earlier folder stays.
    void offer(const QString &path, int score, TDiscoverySource source, const QString &from)
    {
        if (score <= FFound.Score || !IsExecutableFile(path))
            return;
        FFound.Path = QDir::cleanPath(path);
        FFound.Score = score;
        FFound.Source = source;
        FFound.From = from;
    }
    int score() const { return FFound.Score; }

private:
    // Writes go straight into the caller's TFoundProgram, so whatever was picked is already there
    // when the search returns early on a stop.
    TFoundProgram &FFound;
};

// Entries of `dir` named like one of `names` (without regard to case), in the order of
// `names`, then by name.
QStringList filesNamed(const QString &dir, const QStringList &names)
{
    QDir d(dir);
    d.setNameFilters(names); // wildcard filters match without regard to case
    // Hidden and System let dot-files and special entries through; IsExecutableFile later drops
    // whatever is not a runnable regular file.
    d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    d.setSorting(QDir::Name);
    const QStringList entries = d.entryList();
    // Entries are matched again by exact name, and the outer loop over names puts the preferred
    // name's file first.
    QStringList paths;
    for (const QString &name : names)
        for (const QString &entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                paths << joined(dir, entry);
    return paths;
}

bool isKnownName(const QString &path, const QStringList &names)
{
    // Only the last path component is compared, so /any/folder/Trenova matches trenova.
    const QString name = QFileInfo(path).fileName();
    for (const QString &known : names)
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Offers the absolute program of each .desktop file in dir whose file name is a known one, then
// recurses into real subfolders while depthLeft lasts, checking the stop callback before each
// entry.
void scanDesktopFolder(const QString &dir, int depthLeft, const QStringList &names,
                       const TDiscoveryPlaces &places, const TStopRequested &stop, TPick &pick)
{
    if (stopped(stop))
        return;
    QDir d(dir);
    const QStringList entries =
        d.entryList({u"*.desktop"_s}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (stopped(stop))
            return;
        const QString file = joined(dir, entry);
        // A bare name ("trenova %f") is what the PATH search above has already looked for.
        const QString program = CleanPath(DesktopEntryProgram(file), places.Environment);
        // Requiring a known name keeps a .desktop file that points at an unrelated absolute
        // program from ever being offered.
        if (!QDir::isAbsolutePath(program) || !isKnownName(program, names))
            continue;
        // From records the .desktop file, not the program's folder.
        pick.offer(program, DesktopEntryScore, TDiscoverySource::DesktopEntry, file);
    }
    // The desktop folder is scanned with depth 0 (its own entries only); an applications folder
    // with 4 reaches four levels of subfolders.
    if (depthLeft <= 0)
        return;
    // Folder links are not followed: they may loop or lead anywhere.
    for (const QString &sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                          QDir::Name))
        scanDesktopFolder(joined(dir, sub), depthLeft - 1, names, places, stop, pick);
}

// A configured path (integrations.ini or an environment variable): cleaned, it must be an
// absolute path of an executable. A relative path would depend on the current folder.
bool acceptConfigured(const QString &value, TDiscoverySource source, const QString &from,
                      const TDiscoveryPlaces &places, TFoundProgram &found)
{
    // Expanding %NAME% before the absolute-path test lets a value such as %HOME%/bin/x count as
    // absolute once HOME is set.
    const QString path = CleanPath(value, places.Environment);
    // A value that is blank after trimming counts as unset and adds no Ignored note, so the next
    // rule runs.
    if (path.isEmpty())
        return false;
    if (!QDir::isAbsolutePath(path)) {
        // Refusals are recorded, and the search goes on with the next rule.
        found.Ignored << from + u": \""_s + path + u"\" is not an absolute path"_s;
        return false;
    }
    if (!IsExecutableFile(path)) {
        found.Ignored << from + u": \""_s + path + u"\" is not an executable file"_s;
        return false;
    }
    found.Path = QDir::cleanPath(path);
    found.Source = source;
    found.From = from;
    return true;
}

// The value of integrations.ini [Programs] `key`, or nothing; an unreadable file is noted.
std::optional<QString> configuredValue(const TDiscoveryPlaces &places, const QString &key,
                                       TFoundProgram &found)
{
    const QFileInfo info(places.SettingsFile);
    if (places.SettingsFile.isEmpty() || !info.exists())
        return std::nullopt;
    if (!info.isFile()) { // a pipe or a folder would block or fail the reader
        found.Ignored << places.SettingsFile + u": not a regular file"_s;
        return std::nullopt;
    }
    try {
        // The file is read anew for every key it is asked about.
        return TIniFile::load(places.SettingsFile).value(ProgramsSection, key);
    } catch (const EStressError &e) {
        found.Ignored << places.SettingsFile + u": "_s + e.message();
        return std::nullopt;
    }
}

// Rules 1 and 2 of both searches.
bool findConfigured(const QString &key, const TDiscoveryPlaces &places, TFoundProgram &found)
{
    // The ini value wins over the variable, but a refused ini value falls through. For example, a
    // relative path under [Programs] Gost with an absolute QUILLON_GOST set still finds the
    // latter.
    if (const std::optional<QString> value = configuredValue(places, key, found))
        if (acceptConfigured(*value, TDiscoverySource::IniFile, places.SettingsFile, places, found))
            return true;
    // Key "Gost" gives QUILLON_GOST; "Standards" gives QUILLON_STANDARDS.
    const QString variable = u"QUILLON_"_s + key.toUpper();
    return places.Environment.contains(variable)
           && acceptConfigured(places.Environment.value(variable), TDiscoverySource::Environment,
                               variable, places, found);
}

// The first executable among fixed paths wins, in list order. Empty or relative entries are
// skipped silently, and no score is set.
bool findFixed(const QStringList &paths, TDiscoverySource source, TFoundProgram &found)
{
    for (const QString &path : paths) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || !IsExecutableFile(path))
            continue;
        found.Path = QDir::cleanPath(path);
        found.Source = source;
        // From is the folder holding the hit.
        found.From = QFileInfo(found.Path).absolutePath();
        return true;
    }
    return false;
}

// Gives base/Quillon and base/quillon. An empty base (for example no usable HOME) yields none
// rather than relative folders.
QStringList makerFolders(const QString &base)
{
    QStringList dirs;
    if (base.isEmpty())
        return dirs;
    for (const char16_t *maker : TKnownNames::MakerFolders)
        dirs << joined(base, s(maker));
    return dirs;
}

} // namespace

QString CompanionKey(TCompanion kind)
{
    // kind is used directly as an index into Companions.
    return s(TKnownNames::Companions[kind].Key);
}

QStringList KnownExecutableNames(TCompanion kind)
{
    QStringList names;
    for (const char16_t *name : TKnownNames::Companions[kind].Executables)
        names << s(name);
    return names;
}

// Reads nothing but its arguments and user-dirs.dirs, so a caller may pass any environment and
// program folder.
TDiscoveryPlaces TDiscoveryPlaces::ForProgram(const QString &settingsFile, const QString &programDir,
                                              const QProcessEnvironment &environment)
{
    TDiscoveryPlaces p;
    p.SettingsFile = settingsFile;
    p.ProgramDir = QDir::cleanPath(programDir);
    p.Environment = environment;
    // Home comes first because DataHome, the config home and DesktopDir fall back to folders under
    // it; without an absolute HOME those fallbacks stay empty.
    p.Home = absoluteOrEmpty(environment.value(u"HOME"_s));
    const QString home = p.Home;
    const auto underHome = [&home](const QString &relative) {
        return home.isEmpty() ? QString() : joined(home, relative);
    };
    // The XDG variables count only when absolute; otherwise their defaults apply.
    p.DataHome = absoluteOrEmpty(environment.value(u"XDG_DATA_HOME"_s));
    if (p.DataHome.isEmpty())
        p.DataHome = underHome(u".local/share"_s);
    QString configHome = absoluteOrEmpty(environment.value(u"XDG_CONFIG_HOME"_s));
    if (configHome.isEmpty())
        configHome = underHome(u".config"_s);
    p.DesktopDir = desktopDirFromUserDirs(configHome, home);
    if (p.DesktopDir.isEmpty())
        p.DesktopDir = underHome(u"Desktop"_s);

    // The user's data home comes first, then XDG_DATA_DIRS in order, with relative entries and
    // duplicates dropped. Since TPick keeps the first of equal scores, an entry in the user's
    // folder beats a system one.
    if (!p.DataHome.isEmpty())
        p.ApplicationDirs << joined(p.DataHome, u"applications"_s);
    QString dataDirs = environment.value(u"XDG_DATA_DIRS"_s);
    // The default applies only when the variable is empty or unset.
    if (dataDirs.isEmpty())
        dataDirs = u"/usr/local/share:/usr/share"_s;
    for (const QString &dir : dataDirs.split(u':', Qt::SkipEmptyParts)) {
        const QString applications = QDir::isAbsolutePath(dir) ? joined(dir, u"applications"_s) : QString();
        if (!applications.isEmpty() && !p.ApplicationDirs.contains(applications))
            p.ApplicationDirs << applications;
    }

    // An empty entry means the current folder, like any relative one: never searched.
    for (const QString &dir : environment.value(u"PATH"_s).split(u':')) {
        // For example, PATH "/usr/bin::bin" gives PathDirs [/usr/bin] and IgnoredPathDirs ["",
        // "bin"].
        if (!QDir::isAbsolutePath(dir) || dir.isEmpty()) {
            p.IgnoredPathDirs << dir;
            continue;
        }
        const QString clean = QDir::cleanPath(dir);
        // Cleaning first makes /usr/bin/ and /usr/bin one entry, so each folder is searched once.
        if (!p.PathDirs.contains(clean))
            p.PathDirs << clean;
    }
    return p;
}

TDiscoveryPlaces TDiscoveryPlaces::ForThisProgram(const QString &settingsFile)
{
    // Only here are the process's own folder and environment read.
    return ForProgram(settingsFile, QCoreApplication::applicationDirPath(),
                      QProcessEnvironment::systemEnvironment());
}

QString DiscoverySourceName(TDiscoverySource source)
{
    switch (source) {
    case TDiscoverySource::None: return {};
    case TDiscoverySource::IniFile: return u"ini"_s;
    case TDiscoverySource::Environment: return u"environment"_s;
    case TDiscoverySource::CompanionsFolder: return u"companions-folder"_s;
    case TDiscoverySource::ProgramFolder: return u"program-folder"_s;
    case TDiscoverySource::InstallFolder: return u"install-folder"_s;
    case TDiscoverySource::SearchPath: return u"path"_s;
    case TDiscoverySource::DesktopEntry: return u"desktop-entry"_s;
    case TDiscoverySource::CatalogPlace: return u"catalogue-place"_s;
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

TCompanionPaths TDiscoveryResult::Paths() const
{
    TCompanionPaths paths;
    // Copies only the paths, so Score, Source and Ignored are dropped; both arrays have four
    // elements indexed by TCompanion.
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i] = Companions[i].Path;
    return paths;
}

QString CleanPath(const QString &path, const QProcessEnvironment &environment)
{
    const QString trimmed = path.trimmed();
    // %NAME% as the Windows shell writes it; unknown names stay as written.
    QString expanded;
    // Scans for %..% pairs from left to right. "%HOME%/x" with HOME=/h gives "/h/x". "50%a%HOME%"
    // keeps "%a" and restarts at the second sign, so the result is "50%a/h".
    qsizetype i = 0;
    while (i < trimmed.size()) {
        const qsizetype open = trimmed.indexOf(u'%', i);
        if (open < 0) {
            expanded += trimmed.mid(i);
            break;
        }
        expanded += trimmed.mid(i, open - i);
        const qsizetype close = trimmed.indexOf(u'%', open + 1);
        // A lone % with no partner is copied together with the rest of the text.
        if (close < 0) {
            expanded += trimmed.mid(open);
            break;
        }
        const QString name = trimmed.mid(open + 1, close - open - 1);
        // An empty name, as in "%%", stays as written, so "%%" comes out unchanged.
        if (!name.isEmpty() && environment.contains(name)) {
            expanded += environment.value(name);
            i = close + 1;
        } else {
            expanded += u'%' + name;
            i = close; // the closing sign may open the next reference
        }
    }
    // An oversized expansion falls back to the whole trimmed text, not just the part that grew.
    QString result = expanded.size() <= MaxExpandedPath ? expanded : trimmed;
    // Quotes are removed after expansion, only one pair and only when both ends carry one.
    if (result.size() >= 2 && result.startsWith(u'"') && result.endsWith(u'"'))
        result = result.mid(1, result.size() - 2);
    return result;
}

bool IsExecutableFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // access with X_OK asks the system whether the real user may execute the file; encodeName
    // gives the local file name encoding.
    return ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

QString DesktopEntryProgram(const QString &desktopFile)
{
    // Regular files only: reading a pipe would never end.
    const QFileInfo info(desktopFile);
    if (!info.isFile() || info.size() > MaxDesktopEntrySize)
        return {};
    std::optional<QString> exec;
    try {
        // A load error or a missing Exec key gives an empty result, which callers skip.
        exec = TIniFile::load(desktopFile).value(u"Desktop Entry"_s, u"Exec"_s);
    } catch (const EStressError &) {
        return {};
    }
    if (!exec)
        return {};
    // The value's own escapes first (\s \n \t \r \\); any other backslash belongs to the
    // quoting of the Exec key and stays for the next step.
    QString value;
    for (qsizetype i = 0; i < exec->size(); ++i) {
        const QChar c = exec->at(i);
        // A trailing lone backslash is kept as it is.
        if (c != u'\\' || i + 1 >= exec->size()) {
            value += c;
            continue;
        }
        const QChar next = exec->at(++i);
        if (next == u's')
            value += u' ';
        else if (next == u'n')
            value += u'\n';
        else if (next == u't')
            value += u'\t';
        else if (next == u'r')
            value += u'\r';
        else if (next == u'\\')
            value += u'\\';
        else
            value += QString(c) + next;
    }
    value = value.trimmed();
    QString program;
    // A quoted first token may hold spaces, and a backslash inside passes the next character
    // through. For example, Exec="/opt/My App/run" %f gives /opt/My App/run.
    if (value.startsWith(u'"')) {
        qsizetype i = 1;
        for (; i < value.size() && value.at(i) != u'"'; ++i) {
            if (value.at(i) == u'\\' && i + 1 < value.size())
                ++i;
            program += value.at(i);
        }
        if (i >= value.size())
            return {}; // no closing quote
    } else {
        // An unquoted token runs up to the first whitespace, so "trenova %f" gives trenova.
        for (const QChar c : value) {
            if (c.isSpace())
                break;
            program += c;
        }
    }
    // %% becomes a literal percent; other field codes joined to the token stay as they are.
    program.replace(u"%%"_s, u"%"_s);
    return program;
}

TFoundProgram FindCompanion(TCompanion kind, const TDiscoveryPlaces &places, const TStopRequested &stop)
{
    // found is shared by every rule, so Ignored notes from the configured rules survive into
    // whatever later rule finds a program.
    TFoundProgram found;
    if (findConfigured(CompanionKey(kind), places, found))
        return found;
    // Only Gost has fixed places: the companions folder, then the program folder, both taking no
    // score.
    if (kind == cpGost && !places.ProgramDir.isEmpty()) {
        const QString exe = s(TKnownNames::GostExecutable);
        if (findFixed({joined(joined(places.ProgramDir, s(TKnownNames::GostCompanionFolder)), exe)},
                      TDiscoverySource::CompanionsFolder, found)
            || findFixed({joined(places.ProgramDir, exe)}, TDiscoverySource::ProgramFolder, found))
            return found;
    }

    const QStringList names = KnownExecutableNames(kind);
    TPick pick(found);
    // Data home, then /opt, then /usr/local/lib. All score 400, so the first executable found in
    // this order stays.
    for (const QString &base : {places.DataHome, places.OptDir, places.UsrLocalLibDir}) {
        for (const QString &dir : makerFolders(base)) {
            if (stopped(stop))
                return found;
            for (const QString &path : filesNamed(dir, names))
                pick.offer(path, InstallFolderScore, TDiscoverySource::InstallFolder, dir);
        }
    }
    // Each tier scores below the one before, so a hit ends the search early.
    if (pick.score() < SearchPathScore) {
        for (const QString &dir : places.PathDirs) {
            if (stopped(stop))
                return found;
            for (const QString &path : filesNamed(dir, names))
                pick.offer(path, SearchPathScore, TDiscoverySource::SearchPath, dir);
        }
    }
    // The stop check also covers a skipped PATH tier; a stop inside that tier has already returned
    // found as it stood.
    if (pick.score() < DesktopEntryScore && !stopped(stop)) {
        if (!places.DesktopDir.isEmpty())
            scanDesktopFolder(places.DesktopDir, 0, names, places, stop, pick);
        for (const QString &dir : places.ApplicationDirs)
            scanDesktopFolder(dir, DesktopEntryDepth, names, places, stop, pick);
    }
    return found;
}

TFoundProgram FindStandards(const TDiscoveryPlaces &places, const TStopRequested &stop)
{
    TFoundProgram found;
    // Stop is checked between rules, and the partly filled found is returned as it is.
    if (findConfigured(s(TKnownNames::StandardsKey), places, found) || stopped(stop))
        return found;
    QStringList beside;
    if (!places.ProgramDir.isEmpty())
        for (const char16_t *name : TKnownNames::StandardsBeside)
            beside << joined(places.ProgramDir, s(name));
    // Standards is tried before Standards.exe in the program folder.
    if (findFixed(beside, TDiscoverySource::ProgramFolder, found) || stopped(stop))
        return found;
    QStringList fixed;
    if (!places.DataHome.isEmpty())
        fixed << joined(places.DataHome, s(TKnownNames::StandardsInDataHome));
    if (!places.Home.isEmpty())
        for (const char16_t *relative : TKnownNames::StandardsInHome)
            fixed << joined(places.Home, s(relative));
    for (const QString &dir : makerFolders(places.OptDir))
        fixed << joined(dir, s(TKnownNames::StandardsInMakerFolder));
    // The order is the data home, the two home places, then /opt/Quillon and /opt/quillon. The
    // first executable wins, all with Source CatalogPlace. UsrLocalLibDir is not searched for the
    // catalogue.
    findFixed(fixed, TDiscoverySource::CatalogPlace, found);
    return found;
}

TDiscoveryResult RunDiscovery(const TDiscoveryPlaces &places, const TStopRequested &stop)
{
    TDiscoveryResult result;
    // This order fixes which slot of Companions each result lands in.
    for (const TCompanion kind : {cpGost, cpPalletizer, cpTechcard, cpCalculator}) {
        if (stopped(stop))
            return result;
        // No error of the search reaches anybody: a failing kind stays not found.
        try {
            result.Companions[kind] = FindCompanion(kind, places, stop);
        } catch (...) {
            result.Companions[kind] = {};
        }
    }
    if (stopped(stop))
        return result;
    try {
        result.Standards = FindStandards(places, stop);
    } catch (...) {
        result.Standards = {};
    }
    return result;
}

TDiscoveryThread::TDiscoveryThread(const QString &settingsFile, QObject *parent)
    : TDiscoveryThread(TDiscoveryPlaces::ForThisProgram(settingsFile), parent)
{
}

// Places are copied in, so the caller's struct may change while the thread runs.
TDiscoveryThread::TDiscoveryThread(TDiscoveryPlaces places, QObject *parent)
    : QThread(parent), FPlaces(std::move(places))
{
}

TDiscoveryThread::~TDiscoveryThread()
{
    // Interruption is asked for before wait, so a long scan notices the flag through run's stop
    // callback and the destructor does not wait for the whole search.
    requestInterruption();
    wait();
}

void TDiscoveryThread::run()
{
    // The whole result is built locally and moved into FResult at the end.
    TDiscoveryResult result = RunDiscovery(FPlaces, [this] { return isInterruptionRequested(); });
    FResult = std::move(result);
}
