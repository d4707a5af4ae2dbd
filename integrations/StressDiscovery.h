#pragma once

// Finding the companion programs and the GOST catalogue on this computer, in the background.

#include "StressJsonInput.h" // TCompanion

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <functional>

// Full executable path of each companion, indexed by TCompanion; empty when none was found.
using TCompanionPaths = std::array<QString, 4>;

// "Gost", "Palletizer", "Techcard", "Calculator": the companion's name in integrations.ini,
// in its environment variable (QUILLON_ + key in upper case) and in its request file names.
QString CompanionKey(TCompanion kind);
// The executable file names the search accepts for a kind (compared without regard to case).
QStringList KnownExecutableNames(TCompanion kind);

// Every place the search looks at, taken from the environment once, so that the search
// itself reads nothing of the process it runs in.
struct TDiscoveryPlaces
{
    QString SettingsFile;             // integrations.ini (read only)
    QString ProgramDir;               // folder of the running program
    QProcessEnvironment Environment;  // QUILLON_* variables and %NAME% expansion
    QString Home;                     // empty when HOME is not an absolute path
    QString DataHome;                 // $XDG_DATA_HOME, else ~/.local/share
    QString OptDir = QStringLiteral("/opt");
    QString UsrLocalLibDir = QStringLiteral("/usr/local/lib");
    QString DesktopDir;               // the user's desktop folder (user-dirs.dirs, else ~/Desktop)
    QStringList ApplicationDirs;      // DataHome/applications, then each of XDG_DATA_DIRS
    QStringList PathDirs;             // the absolute entries of PATH, in order
    QStringList IgnoredPathDirs;      // relative entries of PATH: never searched

    static TDiscoveryPlaces ForProgram(const QString &settingsFile, const QString &programDir,
                                       const QProcessEnvironment &environment);
    // The running program: the system environment and the program's own folder.
    static TDiscoveryPlaces ForThisProgram(const QString &settingsFile);
};

// Where a program was found.
enum class TDiscoverySource {
    None,
    IniFile,          // integrations.ini, section [Programs]
    Environment,      // QUILLON_<KEY> or QUILLON_STANDARDS
    CompanionsFolder, // companions/gost9142 of the program folder
    ProgramFolder,    // beside the running program
    InstallFolder,    // the maker's install folder (score 400)
    SearchPath,       // an absolute PATH entry (score 300)
    DesktopEntry,     // a .desktop file's Exec (score 200)
    CatalogPlace,     // a fixed install place of the GOST catalogue
};
// Short stable name of a source: "ini", "environment", "companions-folder", ...
QString DiscoverySourceName(TDiscoverySource source);

struct TFoundProgram
{
    QString Path;                                   // empty: not found
    TDiscoverySource Source = TDiscoverySource::None;
    int Score = 0;                                  // scored search only: 400, 300 or 200
    QString From;                                   // the file, variable or folder it came from
    QStringList Ignored;                            // configured values that were refused, and why
};

struct TDiscoveryResult
{
    std::array<TFoundProgram, 4> Companions; // indexed by TCompanion
    TFoundProgram Standards;

    TCompanionPaths Paths() const;
};

// Asked between the steps of a search; true ends the search early.
using TStopRequested = std::function<bool()>;

// Trim, expand %NAME% from the environment (left as written when the result would exceed
// 32767 characters or a name is unknown), then drop one pair of enclosing double quotes.
QString CleanPath(const QString &path, const QProcessEnvironment &environment);
// A regular file (links followed) that this user may execute.
bool IsExecutableFile(const QString &path);
// The program of a .desktop file: the first token of Exec in [Desktop Entry], unquoted as the
// desktop entry format says; empty when the file has none or cannot be read. Never run.
QString DesktopEntryProgram(const QString &desktopFile);

// The first rule that yields an executable wins: integrations.ini, QUILLON_<KEY>, for cpGost
// companions/gost9142/trenova and trenova beside the program, then the scored search
// (install folders 400, PATH 300, .desktop files 200; only a strictly higher score replaces
// the best). No error escapes: a failing source is skipped.
TFoundProgram FindCompanion(TCompanion kind, const TDiscoveryPlaces &places,
                            const TStopRequested &stop = {});
// integrations.ini "Standards", QUILLON_STANDARDS, Standards (or Standards.exe) beside the
// program, the places Trenova searches, then /opt/<maker folder>/Standards.
TFoundProgram FindStandards(const TDiscoveryPlaces &places, const TStopRequested &stop = {});
// Every companion in TCompanion order, then the catalogue unless stopped.
TDiscoveryResult RunDiscovery(const TDiscoveryPlaces &places, const TStopRequested &stop = {});

// The search in a thread of its own. It works on its own copy of the places and fills only
// its own result; the owner starts it, polls isFinished() and reads the result afterwards.
// Destroying it asks it to stop and waits for it.
class TDiscoveryThread : public QThread
{
    Q_OBJECT
public:
    // The running program with this integrations.ini.
    explicit TDiscoveryThread(const QString &settingsFile, QObject *parent = nullptr);
    explicit TDiscoveryThread(TDiscoveryPlaces places, QObject *parent = nullptr);
    ~TDiscoveryThread() override;

    // Read only after isFinished().
    TCompanionPaths Paths() const { return FResult.Paths(); }
    QString Standards() const { return FResult.Standards.Path; }
    const TDiscoveryResult &Result() const { return FResult; }

protected:
    void run() override;

private:
    const TDiscoveryPlaces FPlaces;
    TDiscoveryResult FResult;
};
