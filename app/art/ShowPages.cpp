// Screenshots of the main window for looking at its pages: shows the window on the current
// display (run it under Xvfb), calculates the design box and a taller one, and saves the whole
// screen for each page as <prefix>page-<n>.png.
// Usage: corvane_screens <output folder> [options]
//   --pages A-B        pages to show (all by default; pages 11 and 12, the spread and the stack,
//                      are shown after a series; page 13, the board choice, after a comparison)
//   --language CODE    interface language (ru, en, he, ...)
//   --maximized        the window fills the screen's work area, as a maximised window does
//                      (a bare X server has no window manager to do it)
//   --prefix TEXT      put before each file name
//   --settings FILE    a settings file used as the window's own
//   --state NAME       instead of the pages, one picture <prefix>state-NAME.png of the window in a
//                      state: "stale" (an input changed after the calculation), "refused" (a
//                      humidity of 500 calculated), "inverse" (the inverse task with grade Т23)

#include "StressMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QDir out(args.isEmpty() ? QDir::currentPath() : args.takeFirst());
    int first = 1, last = 0; // 0: every page
    QString language, prefix, settings, state;
    bool maximized = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == u"--maximized") {
            maximized = true;
        } else if (!args.isEmpty() && option == u"--pages") {
            const QStringList range = args.takeFirst().split(u'-');
            first = range.value(0).toInt();
            last = range.value(1, range.value(0)).toInt();
        } else if (!args.isEmpty() && option == u"--language") {
            language = args.takeFirst();
        } else if (!args.isEmpty() && option == u"--prefix") {
            prefix = args.takeFirst();
        } else if (!args.isEmpty() && option == u"--settings") {
            settings = args.takeFirst();
        } else if (!args.isEmpty() && option == u"--state") {
            state = args.takeFirst();
        }
    }

    QTemporaryDir folder;
    QDir(folder.path()).mkpath(u"userdata"_s);
    const QString ini = folder.filePath(u"userdata/settings.ini"_s);
    if (!settings.isEmpty())
        QFile::copy(settings, ini);
    if (!language.isEmpty()) {
        QFile f(ini);
        if (f.open(QIODevice::Append))
            f.write("\n[Interface]\nLanguage=" + language.toUtf8() + "\n");
    }
    TCorvaneOptions options;
    options.Paths = ProgramPathsFor(folder.path(), folder.filePath(u"appdata"_s));
    options.ShowMessage = [](QMessageBox::Icon, const QString &text) { qWarning("%s", qPrintable(text)); };
    TFStackingStrength window(options);
    window.show();
    if (last <= 0)
        last = window.PageControl1->count();
    if (maximized)
        window.setGeometry(window.screen()->availableGeometry());
    QTest::qWait(300);
    window.findChild<QPushButton *>(u"Button1"_s)->click();
    QTest::qWait(100);
    window.findChild<QLineEdit *>(u"Edit3"_s)->setText(u"250"_s);
    window.findChild<QLineEdit *>(u"Edit33"_s)->setText(u"Ящик для яблок, 20 кг"_s);
    window.findChild<QPushButton *>(u"Button1"_s)->click();
    QTest::qWait(100);
    if (last >= 11) {
        // The spread page shows the trials of a series.
        window.findChild<QLineEdit *>(u"Edit24"_s)->setText(u"0.3"_s);
        window.findChild<QPushButton *>(u"Button9"_s)->click();
        QTest::qWait(100);
    }
    if (last >= 13) {
        // The board choice page shows the grades compared for the box.
        window.findChild<QPushButton *>(u"GradeCompareButton"_s)->click();
        QTest::qWait(100);
    }
    if (!state.isEmpty()) {
        if (state == u"stale") {
            window.findChild<QLineEdit *>(u"Edit3"_s)->setText(u"260"_s);
        } else if (state == u"refused") {
            window.findChild<QLineEdit *>(u"Edit8"_s)->setText(u"500"_s);
            window.findChild<QPushButton *>(u"Button1"_s)->click();
        } else if (state == u"inverse") {
            window.findChild<QCheckBox *>(u"CheckBox8"_s)->click();
            window.findChild<QLineEdit *>(u"Edit16"_s)->setText(u"Т23"_s);
            window.PageControl1->setCurrentIndex(7);
        }
        QTest::qWait(250);
        window.screen()->grabWindow(0).save(out.filePath(prefix + u"state-"_s + state + u".png"_s));
        return 0;
    }
    for (int page = first; page <= last; ++page) {
        window.PageControl1->setCurrentIndex(page - 1);
        QTest::qWait(250);
        window.screen()->grabWindow(0).save(out.filePath(prefix + u"page-"_s + QString::number(page) + u".png"_s));
    }
    return 0;
}
