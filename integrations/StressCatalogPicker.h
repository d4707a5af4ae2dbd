#pragma once

// Taking a box from the GOST catalogue program: start it with a result file, notice when it
// has ended, hand the file to the caller, delete it.

#include <QObject>
#include <QString>

#include <functional>

class TCatalogPicker : public QObject
{
    Q_OBJECT
public:
    explicit TCatalogPicker(QObject *parent = nullptr);
    // Releases a running catalogue without ending it: it belongs to the user now.
    ~TCatalogPicker() override;

    // A catalogue run is held (the catalogue button is disabled meanwhile).
    bool IsRunning() const { return FProcessId != 0; }
    QString ResultFile() const { return FResultFile; }
    qint64 ProcessId() const { return FProcessId; }

    // Starts the catalogue with the one argument "--select-box-json=<result file>", the result
    // file being "<userDir>/integrations/selected-box-{GUID}.json". Returns false and does
    // nothing while a run is held. Fails (EStressError) with "Справочник ГОСТов не найден.
    // Обновите список программ." when `standardsExe` is no executable, the system's message
    // when it does not start, and "Справочник не вернул дескриптор процесса." without a
    // process id.
    bool Start(const QString &standardsExe, const QString &userDir);

    // Called from the caller's 150 ms timer; never waits. Returns false while the catalogue
    // runs or when no run is held. Once the catalogue has ended it returns true (exactly once
    // per run): the run is released, `apply` has been called with the result file when the
    // catalogue wrote one, and the file has been deleted, also when `apply` threw (the
    // exception then propagates after the deletion).
    bool Poll(const std::function<void(const QString &resultFile)> &apply);

private:
    bool HasEnded() const;
    void Release();

    qint64 FProcessId = 0;
    int FPidFd = -1; // watches the catalogue's end without being its parent
    QString FResultFile;
};
