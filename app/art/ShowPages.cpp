// Screenshots of the main window for looking at its pages: shows the window on the current
// display (run it under Xvfb), calculates the design box and a taller one, and saves the whole
// screen for each page as page-<n>.png, or only the window with "window" as fourth argument.
// A settings file given last is used as the window's own.
// Usage: corvane_screens <output folder> [first page [last page [window|screen [settings.ini]]]]
// Page 11, the spread page, and page 12, the stack, are shown after a series; page 13, the
// board choice, after a comparison.

#include "StressMain.h"

#include <QApplication>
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
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const int first = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    const int last = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 10;
    const bool windowOnly = argc > 4 && QString::fromLocal8Bit(argv[4]) == u"window";

    QTemporaryDir folder;
    if (argc > 5) {
        QDir(folder.path()).mkpath(u"userdata"_s);
        QFile::copy(QString::fromLocal8Bit(argv[5]), folder.filePath(u"userdata/settings.ini"_s));
    }
    TCorvaneOptions options;
    options.Paths = ProgramPathsFor(folder.path(), folder.filePath(u"appdata"_s));
    options.ShowMessage = [](QMessageBox::Icon, const QString &text) { qWarning("%s", qPrintable(text)); };
    TFStackingStrength window(options);
    window.show();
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
    for (int page = first; page <= last; ++page) {
        window.PageControl1->setCurrentIndex(page - 1);
        QTest::qWait(250);
        const QRect frame = window.frameGeometry();
        const QPixmap shot = windowOnly ? window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                        : window.screen()->grabWindow(0);
        shot.save(out.filePath(u"page-"_s + QString::number(page) + u".png"_s));
    }
    return 0;
}
