/*
 * Hands a companion its request. LaunchCompanion builds the JSON for a kind from the stress engine
 * and checks the executable before anything is written. It then writes the document under a fresh
 * name in the user's integrations folder and starts the companion detached with that file as its
 * only argument. Failures surface as EDataError or EStressError. StartDetachedProgram turns a
 * failed start into a numeric code, mapping QProcess's message back to an errno value where one
 * matches.
 */
#include "StressIntegrations.h"

#include "StressErrors.h"
#include "StressJsonInput.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUuid>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString ProgramGone = u"Программа больше не найдена. Кнопка будет скрыта."_s;

// QProcess reports a failed start as "<call>: <strerror text>"; the number behind the text
// is what a user can look up.
int errorNumberOf(const QString &message)
{
    // Tries every errno from 1 to 255 against the message's tail. A message ending in the strerror
    // text of one number yields that number; otherwise the result is 0.
    for (int e = 1; e < 256; ++e) {
        const QString text = QString::fromLocal8Bit(std::strerror(e));
        if (!text.isEmpty() && message.endsWith(u": "_s + text))
            return e;
    }
    return 0;
}

} // namespace

QString CompanionFilePrefix(TCompanion kind)
{
    return CompanionKey(kind);
}

QString IntegrationsDir(const QString &userDir)
{
    return QDir(userDir).filePath(u"integrations"_s);
}

QString EnsureIntegrationsDir(const QString &userDir)
{
    const QString dir = IntegrationsDir(userDir);
    if (!QDir().mkpath(dir))
        throw EDataError(u"Не удалось создать папку: "_s + QDir::toNativeSeparators(dir));
    return dir;
}

QString NewGuidText()
{
    // A random UUID in braces and upper case makes each request file name distinct.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString CompanionRequestFileName(const QString &userDir, TCompanion kind)
{
    return QDir(IntegrationsDir(userDir)).filePath(CompanionFilePrefix(kind) + u'-' + NewGuidText() + u".json"_s);
}

void WriteUtf8File(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written file at path.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw EDataError(u"Не удалось записать файл %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
}

TDetachedStart StartDetachedProgram(const QString &executable, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    // The companion runs in its own folder, with all three standard streams on the null device.
    process.setWorkingDirectory(QFileInfo(executable).absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    TDetachedStart start;
    qint64 pid = 0;
    start.Started = process.startDetached(&pid);
    // Zero stands for an unknown process id.
    start.ProcessId = start.Started && pid > 0 ? pid : 0;
    if (!start.Started) {
        const QString message = process.errorString();
        start.ErrorCode = errorNumberOf(message);
        start.ErrorText = message;
        // With a matched errno the text is the local strerror message alone; otherwise the code is
        // QProcess's error enum value and the text QProcess's own.
        if (start.ErrorCode != 0)
            start.ErrorText = QString::fromLocal8Bit(std::strerror(start.ErrorCode));
        else
            start.ErrorCode = int(process.error());
    }
    return start;
}

qint64 StartCompanion(const QString &executable, const QString &documentPath)
{
    // Checked again right before starting, since the file may have gone since discovery.
    if (!IsExecutableFile(executable))
        throw EStressError(ProgramGone);
    const TDetachedStart start = StartDetachedProgram(executable, {documentPath});
    if (!start.Started)
        throw EStressError(u"Не удалось запустить программу (код %1): %2"_s.arg(start.ErrorCode).arg(executable));
    return start.ProcessId;
}

void WriteCompanionRequest(TCompanion kind, TStressEngine &engine, const QString &path)
{
    WriteUtf8File(path, BuildCompanionJson(kind, engine));
}

TCompanionLaunch LaunchCompanion(TCompanion kind, TStressEngine &engine, const QString &executable,
                                 const QString &userDir)
{
    // Built before any check or write, so if building throws, nothing is on disk yet.
    const QByteArray document = BuildCompanionJson(kind, engine);
    // A vanished program leaves no request file behind.
    if (!IsExecutableFile(executable))
        throw EStressError(ProgramGone);
    EnsureIntegrationsDir(userDir);
    TCompanionLaunch launch;
    launch.RequestFile = CompanionRequestFileName(userDir, kind);
    WriteUtf8File(launch.RequestFile, document);
    // When the start fails, the request file just written stays in the integrations folder.
    launch.ProcessId = StartCompanion(executable, launch.RequestFile);
    return launch;
}
