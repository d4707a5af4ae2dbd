// The window's companion programs, as real processes: the search fills the integration bar,
// a button starts its program with the current box, and the GOST catalogue hands a box back.

#include "WindowFixture.h"

#include "Gost2014Formula.h"
#include "StressFooter.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QThread>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

class WindowCompanions : public WindowFixture
{
protected:
    // integrations.ini of the window's user folder, read by the search at creation.
    void Configure(const QByteArray &programs)
    {
        WriteFile(QDir(UserDir()).filePath(u"integrations.ini"_s), "[Programs]\n" + programs);
    }
    bool Shown(const QString &button, bool shown = true)
    {
        return QTest::qWaitFor([&] { return Button(button)->isVisibleTo(FWindow.get()) == shown; }, 60000);
    }
    QString Log() const { return Path(u"calls.log"_s); }
    // Waits (generously) for a file a started process writes.
    bool Appears(const QString &path)
    {
        return QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 60000);
    }
    QStringList RequestFiles(const QString &prefix)
    {
        const QDir dir(FWindow->Paths().IntegrationsDir());
        QStringList files;
        for (const QString &name : dir.entryList({prefix + u"-*.json"_s}, QDir::Files))
            files << dir.filePath(name);
        return files;
    }
};

TEST_F(WindowCompanions, AButtonStartsItsProgramWithTheCurrentBoxInItsFolder)
{
    // A stand-in that records its arguments and working folder.
    const QString companion = WriteFile(Path(u"tools/palletizer"_s),
                                        "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd)\" > '"
                                            + Log().toUtf8() + ".tmp'\nmv '" + Log().toUtf8() + ".tmp' '"
                                            + Log().toUtf8() + "'\n",
                                        true);
    Configure("Palletizer=" + companion.toUtf8() + "\n");
    TFStackingStrength &w = Open();
    ASSERT_TRUE(Shown(u"Button5"_s));
    EXPECT_EQ(Button(u"Button5"_s)->toolTip(), companion);
    EXPECT_FALSE(Button(u"Button5"_s)->icon().isNull());
    EXPECT_TRUE(w.IntegrationPanel->isVisibleTo(&w));
    // The footer is as high as its parts: the bar adds its own height.
    const auto footerHeight = [&w] {
        QTest::qWait(50); // the layouts settle from their posted requests
        w.centralWidget()->layout()->activate();
        return w.Footer->height();
    };
    const int withBar = footerHeight();
    const int bar = w.IntegrationPanel->height();
    EXPECT_GT(bar, 30);

    SetText(u"Edit1"_s, u"410"_s);
    Button(u"Button5"_s)->click();
    ASSERT_TRUE(Appears(Log())) << Messages.join(u'|').toStdString();
    const QStringList call = QString::fromUtf8(ReadFile(Log())).split(u'|');
    const QStringList requests = RequestFiles(u"Palletizer"_s);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(call, (QStringList{u"1"_s, requests.at(0), Path(u"tools"_s)}));
    EXPECT_TRUE(QFileInfo(requests.at(0)).fileName().contains(
        QRegularExpression(u"^Palletizer-\\{[0-9A-F-]{36}\\}\\.json$"_s)));
    const QJsonObject box = QJsonDocument::fromJson(ReadFile(requests.at(0))).object();
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(ReadFile(requests.at(0))).contains(u"410"_s));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();

    // A program that has gone: its message, and a new search hides its button.
    QFile::remove(companion);
    Button(u"Button5"_s)->click();
    EXPECT_EQ(Messages, QStringList{u"Программа больше не найдена. Кнопка будет скрыта."_s});
    EXPECT_TRUE(Shown(u"Button5"_s, false));
    EXPECT_FALSE(w.IntegrationPanel->isVisibleTo(&w));
    EXPECT_EQ(footerHeight(), withBar - bar);

    // "Обновить связанные программы" finds it again.
    WriteFile(companion, "#!/bin/sh\n", true);
    w.Menus.RefreshCompanions->trigger();
    EXPECT_TRUE(Shown(u"Button5"_s));
}

// The real Trenova as the Gost companion: the button starts it with the request in its own
// folder, and Trenova's calculation of that request is the force of the window's box.
TEST_F(WindowCompanions, TrenovaCalculatesTheBoxItWasGiven)
{
    const QString bin = QStringLiteral(TEST_BINARY_DIR "/bin");
    const QString trenova = bin + u"/trenova"_s;
    ASSERT_TRUE(QFileInfo(trenova).isExecutable());
    Configure("Gost=" + trenova.toUtf8() + "\n");
    Open();
    ASSERT_TRUE(Shown(u"Button7"_s));
    SetText(u"Edit6"_s, u"7.5"_s);
    Button(u"Button7"_s)->click();
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    const QStringList requests = RequestFiles(u"Gost"_s);
    ASSERT_EQ(requests.size(), 1);
    const QString request = requests.at(0);

    // Trenova's process: its argument is the request, its folder its own.
    const QByteArray cmdline = trenova.toUtf8() + '\0' + request.toUtf8() + '\0';
    qint64 pid = 0;
    (void)QTest::qWaitFor([&] {
        for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs))
            if (entry.toLongLong() > 0 && ReadFile(u"/proc/"_s + entry + u"/cmdline"_s) == cmdline)
                pid = entry.toLongLong();
        return pid != 0;
    }, 60000);
    ASSERT_NE(pid, 0) << "Trenova is not running";
    EXPECT_EQ(QFileInfo(u"/proc/"_s + QString::number(pid) + u"/cwd"_s).symLinkTarget(), bin);
    // Still running a while later: it took the request without failing.
    QThread::msleep(1000);
    EXPECT_TRUE(QFileInfo::exists(u"/proc/"_s + QString::number(pid)));
    ::kill(pid_t(pid), SIGTERM);

    QProcess cli;
    cli.start(bin + u"/trenova-cli"_s, {u"--request"_s, request});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    EXPECT_TRUE(answer.value(u"ok").toBool());
    const QJsonObject box = QJsonDocument::fromJson(ReadFile(request)).object();
    EXPECT_GT(box.value(u"grossMassKg").toDouble(), 7.5) << "the product and its packaging";
    const double force = Gost2014Force(box.value(u"stackCount").toInt(), false, false, false,
                                       box.value(u"grossMassKg").toDouble());
    EXPECT_GT(force, 0);
    EXPECT_NEAR(answer.value(u"labels").toObject().value(u"Label10").toDouble(), force, 0.05);
}

class WindowCatalogue : public WindowCompanions
{
protected:
    // A stand-in for the GOST catalogue: records its call, waits for the user (the release
    // file), writes `answer` to the result file unless it is empty, and ends.
    QString Catalogue(const QByteArray &answer)
    {
        QByteArray script = "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + Log().toUtf8()
                            + "'\nfile=\"${1#--select-box-json=}\"\nwhile [ ! -e '" + Release().toUtf8()
                            + "' ]; do sleep 0.05; done\n";
        if (!answer.isEmpty())
            script += "printf '%s' '" + answer + "' > \"$file\"\n";
        return WriteFile(Path(u"catalogue/Standards"_s), script, true);
    }
    QString Release() const { return Path(u"release"_s); }
    QStringList Calls() { return QString::fromUtf8(ReadFile(Log())).split(u'\n', Qt::SkipEmptyParts); }
    bool PickEnded()
    {
        return QTest::qWaitFor([&] { return Button(u"StandardsButton"_s)->isEnabled(); }, 60000);
    }
};

TEST_F(WindowCatalogue, APickedBoxIsShownAndCalculated)
{
    const QString catalogue = Catalogue(R"({"gost": "9142", "boxNumber": "17", "length": 380, "width": 285, "height": 270, "profile": "C"})");
    Configure("Standards=" + catalogue.toUtf8() + "\n");
    TFStackingStrength &w = Open();
    ASSERT_TRUE(Shown(u"StandardsButton"_s));
    EXPECT_EQ(Button(u"StandardsButton"_s)->toolTip(), catalogue);

    Button(u"StandardsButton"_s)->click();
    EXPECT_FALSE(Button(u"StandardsButton"_s)->isEnabled());
    w.StandardsButtonClick(); // one run at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Calls().isEmpty(); }, 60000));
    QTest::qWait(500);
    ASSERT_EQ(Calls().size(), 1);
    const QString argument = Calls().at(0).section(u'|', 1);
    ASSERT_TRUE(argument.startsWith(u"--select-box-json="_s));
    const QString resultFile = argument.mid(18);
    EXPECT_EQ(QFileInfo(resultFile).absolutePath(), w.Paths().IntegrationsDir());
    EXPECT_TRUE(QFileInfo(resultFile).fileName().contains(
        QRegularExpression(u"^selected-box-\\{[0-9A-F-]{36}\\}\\.json$"_s)));

    // While a modal dialog is open the pick waits, its file on disk.
    const QString designLength = Edit(u"Edit1"_s)->text();
    QDialog dialog(&w);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    WriteFile(Release(), "");
    ASSERT_TRUE(Appears(resultFile));
    QTest::qWait(1500);
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), designLength);
    EXPECT_FALSE(Button(u"StandardsButton"_s)->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(resultFile));
    dialog.close();

    ASSERT_TRUE(PickEnded());
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"380");
    EXPECT_EQ(Edit(u"Edit2"_s)->text(), u"285");
    EXPECT_EQ(Edit(u"Edit3"_s)->text(), u"270");
    EXPECT_EQ(Edit(u"Edit33"_s)->text(), u"9142 17");
    EXPECT_FALSE(w.ResultList->Rows().isEmpty());
    EXPECT_FALSE(w.LastReport.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(resultFile));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(WindowCatalogue, AnUnreadablePickIsReportedAndDeletedAndNoPickChangesNothing)
{
    const QString catalogue = Catalogue("{\"length\": 380}");
    Configure("Standards=" + catalogue.toUtf8() + "\n");
    TFStackingStrength &w = Open();
    ASSERT_TRUE(Shown(u"StandardsButton"_s));
    WriteFile(Release(), "");
    Button(u"StandardsButton"_s)->click();
    ASSERT_TRUE(PickEnded());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.at(0).startsWith(u"Не удалось получить размеры: "_s)) << Messages.at(0).toStdString();
    EXPECT_TRUE(QDir(w.Paths().IntegrationsDir()).entryList({u"selected-box-*"_s}, QDir::Files).isEmpty());
    EXPECT_TRUE(w.ResultList->Rows().isEmpty());

    // The catalogue closed without a choice: nothing applied, nothing shown.
    const QString length = Edit(u"Edit1"_s)->text();
    Messages.clear();
    Catalogue(QByteArray());
    Button(u"StandardsButton"_s)->click();
    ASSERT_TRUE(PickEnded());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), length);
    EXPECT_TRUE(w.ResultList->Rows().isEmpty());

    // A catalogue that has gone since the search.
    QFile::remove(catalogue);
    Button(u"StandardsButton"_s)->click();
    EXPECT_EQ(Messages, QStringList{u"Справочник ГОСТов не найден. Обновите список программ."_s});
    EXPECT_TRUE(Button(u"StandardsButton"_s)->isEnabled());
}

// Closing the window lets a running catalogue go on: it belongs to the user.
TEST_F(WindowCatalogue, TheCatalogueOutlivesTheWindow)
{
    Configure("Standards=" + Catalogue("{}").toUtf8() + "\n");
    Open();
    ASSERT_TRUE(Shown(u"StandardsButton"_s));
    Button(u"StandardsButton"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Calls().isEmpty(); }, 60000));
    FWindow.reset();
    QTest::qWait(500);
    // Still waiting for its release file, so it still writes its answer.
    const QString resultFile = Calls().at(0).section(u'|', 1).mid(18);
    WriteFile(Release(), "");
    EXPECT_TRUE(Appears(resultFile));
}

} // namespace
