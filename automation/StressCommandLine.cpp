/*
 * Turns the program's arguments into start options: a standby flag and at most one box request,
 * given bare, after --json or as --json=…. After the loop the request is trimmed and, unless it
 * begins with "{" (inline JSON), made an absolute path against the given folder. Conflicting or
 * incomplete arguments throw EInvalidArgument. The usage text describes the same forms.
 */
#include "StressCommandLine.h"

#include "StressErrors.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

bool IsSpaceOrControl(QChar c)
{
    // Tab and other control characters count, but a non-breaking space does not.
    return c == u' ' || c.category() == QChar::Other_Control;
}

QString TrimSpacesAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsSpaceOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsSpaceOrControl(text.at(end - 1)))
        --end;
    // Text made only of spaces and control characters gives an empty string.
    return text.mid(begin, end - begin);
}

} // namespace

TStartOptions ReadCommandLine(const QStringList &arguments, const QString &currentDir)
{
    static constexpr QStringView standby = u"--standby";
    static constexpr QStringView json = u"--json";
    static constexpr QStringView jsonIs = u"--json=";

    TStartOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Matching ignores ASCII letter case, so "--STANDBY" counts, and repeating it is harmless.
        if (EqualsAsciiCaseless(argument, standby)) {
            options.Standby = true;
            continue;
        }
        if (EqualsAsciiCaseless(argument, json)) {
            // The next argument is taken as the request even if it begins with "--".
            ++i;
            if (i >= arguments.size())
                throw EInvalidArgument(u"После --json нужен файл или объект JSON."_s);
            if (!options.Request.isEmpty())
                throw EInvalidArgument(u"Укажите только один JSON."_s);
            options.Request = arguments.at(i);
            continue;
        }
        // Anything not matched above, including other text beginning with "--", is taken as the
        // request. "--json=" with nothing after it, or a second request, throws.
        const QString rest = StartsWithAsciiCaseless(argument, jsonIs) ? argument.mid(jsonIs.size()) : argument;
        if (rest.isEmpty() || !options.Request.isEmpty())
            throw EInvalidArgument(u"Укажите один файл JSON или параметр --standby."_s);
        options.Request = rest;
    }

    // The loop checks for emptiness before trimming, so a request of spaces only passes there and
    // ends up as no request, not as an error.
    options.Request = TrimSpacesAndControls(options.Request);
    if (!options.Request.isEmpty() && !options.Request.startsWith(u'{'))
        options.Request = QDir(currentDir).absoluteFilePath(options.Request);
    return options;
}

QString StartUsageText()
{
    // Adjacent literals join before the _s suffix applies, giving one QString.
    return u"Usage: corvane [--standby] [FILE | JSON | --json FILE|JSON | --json=FILE|JSON]\n"
           "       corvane --help | --version\n"
           "\n"
           "Corvane (\"Предельная нагрузка\"): how much load a corrugated box carries in\n"
           "a stack and which board it needs, the GOST 9142-90 and GOST 9142-2014 forces,\n"
           "series of random trials and PDF reports. One copy runs per user: a later start\n"
           "hands its box to the running window, which calculates it, and ends.\n"
           "\n"
           "  FILE, --json FILE   a box document (JSON) to calculate at start; a relative\n"
           "                      path is taken from the current folder\n"
           "  JSON, --json JSON   the box document's text itself, beginning with \"{\"\n"
           "  --json=FILE|JSON    the same in one argument\n"
           "  --standby           start hidden in duty mode: answer the box requests dropped\n"
           "                      into the watched folder ([Duty] of settings.ini)\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n"
           "Option names are compared without regard to letter case.\n"
           "\n"
           "Files:\n"
           "  ~/.local/share/Quillon/Corvane/  the user folder ($XDG_DATA_HOME/Quillon/\n"
           "        Corvane): settings.ini, integrations.ini, the reference tables,\n"
           "        reports/, integrations/ and the duty folders\n"
           "        userdata/duty/{in,reports,archive}\n"
           "  userdata/ beside the program    the user folder of a portable copy (create it\n"
           "        to make one); data/ and help/ beside it are read too\n"
           "\n"
           "Exit status:\n"
           "  0  the window was closed, or the box was handed to the running copy\n"
           "  1  a command-line error, a hand-off the running copy did not take, or a start\n"
           "     that failed\n"
           "\n"
           "Without a display: corvane-cli (corvane-cli --help). Manual: man corvane.\n"_s;
}
