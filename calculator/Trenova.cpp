// The Trenova program: GOST 9142-2014 requirements of a corrugated box.
// A first argument ending in ".json" is a box document to apply and calculate.

#include "ULang.h"
#include "UTrenova.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Trenova"_s);
    QGuiApplication::setDesktopFileName(u"trenova"_s);

    TTrenovaOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    TFTrenova window(options);
    CreateLanguageController(u"FTrenova"_s);
    window.ApplyLanguage();
    QObject::connect(LanguageController(), &TLanguageController::LanguageChanged, &window, &TFTrenova::ApplyLanguage);
    window.show();
    const int result = QApplication::exec();
    FreeLanguageController();
    return result;
}
