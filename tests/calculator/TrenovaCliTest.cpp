/*
 * Runs the trenova-cli program from the build tree as a child process and checks its exit codes
 * and streams. A successful calculation prints a JSON answer with ok and labels and exits 0. A
 * failing calculation or unusable box document prints ok false with an error and exits 1. Bad
 * arguments exit 2 with usage text on standard error. An answer that cannot be written exits 1
 * with a message. Each run is waited on for at most 30 seconds.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct CliRun
{
    // Stays −1 when the program did not finish in time, which every exit check below rejects.
    int Exit = -1;
    QByteArray Out, Err;
};

CliRun Cli(const QStringList &args)
{
    QProcess process;
    // TEST_BINARY_DIR must expand to a string literal, since it is pasted onto the path.
    process.start(QStringLiteral(TEST_BINARY_DIR "/bin/trenova-cli"), args);
    CliRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.Exit = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

TEST(TrenovaCli, DefaultBoxGivesTheKnownLabels)
{
    const CliRun run = Cli({});
    EXPECT_EQ(run.Exit, 0);
    // With no arguments the default box is calculated. The whole output is compared byte for byte,
    // member order and number forms included.
    EXPECT_EQ(run.Out, "{\"ok\":true,\"labels\":{\"Label10\":617.4,\"Label11\":50.6,\"Label14\":2.2,"
                       "\"Label15\":1.1,\"Label17\":8,\"Label19\":\"Т-24\"}}\n");
}

TEST(TrenovaCli, RequestThenSetsThenReport)
{
    QTemporaryDir dir;
    QFile request(dir.filePath(u"box.json"_s));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    // The box is given in millimetres with its mass and stack count, then one input is set and a
    // report path given, in that order on the command line.
    request.write(R"({"dimensionsMm": {"length": 300, "width": 200, "height": 100}, "grossMassKg": 5,
                     "stackCount": 8, "boardType": "P", "hasHeightCutouts": true})");
    request.close();
    const QString report = dir.filePath(u"r.pdf"_s);
    const CliRun run = Cli({u"--request"_s, request.fileName(), u"--set"_s, u"HighHumidityStorage=true"_s,
                         u"--report"_s, report});
    ASSERT_EQ(run.Exit, 0) << run.Err.constData();
    const QJsonObject labels = QJsonDocument::fromJson(run.Out).object().value(u"labels"_s).toObject();
    EXPECT_EQ(labels.value(u"Label10"_s).toDouble(), 382.8);
    EXPECT_EQ(labels.value(u"Label19"_s).toString(), u"П-31"_s);
    EXPECT_TRUE(QFile::exists(report));
}

TEST(TrenovaCli, FailuresAndUsageErrors)
{
    // clang-format off
    const struct { QStringList args; QString error; } failures[] = {
        {{u"--set"_s, u"Edit2=0"_s, u"--report"_s, u"/nonexistent/never.pdf"_s}, u"Ширина гофроящика должна быть больше нуля, а не 0."_s},
        {{u"--set"_s, u"Edit1=-400"_s},  u"Длина гофроящика должна быть больше нуля, а не -400."_s},
        {{u"--set"_s, u"Edit4=-12.5"_s}, u"Масса брутто упаковки должна быть больше нуля, а не -12.5."_s},
        {{u"--set"_s, u"Edit5=0"_s},     u"В штабеле должен быть хотя бы один ящик, а не 0."_s},
        {{u"--set"_s, u"Edit4=1e308"_s}, u"Усилие сжатия слишком велико для расчета: проверьте массу брутто и число ящиков в штабеле."_s},
    };
    // clang-format on
    for (const auto &f : failures) {
        const CliRun failed = Cli(f.args);
        EXPECT_EQ(failed.Exit, 1);
        // The error is inserted without escaping, so these messages must hold no characters JSON
        // would escape.
        EXPECT_EQ(failed.Out, u"{\"ok\":false,\"error\":\"%1\"}\n"_s.arg(f.error).toUtf8());
    }

    // A box document that cannot be used says why, and which file it is.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"fifo.json"_s);
    // A named pipe exists but is not a regular file; it is expected to be refused like /dev/zero
    // and a folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // clang-format off
    const struct { QString file; QString reason; } documents[] = {
        {u"/nonexistent/box.json"_s, u"Файл не найден."_s},
        {fifo,                       u"Это не обычный файл."_s},
        {u"/dev/zero"_s,             u"Это не обычный файл."_s},
        {dir.path(),                 u"Это не обычный файл."_s},
    };
    // clang-format on
    for (const auto &d : documents) {
        const CliRun unreadable = Cli({u"--request"_s, d.file});
        EXPECT_EQ(unreadable.Exit, 1);
        EXPECT_EQ(unreadable.Out, u"{\"ok\":false,\"error\":\"Не удалось прочитать размеры выбранного ящика. %1: %2\"}\n"_s
                                      .arg(d.file, d.reason).toUtf8());
    }

    // clang-format off
    const QStringList usage[] = {
        {u"--set"_s, u"Edit9=1"_s},
        {u"--set"_s, u"Edit5=many"_s},
        {u"--set"_s, u"RadioGroup1=2"_s},
        {u"--set"_s, u"HeightCutouts=maybe"_s},
        {u"--set"_s},
        {u"--frobnicate"_s},
    };
    // clang-format on
    for (const QStringList &args : usage) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.Exit, 2) << qPrintable(args.join(u' '));
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.Err.contains("usage:"));
    }
}

TEST(TrenovaCli, AnAnswerThatCannotBeWrittenIsAFailure)
{
    // A full disk and a closed standard output: exit 1 with the reason, never a silent 0.
    // clang-format off
    const struct { QString shell; QByteArray reason; } cases[] = {
        {u"exec \"$0\" > /dev/full"_s, "No space left on device"},
        {u"exec \"$0\" >&-"_s,         "Bad file descriptor"},
        {u"exec \"$0\" --help > /dev/full"_s, "No space left on device"},
    };
    // clang-format on
    for (const auto &c : cases) {
        QProcess process;
        // The shell applies the redirection before exec, so the program starts with standard
        // output on /dev/full or closed. The program path is passed as $0.
        process.start(u"/bin/sh"_s, {u"-c"_s, c.shell, QStringLiteral(TEST_BINARY_DIR "/bin/trenova-cli")});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1) << c.shell.toStdString();
        // The reasons are the C library's texts for ENOSPC and EBADF.
        EXPECT_EQ(process.readAllStandardError(), "trenova-cli: cannot write the output: " + c.reason + "\n");
    }
}

TEST(TrenovaCli, QtsRuntimeFolderNoticeStaysOffStderr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without XDG_RUNTIME_DIR, Qt can print a notice about the runtime folder; writing a report
    // must still leave standard error empty.
    environment.remove(u"XDG_RUNTIME_DIR"_s);
    process.setProcessEnvironment(environment);
    QTemporaryDir dir;
    process.start(QStringLiteral(TEST_BINARY_DIR "/bin/trenova-cli"), {u"--report"_s, dir.filePath(u"r.pdf"_s)});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), "");
}

} // namespace
