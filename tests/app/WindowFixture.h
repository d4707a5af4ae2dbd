#pragma once

// The main window in a program folder of its own, with its message boxes, opened documents
// and clock replaced, for the window tests of reports, companions and languages.

#include "StressMain.h"

#include "StressResultView.h"
#include "StressTestEngine.h" // readable QString values in failures

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    void TearDown() override { FWindow.reset(); }

    QString ProgramDir() const { return FDir.filePath(QStringLiteral("bin")); }
    QString UserDir() const { return QDir(ProgramDir()).filePath(QStringLiteral("userdata")); }
    QString Path(const QString &relative) const { return FDir.filePath(relative); }

    TFStackingStrength &Open()
    {
        QDir().mkpath(UserDir()); // a portable copy: the user folder beside the program
        TCorvaneOptions options;
        options.Paths = ProgramPathsFor(ProgramDir(), FDir.filePath(QStringLiteral("appdata")));
        options.ShowMessage = [this](QMessageBox::Icon, const QString &text) { Messages << text; };
        options.OpenDocument = [this](const QUrl &url) {
            Opened << url.toLocalFile();
            return OpenSucceeds;
        };
        options.Clock = [this] { return Clock; };
        FWindow = std::make_unique<TFStackingStrength>(options);
        FWindow->show();
        return *FWindow;
    }

    template <typename T> T *Find(const QString &name) { return FWindow->findChild<T *>(name); }
    QLineEdit *Edit(const QString &name) { return Find<QLineEdit>(name); }
    QPushButton *Button(const QString &name) { return Find<QPushButton>(name); }
    void SetText(const QString &name, const QString &text)
    {
        QLineEdit *box = Edit(name);
        box->selectAll();
        box->insert(text);
    }

    // A text file; `executable` makes it a program the user may run.
    QString WriteFile(const QString &path, const QByteArray &text, bool executable = false)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
        f.close();
        if (executable)
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // corvane-cli of this build: exit code and standard output.
    std::pair<int, QByteArray> RunCli(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli"), arguments);
        EXPECT_TRUE(p.waitForFinished(120000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
    }

    QTemporaryDir FDir;
    std::unique_ptr<TFStackingStrength> FWindow;
    QStringList Messages;
    QStringList Opened;
    bool OpenSucceeds = true;
    QDateTime Clock = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 89));
};
