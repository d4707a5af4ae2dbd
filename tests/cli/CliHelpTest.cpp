// corvane-cli as a newcomer meets it: the help, the input slots, the operation list, and the
// inputs and captions every calculation answer carries.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// TRun keeps what one run left behind, with stdout and stderr decoded as UTF-8. Json() parses
// stdout as a single JSON document and returns its top-level object. Help text or any other
// non-JSON output gives an empty object, so every lookup on it comes back undefined.
struct TRun
{
    int Status = -1;
    QString Out;
    QString Err;
    QJsonObject Json() const { return QJsonDocument::fromJson(Out.toUtf8()).object(); }
};

// RunCli starts the built binary from TEST_BINARY_DIR without a --userdata folder and waits up to
// 60 s. A timeout only records an EXPECT failure, so the test goes on with whatever the process
// had printed by then.
TRun RunCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The top-level help must name the program on its first line with a ": " after it, and have a
// non-empty second line. Each of the twelve commands needs its own line, and the text must point
// the reader on to `inputs` and `op --list`.
TEST(CliHelp, SaysWhatItIsListsEveryCommandAndPointsOn)
{
    const TRun r = RunCli({u"--help"_s});
    ASSERT_EQ(r.Status, 0);
    const QStringList lines = r.Out.split(u'\n');
    EXPECT_TRUE(lines[0].startsWith(u"corvane-cli: "_s));
    EXPECT_FALSE(lines[1].isEmpty());
    for (const QString &command : {u"calc"_s, u"series"_s, u"report"_s, u"inputs"_s, u"op"_s, u"batch"_s, u"duty"_s,
                                   u"grades"_s, u"companions"_s, u"export"_s, u"pdf"_s, u"picture"_s}) {
        // one line each: the name, then what it does
        const QRegularExpression line(u"^  "_s + command + u" +\\S.{10,}$"_s, QRegularExpression::MultilineOption);
        // The pattern asks for two leading spaces, the command, at least one space, then a
        // non-space and ten or more characters to the end of the line. A line such as "  calc
        // runs one calculation" matches; a bare name or a very short description does not.
        EXPECT_TRUE(line.match(r.Out).hasMatch()) << qPrintable(command);
        // Each command must also answer its own --help with status 0 and a text naming
        // "corvane-cli <command>", so the list and the per-command help stay in step.
        const TRun own = RunCli({command, u"--help"_s});
        EXPECT_EQ(own.Status, 0) << qPrintable(command);
        EXPECT_TRUE(own.Out.contains(u"corvane-cli "_s + command)) << qPrintable(own.Out);
    }
    EXPECT_TRUE(r.Out.contains(u"corvane-cli inputs"_s));
    EXPECT_TRUE(r.Out.contains(u"corvane-cli op --list"_s));
}

// The manual page documents every command the program lists, and every command its exit status.
TEST(CliHelp, ManualPageAndExitStatusOfEveryCommand)
{
    // The manual page is read as the template in the source tree, found relative to
    // TEST_SOURCE_DIR, not from an installed copy.
    QFile page(QStringLiteral(TEST_SOURCE_DIR "/../../packaging/man/corvane-cli.1.in"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    const TRun help = RunCli({u"--help"_s});
    // Commands are found in the help text itself: a lowercase word, two or more spaces, then text.
    // A command added to the help is therefore checked here without editing a list.
    const QRegularExpression commandLine(u"^  ([a-z]+) {2,}\\S"_s, QRegularExpression::MultilineOption);
    // Only the text before the first "\nUsage:" is scanned, so indented lines in the usage and
    // option part cannot be taken for commands.
    const QString commands = help.Out.section(u"\nUsage:"_s, 0, 0);
    int listed = 0;
    // The increment runs after each body, so after the loop listed holds the number of matches.
    for (auto it = commandLine.globalMatch(commands); it.hasNext(); ++listed) {
        const QString command = it.next().captured(1);
        // In roff, \fB...\fR sets a word in bold, so each command must appear as a bold term in
        // the page.
        EXPECT_TRUE(manual.contains(u"\\fB"_s + command + u"\\fR"_s)) << qPrintable(command);
        const TRun own = RunCli({command, u"--help"_s});
        // Every command's help has an "Exit status:" section that opens with the entry for 0 and
        // also has a line for 2 as a usage error.
        EXPECT_TRUE(own.Out.contains(u"Exit status:\n  0  "_s)) << qPrintable(own.Out);
        EXPECT_TRUE(own.Out.contains(u"\n  2  usage error"_s)) << qPrintable(own.Out);
    }
    // Twelve, the same count as the command list in the first test, so a new command must be added
    // in both places.
    EXPECT_EQ(listed, 12);
    EXPECT_TRUE(manual.contains(u".SH EXIT STATUS"_s));
}

TEST(CliInputs, EverySlotWithCaptionUnitDefaultAndItems)
{
    const TRun text = RunCli({u"inputs"_s});
    ASSERT_EQ(text.Status, 0) << qPrintable(text.Err);
    // The plain-text listing shows name, default, unit, caption and the group in brackets,
    // separated by runs of spaces; for example Edit1 defaults to 590 mm.
    EXPECT_TRUE(QRegularExpression(u"^Edit1 +590 +мм +Размеры ящика, мм: Длина \\[Размеры ящика\\]$"_s,
                                   QRegularExpression::MultilineOption)
                    .match(text.Out)
                    .hasMatch())
        << qPrintable(text.Out);
    // The items of a choice slot are printed as "index name" and joined with " | ".
    EXPECT_TRUE(text.Out.contains(u"0 Длина | 1 Ширина | 2 Высота"_s));
    EXPECT_TRUE(text.Out.contains(u"Edit19 "_s) && text.Out.contains(u"Влажность, % — СКО"_s));

    const TRun english = RunCli({u"inputs"_s, u"--language"_s, u"en"_s, u"--json"_s});
    ASSERT_EQ(english.Status, 0) << qPrintable(english.Err);
    const QJsonArray inputs = english.Json().value(u"inputs").toArray();
    QStringList names;
    for (const QJsonValue &input : inputs)
        names << input.toObject().value(u"name").toString();
    QStringList expected;
    // The order is fixed: 36 edits, 11 radio groups, 9 check boxes, then the two pallet sizes, 58
    // slots in all. Comparing the lists checks both which slots exist and their order.
    for (int i = 1; i <= 36; ++i)
        expected << u"Edit%1"_s.arg(i);
    for (int i = 1; i <= 11; ++i)
        expected << u"RadioGroup%1"_s.arg(i);
    for (int i = 1; i <= 9; ++i)
        expected << u"CheckBox%1"_s.arg(i);
    expected << u"PalletL"_s << u"PalletB"_s;
    EXPECT_EQ(names, expected);
    const QJsonObject length = inputs.at(0).toObject();
    EXPECT_EQ(length.value(u"caption").toString(), u"Box dimensions, mm: Length"_s);
    EXPECT_EQ(length.value(u"unit").toString(), u"mm"_s);
    const QJsonObject profile = inputs.at(names.indexOf(u"RadioGroup6"_s)).toObject();
    EXPECT_EQ(profile.value(u"items").toArray().size(), 2);
    // Edit8 tops out at 100; CliTest's FailuresCarryTheirPrefix shows 101 being refused.
    EXPECT_EQ(inputs.at(names.indexOf(u"Edit8"_s)).toObject().value(u"max").toInt(), 100);

    // the defaults are what a calculation on the built-in tables starts from
    QTemporaryDir none;
    // Both paths lie inside an empty temporary folder and are never created, so calc runs on the
    // built-in tables alone. Each slot's listed default must then equal, as a string, the value
    // the answer echoes back for that slot.
    const TRun calc = RunCli({u"calc"_s, u"--data"_s, none.filePath(u"data"_s), u"--userdata"_s, none.filePath(u"user"_s)});
    ASSERT_EQ(calc.Status, 0) << qPrintable(calc.Out);
    const QJsonObject used = calc.Json().value(u"inputs").toObject();
    for (const QJsonValue &input : inputs) {
        const QString name = input.toObject().value(u"name").toString();
        EXPECT_EQ(input.toObject().value(u"default").toString(), used.value(name).toString()) << qPrintable(name);
    }

    // An unknown language code is a usage error (2), and the message lists the codes that are
    // accepted.
    const TRun unknown = RunCli({u"inputs"_s, u"--language"_s, u"xx"_s});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_TRUE(unknown.Err.contains(u"ru en de"_s)) << qPrintable(unknown.Err);
}

TEST(CliOp, ListHelpAndUnknownOperation)
{
    const TRun list = RunCli({u"op"_s, u"--list"_s});
    ASSERT_EQ(list.Status, 0);
    // Each operation gets an indented line with its name followed by its argument names.
    EXPECT_TRUE(list.Out.contains(u"\n  ECT pr st cc m n l b k "_s)) << qPrintable(list.Out);
    EXPECT_TRUE(list.Out.contains(u"\n  Gost2014Force n cutouts product humid m "_s));

    const TRun one = RunCli({u"op"_s, u"PP"_s, u"--help"_s});
    ASSERT_EQ(one.Status, 0);
    // Per-operation help opens with a synopsis in which the optional STATE is bracketed, then
    // gives one line per argument.
    EXPECT_TRUE(one.Out.startsWith(u"corvane-cli op PP st cc m n [STATE]\n"_s)) << qPrintable(one.Out);
    EXPECT_TRUE(one.Out.contains(u"\n  m   gross mass of one box, kg\n"_s)) << qPrintable(one.Out);

    // Operation names are case-sensitive: "Ect" is refused as a usage error with empty stdout. The
    // message lists the known names separated by commas, ECT among them.
    const TRun unknown = RunCli({u"op"_s, u"Ect"_s, u"1"_s});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_TRUE(unknown.Out.isEmpty());
    EXPECT_TRUE(unknown.Err.contains(u"unknown operation Ect; the operations are: "_s)) << qPrintable(unknown.Err);
    EXPECT_TRUE(unknown.Err.contains(u", ECT, "_s));
}

TEST(CliCalc, AnswerCarriesItsInputsAndCaptions)
{
    QTemporaryDir user;
    const TRun r = RunCli({u"calc"_s, u"--userdata"_s, user.path(), u"--set"_s, u"Edit1=400"_s, u"--set"_s,
                        u"RadioGroup5=2"_s, u"--set"_s, u"PalletL=1200,5"_s});
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Out);
    const QJsonObject o = r.Json();
    // the members scripts already read keep their place, the new ones follow
    EXPECT_EQ(o.keys(), (QStringList{u"captions"_s, u"inputs"_s, u"labels"_s, u"last"_s, u"ok"_s, u"rows"_s,
                                     u"stack"_s, u"status"_s, u"verdict"_s, u"warnings"_s}));
    EXPECT_TRUE(r.Out.startsWith(u"{\"ok\":true,\"rows\":[["_s));
    EXPECT_LT(r.Out.indexOf(u"\"last\":"_s), r.Out.indexOf(u"\"inputs\":"_s));
    EXPECT_LT(r.Out.indexOf(u"\"captions\":"_s), r.Out.indexOf(u"\"verdict\":"_s));
    const QJsonObject inputs = o.value(u"inputs").toObject();
    EXPECT_EQ(inputs.value(u"Edit1").toString(), u"400"_s);
    EXPECT_EQ(inputs.value(u"RadioGroup5").toString(), u"2"_s);
    // CheckBox9 is never set, yet it is echoed with its default "1", so the inputs member carries
    // every slot and not only the ones given with --set.
    EXPECT_EQ(inputs.value(u"CheckBox9").toString(), u"1"_s);
    EXPECT_EQ(inputs.value(u"PalletL").toString(), u"1200.5"_s);
    const QJsonObject captions = o.value(u"captions").toObject();
    EXPECT_EQ(captions.value(u"Edit1").toString(), u"Размеры ящика, мм: Длина"_s);
    // Captions cover output labels as well as input slots.
    EXPECT_EQ(captions.value(u"Label19").toString(), u"Максимальная нагрузка по ГОСТ 9142-90, Н"_s);
    EXPECT_EQ(captions.value(u"Label44").toString(), u"Форм-фактор"_s);
    // every label of the answer has its caption
    for (const QString &label : o.value(u"labels").toObject().keys())
        EXPECT_FALSE(captions.value(label).toString().isEmpty()) << qPrintable(label);
}

} // namespace
