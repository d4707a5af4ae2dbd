// The Trenova program: GOST 9142-2014 requirements of a corrugated box.
// A first argument ending in ".json" is a box document to apply and calculate.
//   trenova [BOX.json]
//   trenova --help | --version

#include "ProgramInfo.h"
#include "ULang.h"
#include "UTrenova.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// The text for --help, handed to AnswerInfoOption together with the program name when
// RequestedInfo finds an info option in the arguments.
QString UsageText()
{
    return u"Usage: trenova [BOX.json]\n"
           "       trenova --help | --version\n"
           "\n"
           "Trenova: what GOST 9142-2014 requires of a corrugated box: the compression\n"
           "force, the stacking load, the edge crush, burst and crease resistance the board\n"
           "needs and the board grade that meets them, with a one-page PDF report. Several\n"
           "copies may run at once.\n"
           "\n"
           "  BOX.json    a box document (its extension .json in any letter case) to apply\n"
           "              and calculate at start, without the splash; any other argument is\n"
           "              ignored\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Files:\n"
           "  ~/.config/Trenova/trenova.ini   the chosen language ([Interface] Language;\n"
           "        $XDG_CONFIG_HOME/Trenova); a portable copy keeps trenova.ini beside the\n"
           "        program (create it there to make one)\n"
           "  lang_<code>.ini                 the language files, beside the program or in\n"
           "        <prefix>/share/trenova/lang\n"
           "\n"
           "Environment:\n"
           "  QUILLON_STANDARDS   the GOST catalogue program to pick a box from\n"
           "\n"
           "Exit status: 0 when the window is closed.\n"
           "\n"
           "Without a display: trenova-cli (trenova-cli --help). Manual: man trenova.\n"_s;
}

} // namespace

int main(int argc, char **argv)
{
    // Answered without a display: no application object yet.
    if (const TInfoOption info = RequestedInfo(StartArguments(argc, argv)); info != TInfoOption::None)
        return AnswerInfoOption(info, "trenova", UsageText());
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Trenova"_s);
    QGuiApplication::setDesktopFileName(u"trenova"_s);

    TTrenovaOptions options;
    // The window gets every argument after the program name through its options.
    options.Arguments = QApplication::arguments().mid(1);
    TFTrenova window(options);
    // Created before ApplyLanguage and before the connect below, which needs LanguageController()
    // to be non-null; the name given here is the object name, compared without regard to case, of
    // the form that receives the Language menu, and a second call would be ignored.
    CreateLanguageController(u"FTrenova"_s);
    window.ApplyLanguage();
    // A language chosen from the menu first retranslates every open form and refills the menu,
    // then emits LanguageChanged, so the window applies its own texts on top.
    QObject::connect(LanguageController(), &TLanguageController::LanguageChanged, &window, &TFTrenova::ApplyLanguage);
    window.show();
    const int result = QApplication::exec();
    // Freed here once the event loop has returned; the post routine that CreateLanguageController
    // registered then finds the pointer null and deletes nothing.
    FreeLanguageController();
    return result;
}
