#pragma once

// The main window in a program folder of its own, shown offscreen, with its message boxes
// collected instead of shown.

#include "StressMain.h"
#include "StressResultList.h"
#include "StressResultView.h"
#include "StressTestEngine.h" // readable QString values in failures

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    void TearDown() override { FWindow.reset(); }

    QString ProgramDir() const { return FDir.filePath(QStringLiteral("bin")); }
    QString UserDir() const { return QDir(ProgramDir()).filePath(QStringLiteral("userdata")); }
    QString SettingsFile() const { return QDir(UserDir()).filePath(QStringLiteral("settings.ini")); }

    TFStackingStrength &Open()
    {
        QDir().mkpath(ProgramDir());
        TCorvaneOptions options;
        options.Paths = ProgramPathsFor(ProgramDir(), FDir.filePath(QStringLiteral("appdata")));
        options.ShowMessage = [this](QMessageBox::Icon, const QString &text) { Messages << text; };
        FWindow = std::make_unique<TFStackingStrength>(options);
        FWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        return *FWindow;
    }

    template <typename T> T *Find(const QString &name) { return FWindow->findChild<T *>(name); }
    QLineEdit *Edit(const QString &name) { return Find<QLineEdit>(name); }
    // Text as the user leaves it in a box (the change handlers run).
    void Type(const QString &name, const QString &text)
    {
        QLineEdit *box = Edit(name);
        box->selectAll();
        box->insert(text);
    }
    QList<TResultListRow> Rows() { return FWindow->ResultList->Rows(); }

    QTemporaryDir FDir;
    std::unique_ptr<TFStackingStrength> FWindow;
    QStringList Messages;
};
