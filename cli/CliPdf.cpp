#include "CliCommands.h"
#include "CliOutput.h"

#include "StressErrors.h"
#include "StressFiles.h"
#include "StressLocalization.h"
#include "StressReport.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Far more than any report (a few kilobytes) and more than the longest report the writer draws
// (200 dense pages of Cyrillic text); a larger file would only be refused after its layout.
constexpr qint64 MaxLinesFileSize = 2 * 1048576;

// Report lines of a UTF-8 text file, one per line; CR LF and a final line break are allowed.
QStringList readReportLines(const QString &fileName)
{
    const QByteArray bytes = ReadFileUpTo(
        fileName, MaxLinesFileSize, u"Файл \"%1\" больше 2 МБ: это не строки отчёта (отчёт не длиннее 200 страниц)."_s.arg(fileName));
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        throw EDataError(u"Файл \"%1\" не в кодировке UTF-8."_s.arg(fileName));
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

} // namespace

int RunPdf(const QStringList &args)
{
    QTextStream err(stderr);
    QStringList files;
    QString language;
    bool languageGiven = false;
    QString format = u"picture"_s;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == u"--language" && i + 1 < args.size()) {
            language = args.at(++i);
            languageGiven = true;
        } else if (arg.startsWith(u"--language=")) {
            language = arg.mid(11);
            languageGiven = true;
        } else if (arg == u"--pdf-format" && i + 1 < args.size()) {
            format = args.at(++i);
        } else if (arg.startsWith(u"--pdf-format=")) {
            format = arg.mid(13);
        } else if (arg.startsWith(u"--")) {
            files.clear();
            break;
        } else {
            files.append(arg);
        }
    }
    const std::optional<TReportFormat> form = ReportFormatFromText(format);
    if (files.size() != 2 || !form) {
        err << "Usage: corvane-cli pdf LINES.txt OUT.pdf [--language CODE] [--pdf-format text|picture]\n";
        return 2;
    }
    try {
        if (languageGiven)
            SetLanguage(language);
        SaveReport(TReportDocument{readReportLines(files.at(0)), {}}, files.at(1), *form);
    } catch (const EStressError &e) {
        err << "corvane-cli pdf: " << e.message() << '\n';
        return 1;
    }
    WriteOutput(files.at(1) + u'\n');
    return 0;
}
