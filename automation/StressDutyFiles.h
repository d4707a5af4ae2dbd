#pragma once

// The files of the watch-folder duty: how a request is opened and claimed, the names of a
// claimed request and of its answer, and the parts an answer is written into. TDutyWatcher
// is their only user.
//
// A request is answered exactly once. Its answer (the report and the archive copy) is first
// written complete and synced under hidden part names; then the claimed request is renamed
// to its answered name, which records the answer; only then do the parts get their final
// names and the request goes. A process that ends on the way leaves either an unanswered
// claim (it goes back under the request name and is answered anew; its parts are stale) or
// an answered one (a restart gives the parts their names and deletes the request).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct stat;

namespace DutyFiles {

// "<system text>: <path>", the form of every file-system failure of duty.
QString FileError(int error, const QString &path);

// Owns a descriptor.
class TFileHandle
{
public:
    TFileHandle() = default;
    ~TFileHandle() { reset(); }
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;
    void reset(int fd = -1);
    int fd() const { return FFd; }

private:
    int FFd = -1;
};

bool SameFile(const struct stat &a, const struct stat &b);

// Opens a file read-only, never through a link and never waiting on a FIFO, and takes its
// claim lock (flock); -1 with errno when either fails (ELOOP: a link; EWOULDBLOCK: another
// watcher holds the lock).
int OpenAndLock(const QString &path);

// Whether another process still holds the file open for writing. A read lease is refused
// exactly then; where no lease can be taken (another user's file, a network file system) a
// file changed in the last 2 s counts as being written. A lease taken stays until
// ReleaseLease: a writer that opens the file meanwhile waits for it. The lease-break signal
// is SIGURG, ignored by default, so that such an open never ends this process.
bool BeingWritten(int fd, const struct stat &st);
void ReleaseLease(int fd);

// Reads the file from its start; more than `limit` bytes raise EDataError("JSON больше 1 МБ.").
// A read error names `path`.
QByteArray ReadRequestBytes(int fd, const QString &path, qint64 limit);

// The names of one claimed request. F is the request file name, S the name without its
// extension and K the claim's "<stamp>-<GUID>".
struct TDutyNames
{
    QString Processing;  // watched folder + F + ".processing-" + K
    QString Answered;    // Processing + ".answered": the claim once its answer is recorded
    QString Report;      // report folder + S-K.pdf
    QString ReportPart;  // report folder + "." + S-K.pdf.part
    QString Archive;     // archive folder + S-K.json
    QString ArchivePart; // archive folder + "." + S-K.json.part
};
TDutyNames DutyNames(const QString &watched, const QString &fileName, const QString &reportDir,
                     const QString &archiveDir, const QString &key);

// The processing names of request `fileName` in the folder listing `names`: the key K of
// each, and whether the name is the answered one. Other names are left out.
struct TClaimName
{
    QString Name;
    QString Key;
    bool Answered = false;
};
QList<TClaimName> ClaimNames(const QStringList &names, const QString &fileName);

// One part of an answer: the complete file under its hidden name, synced, and locked for as
// long as this object lives, so that no other watcher takes it for a leftover.
class TAnswerPart
{
public:
    // Writes the bytes as `part`; a failure raises EDataError naming `finalName`, the file
    // the user waits for, and leaves no part behind.
    void write(const QString &part, const QString &finalName, const QByteArray &bytes);
    // Gives the part its final name, never replacing anything there.
    void publish();
    // Removes a part that was written but will not be published.
    void discard();
    bool written() const { return FHandle.fd() >= 0; }

private:
    QString FPart;
    QString FFinal;
    TFileHandle FHandle;
};

// Gives a part left by an ended process its final name unless the final name exists already
// (a part that is only a second name of that file then goes); true when the final file is
// there afterwards. A failure raises EDataError naming it.
bool PublishLeftPart(const QString &part, const QString &finalName);

// Removes the parts of answers to request `fileName` in `folder` that no process writes any
// longer (also the temporary files older versions wrote beside them), except those whose
// key `keep` wants (the answer is recorded, a restart publishes it).
void RemoveStaleParts(const QString &folder, const QString &fileName, const std::function<bool(const QString &key)> &keep);

} // namespace DutyFiles
