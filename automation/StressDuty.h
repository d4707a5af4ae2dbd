#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>

class TIniFile;

// Settings of the watch-folder duty. The initial values are the defaults used when the
// settings file has no [Duty] section.
struct TDutySettings
{
    bool Enabled = true;     // the folder is watched
    bool MoveSource = true;  // a processed request is copied into the archive folder
    QString InputDir = QStringLiteral("userdata/duty/in");
    QString FileName = QStringLiteral("input.json");
    QString ReportDir = QStringLiteral("userdata/duty/reports");
    QString ArchiveDir = QStringLiteral("userdata/duty/archive");
    qint32 Seconds = 5;      // polling interval, 1 to 3600
};

// A folder setting made absolute: blank means the base folder, a rooted path stays, any other
// path is taken against the base folder. Always ends with "/". A NUL character raises
// EInvalidArgument.
QString ResolveDutyFolder(const QString &value, const QString &baseDir);

// Raises EInvalidArgument with the message of the first rule the settings break.
void ValidateDutySettings(const TDutySettings &settings, const QString &baseDir);

// The [Duty] section of the settings file: Enabled, MoveSource (1/0, true/false, yes/no or
// on/off, any letter case), InputDir, FileName, ReportDir, ArchiveDir, Seconds. A missing key,
// or an interval that is no integer, keeps the default; a flag of any other word raises
// EInvalidArgument naming it.
TDutySettings ReadDutySettings(const TIniFile &ini);
void StoreDutySettings(const TDutySettings &settings, TIniFile &ini);

// Creates the folders that still have their default setting (the first duty start finds
// none of them); other folders are the user's to create. Failures are left to validation
// and to the poll, which report them.
void CreateDefaultDutyFolders(const TDutySettings &settings, const QString &baseDir);

// The time stamp of duty file names: local time "yyyyMMdd-HHmmss-zzz".
QString DutyStamp(const QDateTime &localTime);
// A GUID in braces, upper case.
QString DutyGuidText(const QUuid &guid);

// What one poll did with a request it found.
struct TDutyOutcome
{
    QString Request;    // path of the request file
    QString Report;     // the PDF written, "" when none
    QString Archive;    // the archived copy, "" when none
    QString Error;      // "" on success, else the message given to OnError
};

using TDutyCalculate = std::function<QString(const QString &request)>;
using TDutyError = std::function<void(const QString &messageText)>;
using TDutyProcessed = std::function<void(const TDutyOutcome &outcome)>;
using TDutyReportBytes = std::function<QByteArray(const QStringList &lines)>;

// Watches one folder for a request file of a fixed name, calculates each request through
// Calculate, writes the report as a PDF file and archives or deletes the request. Lives on
// the thread of its owner; every poll runs there from Timer.
//
// A request is never lost or overwritten: it is claimed by a rename that never replaces,
// locked (flock) from before the claim until it is gone, and every file the poll writes
// reaches its final name complete, synced, and again without replacing anything. It is
// answered exactly once: its answer is recorded (StressDutyFiles) before the report gets its
// name, and a request recorded as answered is finished by a later poll, never calculated
// again. Only a regular file is a request: a link or a FIFO at the request name is refused
// and left where it is. Files the poll writes get the user's umask.
class TDutyWatcher : public QObject
{
    Q_OBJECT

public:
    // Timer off, BaseDir the program's folder.
    explicit TDutyWatcher(QObject *owner = nullptr);
    ~TDutyWatcher() override;

    // Validates and stores the settings, sets the interval and switches the timer on exactly
    // when they are enabled. On failure nothing changes and EInvalidArgument propagates.
    // Starting puts requests left under their processing name by an ended process back,
    // removes the parts of answers such a process never finished, and lets the next poll
    // finish the requests it had answered.
    void Apply(const TDutySettings &settings);

    // One polling step; never raises and never shows anything itself.
    void Poll();

    // Puts requests left under a processing name by a process that ended back under the
    // request name, unless their answer was recorded. One whose request name is taken stays
    // and is reported once.
    void RecoverInterrupted();
    // Removes the parts of answers in the report and archive folders that no process writes
    // any longer and that no recorded answer needs.
    void RemoveLeftovers();

    QTimer Timer;
    bool Busy = false;      // a poll is handling a file
    bool Suspended = false; // set by the owner while it calculates by itself
    TDutySettings Settings; // changed through Apply; a failed poll clears Enabled
    QString BaseDir;        // with trailing "/"
    // Asked at each tick before anything else; false skips the tick (the owner shows a modal
    // dialog, inside which no calculation may run). Not set: every tick polls.
    std::function<bool()> MayPoll;

    // Takes the request's JSON text, returns the report text (lines joined with line
    // breaks). Its failures suspend duty with their message.
    TDutyCalculate Calculate;
    // The PDF of the report lines of the request just calculated; not set: ReportPdfBytes (page
    // pictures). The owner gives the report form it has chosen, with its drawings.
    TDutyReportBytes ReportBytes;
    // Told "Дежурство приостановлено: " and the reason when a failure stops duty. Delivered
    // through the owner's event loop after the poll has returned, so it may show a modal box.
    TDutyError OnError;
    // Told of a request kept under its processing name while duty goes on; delivered like
    // OnError, and to OnError when this is not set.
    TDutyError OnNotice;
    // Told at the end of every poll that handled a request, success or failure, before it
    // returns; also of each request an ended process had answered that the poll finished.
    TDutyProcessed OnProcessed;

    // Time stamp and GUID of the file names; tests replace them.
    std::function<QDateTime()> Clock;
    std::function<QUuid()> NewGuid;

private:
    void deliver(const TDutyError &handler, const QString &message);
    // Stops duty and tells OnError (after the poll) why.
    void suspend(TDutyOutcome &outcome, const QString &message);
    void told(const TDutyOutcome &outcome);
    QString watchedFolder() const;
    QStringList watchedNames() const;
    // Publishes the answers of requests an ended process recorded as answered, archives and
    // deletes them; false when a failure suspended duty.
    bool finishAnswered();

    QSet<QString> FReportedKept; // processing files already reported as kept
    bool FRecoveryDue = false;   // the next poll looks for answered requests first
};

// Keeps polls out while the owner calculates by itself; the previous state comes back
// when it ends, however the calculation ends.
class TDutySuspension
{
public:
    explicit TDutySuspension(TDutyWatcher *watcher);
    ~TDutySuspension();
    TDutySuspension(const TDutySuspension &) = delete;
    TDutySuspension &operator=(const TDutySuspension &) = delete;

private:
    TDutyWatcher *FWatcher;
    bool FWasSuspended = false;
};
