// The report as corvane-cli prints and writes it, run as a real process.
//
// Golden cases: golden/<case>/args holds the command line of `corvane-cli report`, one option
// and its value per line ("#" starts a comment), run in the case folder at a fixed time;
// golden/<case>/expected.txt holds the lines it must print. After a deliberate change of the
// report, CORVANE_UPDATE_GOLDEN=1 rewrites the expected files.

#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every report run gets this value as --time, so the printed lines never depend on the clock; the
// command accepts this form, while a date such as 31.01.2025 is refused with status 2.
const QString ReportTime = u"2025-01-31T14:25:00"_s;

// One finished run of corvane-cli, with its standard output and standard error kept apart; status
// stays -1 only if the struct is filled without a run.
struct TRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// corvane-cli under a fixed locale and time zone; commands that calculate get an empty user
// folder.
TRun runCli(QStringList args, const QString &workDir = QString())
{
    // The user folder exists only for this call and is removed when runCli returns, after the
    // process has been waited for.
    QTemporaryDir userDir;
    // args must not be empty, since first() is read. Only the pdf command goes without --userdata;
    // every other command gets the empty folder.
    if (args.first() != u"pdf")
        args << u"--userdata"_s << userDir.path();
    QProcess p;
    // The locale, the time zone and the offscreen platform are fixed so that the output is the
    // same on any machine and needs no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    env.insert(u"TZ"_s, u"UTC"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    // An empty workDir leaves the child in the test's own working directory. Golden cases pass
    // their folder, so relative file names in their args resolve there.
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli"), args);
    // A timeout only records a failure; the function still returns the code and output it can
    // read.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A file that cannot be opened reads as an empty array rather than failing here; formOf relies on
// this to report Missing.
QByteArray readAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The options of a case: "option value" per line, split at the first blank only.
QStringList caseArguments(const QString &caseDir)
{
    QStringList args;
    const QString text = QString::fromUtf8(readAll(caseDir + u"/args"_s));
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        // Lines are trimmed first, so an indented "#" comment and a line of blanks are skipped as
        // well.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first blank splits: "--set Edit33=Ящик & крышка" gives "--set" and "Edit33=Ящик
        // & крышка", while "--series" stays a single argument.
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0) {
            args << line;
        } else {
            args << line.left(blank) << line.mid(blank + 1);
        }
    }
    return args;
}

QStringList goldenCases()
{
    // Case folders are listed by name, so the instantiated tests keep a stable order.
    return QDir(QStringLiteral(TEST_SOURCE_DIR "/golden")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class ReportGolden : public ::testing::TestWithParam<QString>
{
};

TEST_P(ReportGolden, PrintsTheExpectedLines)
{
    const QString caseDir = QStringLiteral(TEST_SOURCE_DIR "/golden/") + GetParam();
    // --time goes last, after the case's own options, so every golden case is run at the same
    // fixed time.
    const QStringList args = QStringList{u"report"_s} + caseArguments(caseDir) + QStringList{u"--time"_s, ReportTime};
    const TRun r = runCli(args, caseDir);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    const QString expectedFile = caseDir + u"/expected.txt"_s;
    if (qEnvironmentVariableIsSet("CORVANE_UPDATE_GOLDEN")) {
        QFile f(expectedFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.out);
    }
    const QStringList actual = QString::fromUtf8(r.out).split(u'\n');
    const QStringList expected = QString::fromUtf8(readAll(expectedFile)).split(u'\n');
    // The first differing line stops the test and is reported 1-based. The size check after the
    // loop catches lines that are missing or left over at the end.
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        ASSERT_EQ(actual.at(i).toStdString(), expected.at(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportGolden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             // Parameter names may not contain '-', so a folder such as "a-b"
                             // becomes the test name "a_b".
                             return QString(info.param).replace(u'-', u'_').toStdString();
                         });

TEST(ReportCli, CalcWritesThePdfOfThePrintedLines)
{
    QTemporaryDir work;
    // Both calc and report get the same state and time, so both build the same report lines.
    const QStringList state{u"--set"_s, u"Edit33=Ящик & крышка"_s, u"--set"_s, u"Edit19=5"_s};
    const QString calcPdf = work.filePath(u"calc.pdf"_s);
    const TRun calc = runCli(QStringList{u"calc"_s} + state + QStringList{u"--time"_s, ReportTime, u"--report"_s, calcPdf});
    ASSERT_EQ(calc.status, 0) << calc.out.toStdString() << calc.err.toStdString();
    // calc prints JSON whose "report" member holds the path of the written PDF.
    EXPECT_TRUE(calc.out.contains("\"report\":\"" + calcPdf.toUtf8() + "\"")) << calc.out.toStdString();

    const TRun report = runCli(QStringList{u"report"_s} + state + QStringList{u"--time"_s, ReportTime});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    const QString lines = work.filePath(u"lines.txt"_s);
    QFile f(lines);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(report.out);
    f.close();
    const QString pdfPdf = work.filePath(u"pdf.pdf"_s);
    // pdf reads the printed lines from a file and writes the PDF; it runs without --userdata.
    const TRun pdf = runCli({u"pdf"_s, lines, pdfPdf});
    ASSERT_EQ(pdf.status, 0) << pdf.err.toStdString();

    const QByteArray a = readAll(calcPdf);
    EXPECT_TRUE(a.startsWith("%PDF-1.4"));
    // Byte equality shows that calc --report and pdf draw the very same lines.
    EXPECT_TRUE(a == readAll(pdfPdf)) << "the PDF of calc --report differs from pdf of the printed lines";

    // The series writes its report the same way.
    const QString seriesPdf = work.filePath(u"series.pdf"_s);
    const TRun series = runCli({u"series"_s, u"--seed"_s, u"7"_s, u"--set"_s, u"Edit32=20"_s, u"--report"_s, seriesPdf});
    ASSERT_EQ(series.status, 0) << series.out.toStdString();
    EXPECT_TRUE(readAll(seriesPdf).startsWith("%PDF-1.4"));
}

TEST(ReportCli, FailuresAndWrongUse)
{
    // clang-format off
    const struct { QStringList args; int status; QString err; } cases[] = {
        {{u"report"_s, u"--set"_s, u"Edit1=0"_s},                          1, u"Расчёт не выполнен: "_s},
        {{u"report"_s, u"--series"_s, u"--seed"_s, u"1"_s, u"--set"_s, u"Edit32=0"_s}, 1, u"Серия не выполнена: "_s},
        {{u"report"_s, u"--request"_s, u"{\"length\": 1}"_s},              1, u"Ошибка входного JSON: "_s},
        {{u"report"_s, u"--time"_s, u"31.01.2025"_s},                      2, u"corvane-cli report: --time"_s},
        {{u"report"_s, u"--series"_s},                                     2, u"corvane-cli report: --series needs --seed N"_s},
        {{u"report"_s, u"--seed"_s, u"5"_s},                               2, u"corvane-cli report: --seed needs --series"_s},
        {{u"calc"_s, u"--time"_s, ReportTime},                             2, u"corvane-cli calc: --time and --language go with --report"_s},
        {{u"calc"_s, u"--pdf-format"_s, u"text"_s},                        2, u"corvane-cli calc: --pdf-format goes with --report"_s},
        {{u"report"_s, u"--pdf-format"_s, u"text"_s},                      2, u"corvane-cli report: --pdf-format goes with --report"_s},
        {{u"series"_s, u"--seed"_s, u"1"_s, u"--report"_s, u"s.pdf"_s, u"--pdf-format"_s, u"jpeg"_s}, 2,
         u"corvane-cli series: --pdf-format: text or picture expected"_s},
        {{u"picture"_s, u"spread"_s, u"s.png"_s},                          2, u"corvane-cli picture: picture spread needs --seed N"_s},
        {{u"picture"_s, u"stack"_s, u"s.jpg"_s},                           2, u"corvane-cli picture: the file name ends in .png or .svg"_s},
        {{u"picture"_s, u"layer"_s, u"s.png"_s},                           2, u"corvane-cli picture: the drawing is stack or spread"_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        const TRun r = runCli(c.args);
        // Status 1 marks a calculation, series or input that failed; status 2 marks wrong use of
        // the options. Only the start of stderr is checked, because the rest carries the detail.
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        // No failure case here prints anything on standard output.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(c.err)) << r.err.toStdString();
    }

    // A report that cannot be written fails the command, with the file system's message.
    QTemporaryDir work;
    // A plain file named "file" stands where a folder must be, so file/report.pdf cannot be
    // created.
    QFile blocker(work.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const TRun r = runCli({u"calc"_s, u"--report"_s, work.filePath(u"file/report.pdf"_s)});
    EXPECT_EQ(r.status, 1);
    // calc reports the failure on standard output as JSON with ok false, and exits with status 1.
    EXPECT_TRUE(r.out.startsWith("{\"ok\":false,\"error\":")) << r.out.toStdString();
}

// Whether a PDF file is the text form (embedded font, no page pictures) or the picture form.
enum class TForm { Missing, Text, Picture };
TForm formOf(const QString &file)
{
    const QByteArray pdf = readAll(file);
    if (!pdf.startsWith("%PDF-"))
        return TForm::Missing;
    // Text needs both an embedded font program and no JPEG stream; any other PDF counts as
    // Picture, and a file without the PDF header, or none at all, counts as Missing.
    return pdf.contains("/FontFile2") && !pdf.contains("/DCTDecode") ? TForm::Text : TForm::Picture;
}

TEST(ReportCli, TheFormOfTheReportAndThePictures)
{
    QTemporaryDir work;
    const QString settings = work.filePath(u"settings.ini"_s);
    QFile ini(settings);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings are written with CRLF line breaks, so the run also shows that such a file is
    // read.
    ini.write("[Interface]\r\nReportFormat=text\r\n");
    ini.close();
    const auto file = [&](const QString &name) { return work.filePath(name); };

    // --pdf-format, else the settings' ReportFormat, else pictures.
    // clang-format off
    const struct { QStringList args; QString pdf; TForm form; } reports[] = {
        {{u"calc"_s, u"--report"_s, file(u"a.pdf"_s)},                                               file(u"a.pdf"_s), TForm::Picture},
        {{u"calc"_s, u"--report"_s, file(u"b.pdf"_s), u"--pdf-format"_s, u"text"_s},                 file(u"b.pdf"_s), TForm::Text},
        {{u"calc"_s, u"--settings"_s, settings, u"--report"_s, file(u"c.pdf"_s)},                    file(u"c.pdf"_s), TForm::Text},
        {{u"calc"_s, u"--settings"_s, settings, u"--report"_s, file(u"d.pdf"_s), u"--pdf-format"_s, u"picture"_s}, file(u"d.pdf"_s), TForm::Picture},
        {{u"series"_s, u"--seed"_s, u"3"_s, u"--set"_s, u"Edit32=40"_s, u"--report"_s, file(u"e.pdf"_s), u"--pdf-format"_s, u"text"_s}, file(u"e.pdf"_s), TForm::Text},
        {{u"report"_s, u"--report"_s, file(u"f.pdf"_s), u"--pdf-format"_s, u"text"_s},               file(u"f.pdf"_s), TForm::Text},
    };
    // clang-format on
    for (const auto &c : reports) {
        const TRun r = runCli(c.args);
        EXPECT_EQ(r.status, 0) << c.args.join(u' ').toStdString() << r.err.toStdString();
        // A run that wrote no file gives Missing, which matches no expected form.
        EXPECT_EQ(formOf(c.pdf), c.form) << c.args.join(u' ').toStdString();
    }
    // report prints its lines all the same; pdf draws lines in either form.
    const TRun report = runCli({u"report"_s, u"--report"_s, file(u"g.pdf"_s)});
    // report with --report still prints its lines to standard output.
    EXPECT_TRUE(report.out.startsWith(u"ПРЕДЕЛЬНАЯ НАГРУЗКА\n"_s.toUtf8()));
    QFile lines(file(u"lines.txt"_s));
    ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
    lines.write(report.out);
    lines.close();
    // The pdf command also takes --pdf-format, so printed lines can be drawn as text.
    EXPECT_EQ(runCli({u"pdf"_s, file(u"lines.txt"_s), file(u"h.pdf"_s), u"--pdf-format"_s, u"text"_s}).status, 0);
    EXPECT_EQ(formOf(file(u"h.pdf"_s)), TForm::Text);

    // The drawings as pictures: a PNG of the stated size, an SVG whose texts are text.
    const TRun png = runCli({u"picture"_s, u"stack"_s, file(u"stack.png"_s), u"--size"_s, u"900x500"_s});
    ASSERT_EQ(png.status, 0) << png.err.toStdString();
    // The 24 bytes span the 8-byte PNG signature and the start of the IHDR chunk: its length and
    // type at 8–15, the width at 16 and the height at 20, both big-endian.
    const QByteArray header = readAll(file(u"stack.png"_s)).left(24);
    ASSERT_TRUE(header.startsWith("\x89PNG"));
    const auto be32 = [&](int at) { return qFromBigEndian<quint32>(header.constData() + at); };
    EXPECT_EQ(be32(16), 900u);
    EXPECT_EQ(be32(20), 500u);
    const TRun svg = runCli({u"picture"_s, u"spread"_s, file(u"spread.svg"_s), u"--seed"_s, u"2"_s, u"--set"_s,
                             u"Edit32=50"_s, u"--language"_s, u"en"_s});
    ASSERT_EQ(svg.status, 0) << svg.err.toStdString();
    // picture prints JSON whose "picture" member holds the path of the written drawing.
    EXPECT_TRUE(svg.out.contains("\"picture\":\"" + file(u"spread.svg"_s).toUtf8() + "\"")) << svg.out.toStdString();
    const QByteArray drawing = readAll(file(u"spread.svg"_s));
    // The English caption is found as plain text in the file because --language en is given and
    // the SVG keeps its texts as text.
    EXPECT_TRUE(drawing.contains("<svg") && drawing.contains("Boxes in the stack")) << drawing.left(300).toStdString();
    // The inverse task has no stack.
    const TRun inverse = runCli({u"picture"_s, u"stack"_s, file(u"inverse.png"_s), u"--set"_s, u"CheckBox8=1"_s});
    // The refused drawing fails with status 1 and a JSON error, and no file is left behind.
    EXPECT_EQ(inverse.status, 1);
    EXPECT_TRUE(inverse.out.startsWith("{\"ok\":false")) << inverse.out.toStdString();
    EXPECT_FALSE(QFile::exists(file(u"inverse.png"_s)));
}

} // namespace
