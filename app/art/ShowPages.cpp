// Screenshots of the main window for looking at its pages: shows the window on the current
// display (run it under Xvfb), calculates the design box once, and saves the whole screen for
// each page as page-<n>.png. Usage: corvane_screens <output folder> [first page [last page]]

#include "StressMain.h"

#include <QApplication>
#include <QDir>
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

    QTemporaryDir folder;
    TCorvaneOptions options;
    options.Paths = ProgramPathsFor(folder.path(), folder.filePath(u"appdata"_s));
    options.ShowMessage = [](QMessageBox::Icon, const QString &text) { qWarning("%s", qPrintable(text)); };
    TFStackingStrength window(options);
    window.show();
    QTest::qWait(300);
    for (int i = 0; i < 2; ++i) {
        window.findChild<QPushButton *>(u"Button1"_s)->click();
        QTest::qWait(100);
    }
    for (int page = first; page <= last; ++page) {
        window.PageControl1->setCurrentIndex(page - 1);
        QTest::qWait(250);
        const QPixmap shot = window.screen()->grabWindow(0);
        shot.save(out.filePath(u"page-"_s + QString::number(page) + u".png"_s));
    }
    return 0;
}
