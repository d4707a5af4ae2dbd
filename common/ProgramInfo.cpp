/*
 * Reads the raw arguments, finds a requested --help or --version while skipping the values of
 * options that take one, and prints the answer. StartArguments feeds RequestedInfo, and its result
 * picks the text that AnswerInfoOption writes, with write failures turned into exit status 1.
 */
#include "ProgramInfo.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

bool StartsWithAsciiCaseless(const QString &text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t a = text.at(i).unicode();
        char16_t b = prefix.at(i).unicode();
        // Only A to Z are folded, on both sides, so "--HELP" starts with "--he" while every other
        // character must match exactly.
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

QStringList StartArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

TInfoOption RequestedInfo(const QStringList &arguments, const QStringList &optionsWithValue)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // This is an exact, case-sensitive match, so "--HELP" is not answered, unlike the options
        // in optionsWithValue.
        if (argument == u"--help"_s)
            return TInfoOption::Help;
        if (argument == u"--version"_s)
            return TInfoOption::Version;
        for (const QString &option : optionsWithValue)
            if (EqualsAsciiCaseless(argument, option)) {
                // Skips the value: with optionsWithValue {"--file"}, the arguments "--file --help"
                // give None, because "--help" is read as the file's value.
                ++i;
                break;
            }
    }
    return TInfoOption::None;
}

QString ProgramVersion()
{
    return QStringLiteral(PROGRAM_VERSION);
}

int AnswerInfoOption(TInfoOption option, const char *program, const QString &help)
{
    QString text = option == TInfoOption::Version ? QString::fromUtf8(program) + u' ' + ProgramVersion() : help;
    if (!text.endsWith(u'\n'))
        text += u'\n';
    const QByteArray bytes = text.toUtf8();
    // errno is cleared first so a failure that leaves it unset is reported as EIO, not as a stale
    // earlier error.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
        && std::fflush(stdout) == 0)
        return 0;
    const int error = errno ? errno : EIO;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(error));
    return 1;
}
