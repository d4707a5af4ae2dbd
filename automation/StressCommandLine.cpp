#include "StressCommandLine.h"

#include "StressErrors.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Option names fold only ASCII letters: "--ſtandby" (long s) is a file name, not the option.
bool StartsWithAsciiCaseless(const QString &text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t a = text.at(i).unicode();
        char16_t b = prefix.at(i).unicode();
        if (a >= u'A' && a <= u'Z')
            a = char16_t(a + (u'a' - u'A'));
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b + (u'a' - u'A'));
        if (a != b)
            return false;
    }
    return true;
}

bool EqualsAsciiCaseless(const QString &text, QStringView option)
{
    return text.size() == option.size() && StartsWithAsciiCaseless(text, option);
}

bool IsSpaceOrControl(QChar c)
{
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
    return text.mid(begin, end - begin);
}

} // namespace

QStringList StartArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

TStartOptions ReadCommandLine(const QStringList &arguments, const QString &currentDir)
{
    static constexpr QStringView standby = u"--standby";
    static constexpr QStringView json = u"--json";
    static constexpr QStringView jsonIs = u"--json=";

    TStartOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (EqualsAsciiCaseless(argument, standby)) {
            options.Standby = true;
            continue;
        }
        if (EqualsAsciiCaseless(argument, json)) {
            ++i;
            if (i >= arguments.size())
                throw EInvalidArgument(u"После --json нужен файл или объект JSON."_s);
            if (!options.Request.isEmpty())
                throw EInvalidArgument(u"Укажите только один JSON."_s);
            options.Request = arguments.at(i);
            continue;
        }
        const QString rest = StartsWithAsciiCaseless(argument, jsonIs) ? argument.mid(jsonIs.size()) : argument;
        if (rest.isEmpty() || !options.Request.isEmpty())
            throw EInvalidArgument(u"Укажите один файл JSON или параметр --standby."_s);
        options.Request = rest;
    }

    options.Request = TrimSpacesAndControls(options.Request);
    if (!options.Request.isEmpty() && !options.Request.startsWith(u'{'))
        options.Request = QDir(currentDir).absoluteFilePath(options.Request);
    return options;
}
