/*
 * Runs the built corvane-cli as a child process and checks its JSON answers, exit statuses and
 * error texts for calc, series, op, grades, report, batch, pdf and the files it is handed. The
 * CliTest fixture gives each test two temporary folders. userDir is appended as --userdata by
 * run() and must still be empty after every run; work holds the input files that file() writes.
 * shell() goes through /bin/sh so a test can redirect output to /dev/full or close it. Across the
 * tests, 0 is success, 1 is a failed calculation or write reported on stdout or stderr, and 2 is a
 * usage error with nothing on stdout.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Output is kept as raw bytes so tests can compare it exactly, byte for byte.
struct TRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
    // Output that is not a JSON object gives an empty object, and then every lookup is undefined.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

class CliTest : public ::testing::Test
{
protected:
    // Runs corvane-cli on the built-in tables with an empty user folder that must stay empty.
    TRun run(QStringList args)
    {
        // args is taken by value, so adding --userdata does not change the caller's list. It goes
        // after the caller's own arguments.
        args << u"--userdata"_s << userDir.path();
        QProcess p;
        p.start(QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli"), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        TRun r{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
        // The emptiness check comes after the run, so a command that writes into the user folder
        // fails the test even if its answer is right.
        EXPECT_TRUE(QDir(userDir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "something was written";
        return r;
    }
    // Runs corvane-cli through the shell, for redirections of its output: $0 is the program.
    static TRun shell(const QString &line, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(environment);
        // With sh -c, the argument after the script becomes $0, which is why the lines call "$0".
        // Their exec makes the exit status and the streams the program's own rather than the
        // shell's.
        p.start(u"/bin/sh"_s, {u"-c"_s, line, QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return TRun{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    QString file(const QString &name, const QByteArray &content)
    {
        QFile f(work.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // The path is taken before f goes out of scope; the QFile destructor then closes and
        // flushes the file, before the caller uses the path.
        return f.fileName();
    }

    QTemporaryDir userDir;
    QTemporaryDir work;
};

TEST_F(CliTest, CalcOnTheDefaults)
{
    const TRun r = run({u"calc"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = r.json();
    EXPECT_TRUE(o.value(u"ok").toBool());
    EXPECT_EQ(o.value(u"labels").toObject().value(u"Label19").toString(), u"469.592");
    EXPECT_EQ(o.value(u"rows").toArray().at(0).toArray().at(0).toString(), u"Максимальная нагрузка по ГОСТ 9142-90, Н");
    EXPECT_EQ(o.value(u"rows").toArray().at(0).toArray().at(1).toString(), u"469.592");
    EXPECT_TRUE(o.value(u"status").toString().startsWith(u"Марка: "));
    // the force travels with every bit: 100 boxes per pallet, 2.5 kg per box, 10 boxes
    EXPECT_EQ(o.value(u"last").toObject().value(u"PP").toDouble(), 1.85 * 9.81 * 1.15 * 2.5 * 9);
    // The last state's Factors array has 11 entries.
    EXPECT_EQ(o.value(u"last").toObject().value(u"Factors").toArray().size(), 11);
    // A plain calculation under the default edition carries neither a gost2014 member nor a series
    // seed.
    EXPECT_FALSE(o.contains(u"gost2014"));
    EXPECT_FALSE(o.contains(u"seed"));
    EXPECT_TRUE(r.out.startsWith("{\"ok\":true,\"rows\":[[")) << r.out.toStdString();

    // 100 matches a plain grid: 1200/590 gives 2, 1000/190 gives 5, and 1950/190 gives 10 layers,
    // so 2 × 5 × 10 = 100.
    const TRun pallet = run({u"op"_s, u"PalletBoxCount"_s, u"1200"_s, u"1000"_s, u"1950"_s, u"590"_s, u"190"_s, u"190"_s});
    EXPECT_EQ(pallet.out.trimmed(), "{\"ok\":true,\"value\":100}");
}

TEST_F(CliTest, AMissingUserFolderIsNotCreated)
{
    const QString missing = work.filePath(u"userdata"_s);
    QProcess p;
    // The process is started directly because run() would pass the fixture's existing folder. Here
    // the path does not exist, calc still succeeds, and the folder is not created.
    p.start(QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli"), {u"calc"_s, u"--userdata"_s, missing});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(CliTest, SeriesRepeatsItsSeed)
{
    const QStringList args{u"series"_s, u"--seed"_s, u"-17"_s, u"--set"_s, u"Edit19=5"_s, u"--set"_s,
                           u"Edit24=0,3"_s, u"--set"_s, u"Edit32=500"_s};
    // Two runs with the same negative seed must give byte-identical output, and the seed is echoed
    // as given.
    const TRun a = run(args), b = run(args);
    ASSERT_EQ(a.status, 0) << a.out.toStdString();
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.json().value(u"seed").toInteger(), -17);
    EXPECT_EQ(a.json().value(u"status").toString(), u"Серия завершена. Показаны квантили; факторы относятся к последнему испытанию.");
    // series without --seed is a usage error.
    EXPECT_EQ(run({u"series"_s}).status, 2);
}

TEST_F(CliTest, FailuresCarryTheirPrefix)
{
    // 101 is one over Edit8's upper limit of 100.
    TRun r = run({u"calc"_s, u"--set"_s, u"Edit8=101"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json().value(u"error").toString(), u"Расчёт не выполнен: Влажность, %: допустимый диапазон 0 .. 100");
    r = run({u"series"_s, u"--seed"_s, u"1"_s, u"--set"_s, u"CheckBox8=1"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json().value(u"error").toString(),
              u"Серия не выполнена: В исходном модуле статистика выполняет прямую задачу. Снимите флажок обратной задачи.");
    r = run({u"calc"_s, u"--set"_s, u"PalletL=0"_s});
    EXPECT_EQ(r.json().value(u"error").toString(), u"Расчёт не выполнен: Задайте положительные размеры поддона.");
    // --request also takes inline JSON text rather than a file path; a zero length is refused with
    // the JSON-input prefix.
    r = run({u"calc"_s, u"--request"_s, u"{\"length\": 0}"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json().value(u"error").toString(), u"Ошибка входного JSON: Размер должен быть положительным: length");
}

TEST_F(CliTest, UsageErrorsGoToStandardError)
{
    // clang-format off
    const QList<QStringList> cases = {
        {u"calc"_s, u"--nonsense"_s},
        {u"calc"_s, u"extra"_s},
        {u"calc"_s, u"--set"_s, u"Foo=1"_s},
        {u"calc"_s, u"--set"_s, u"Edit37=x"_s},
        {u"calc"_s, u"--set"_s, u"RadioGroup1=x"_s},
        {u"calc"_s, u"--set"_s, u"RadioGroup1=3"_s},
        {u"calc"_s, u"--set"_s, u"PalletL=abc"_s},
        {u"calc"_s, u"--set"_s, u"GostLoadEdition=2015"_s},
        {u"calc"_s, u"--select"_s, u"30,x"_s},
        {u"calc"_s, u"--select"_s, u"9999"_s},
        {u"calc"_s, u"--settings"_s, u"/no/such.ini"_s},
        {u"calc"_s, u"--set"_s},
        {u"series"_s, u"--seed"_s, u"1.5"_s},
        {u"op"_s, u"NoSuchOp"_s},
        {u"op"_s, u"StorTime"_s},
        {u"op"_s, u"StorTime"_s, u"1"_s, u"2"_s},
        {u"op"_s, u"ilock"_s, u"300"_s},
        {u"op"_s, u"FF"_s, u"1"_s, u"1"_s, u"1"_s, u"HH"_s},
        {u"nosuchcommand"_s},
    };
    // clang-format on
    for (const QStringList &args : cases) {
        // Every case must give status 2, nothing on stdout and some message on stderr.
        // Out-of-range slot names (Edit37), a choice index past its items (RadioGroup1=3), a wrong
        // argument count for an operation, and an unknown command all count as usage errors.
        const TRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST_F(CliTest, Operations)
{
    // clang-format off
    const struct { QStringList args; QByteArray out; } cases[] = {
        {{u"op"_s, u"ctk_from_mark"_s, u"т22"_s}, "{\"ok\":true,\"value\":299}"},
        {{u"op"_s, u"basecomp"_s, u"299"_s, u"--set"_s, u"RadioGroup6=0"_s, u"--set"_s, u"RadioGroup8=0"_s},
         "{\"ok\":true,\"value\":null,\"bk\":\"Арх. К0-125 Арх. Б0-112 Арх. К1-125\",\"m\":\"Т-22\"}"},
        {{u"op"_s, u"Gost2014Force"_s, u"8"_s, u"0"_s, u"0"_s, u"0"_s, u"5"_s}, "{\"ok\":true,\"value\":1029}"},
        {{u"op"_s, u"nfrompp"_s, u"-1"_s, u"0"_s, u"10"_s, u"1000"_s}, "{\"ok\":true,\"value\":5}"},
        {{u"op"_s, u"BlankArea"_s, u"300"_s, u"200"_s, u"100"_s}, "{\"ok\":true,\"value\":0.331557}"},
        {{u"op"_s, u"Q_alpha"_s, u"1,2"_s, u"2"_s, u"0.5"_s}, "{\"ok\":true,\"value\":1.0078125}"},
        {{u"op"_s, u"CTK2"_s, u"1000"_s, u"400"_s, u"100"_s, u"0.1"_s, u"0.5"_s, u"2"_s}, "{\"ok\":true,\"value\":null}"},
        {{u"op"_s, u"ctk_from_mark"_s, u"П-322"_s}, "{\"ok\":false,\"error\":\"Указанная марка гофрокартона отсутствует в базе!\"}"},
        // the bare curve of its argument (no longer side over shorter), held at its table's ends
        {{u"op"_s, u"LBR"_s, u"0.5"_s}, "{\"ok\":true,\"value\":1.05}"},
        {{u"op"_s, u"StorTime"_s, u"730"_s}, "{\"ok\":true,\"value\":0.5}"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const TRun r = run(c.args);
        EXPECT_EQ(r.out.trimmed(), c.out) << c.args.join(u' ').toStdString();
        // The expected status comes from the expected text: 1 exactly when the answer has
        // "ok":false, otherwise 0.
        EXPECT_EQ(r.status, c.out.contains("\"ok\":false") ? 1 : 0);
    }
    const TRun cost = run({u"op"_s, u"Cost"_s, u"1000"_s, u"300"_s, u"200"_s, u"100"_s, u"К"_s, u"B"_s, u"0"_s, u"1"_s, u"Т22"_s});
    const double area = 0.331557;
    // The price is checked against the area that BlankArea gave above for the same 300×200×100
    // box, within 1e-12.
    EXPECT_NEAR(cost.json().value(u"value").toDouble(), (5.212 + 2.6) * area * 1.2, 1e-12);
    EXPECT_NEAR(cost.json().value(u"dst").toDouble(), 1000 * area / 16000 * 8.52, 1e-12);
    // StorTime 20 is checked only to within 1e-5, while 730 gives exactly 0.5 in the table above.
    EXPECT_NEAR(run({u"op"_s, u"StorTime"_s, u"20"_s}).json().value(u"value").toDouble(), 0.67995, 1e-5);
}

TEST_F(CliTest, StateFromSettingsRequestAndSelection)
{
    const QString settings = file(u"settings.ini"_s,
                                  "\xEF\xBB\xBF[input]\r\nedit6=5\r\n[Interface]\r\nGostLoadEdition=2014\r\nCurrency=EUR\r\n");
    TRun r = run({u"calc"_s, u"--settings"_s, settings, u"--set"_s, u"Edit34=2"_s});
    ASSERT_EQ(r.status, 0) << r.out.toStdString();
    QJsonObject o = r.json();
    EXPECT_TRUE(o.value(u"gost2014").toObject().value(u"applicable").toBool());
    EXPECT_EQ(o.value(u"rows").toArray().at(0).toArray().at(0).toString(), u"Максимальная нагрузка по ГОСТ 9142-2014, Н");
    EXPECT_TRUE(o.value(u"labels").toObject().value(u"Label65").toString().endsWith(u" EUR"));

    const QString request = file(u"box.json"_s, R"({"dimensionsMm": {"length": 400, "width": 300, "height": 200},
        "profile": "C", "currency": "руб", "corvane": {"stackHeightMm": 1000}})");
    // Here the request is a file path. Its currency replaces the default one in Label65, and
    // stackHeightMm sets the stack used for PP.
    r = run({u"calc"_s, u"--request"_s, request});
    ASSERT_EQ(r.status, 0) << r.out.toStdString();
    o = r.json();
    EXPECT_TRUE(o.value(u"labels").toObject().value(u"Label65").toString().endsWith(u" руб"));
    // 1000 mm over 200 mm: 5 boxes of 2.5 kg in the stack
    EXPECT_EQ(o.value(u"last").toObject().value(u"PP").toDouble(), 1.85 * 9.81 * 1.15 * 2.5 * 4);

    r = run({u"calc"_s, u"--set"_s, u"CheckBox3=1"_s});
    EXPECT_EQ(r.json().value(u"error").toString(), u"Расчёт не выполнен: Выберите сырьё для заданной композиции.");
    // The catalogue as shipped gives its papers no RCT (0): a composition of them has no strength.
    r = run({u"calc"_s, u"--set"_s, u"CheckBox3=1"_s, u"--select"_s, u"30,79,123"_s});
    EXPECT_EQ(r.json().value(u"error").toString(), u"Расчёт не выполнен: Для выбранного сырья не задан RCT.");
}

TEST_F(CliTest, OperationsSeeTheSelectedPapersOnly)
{
    // Five-layer board counts every paper the catalogue shows; with nothing selected there
    // is no paper, and no board (the unselected seed papers have no SCT to read).
    const QStringList fiveLayerComposition{u"--set"_s, u"CheckBox3=1"_s, u"--set"_s, u"RadioGroup6=1"_s,
                                           u"--set"_s, u"RadioGroup3=2"_s, u"--set"_s, u"RadioGroup9=0"_s};
    const TRun r = run(QStringList{u"op"_s, u"ECT"_s, u"2"_s, u"-1"_s, u"0"_s, u"2.5"_s, u"10"_s, u"590"_s,
                                   u"190"_s, u"0.1"_s} + fiveLayerComposition);
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    // The operation succeeds with status 0 and gives 0 rather than an error.
    EXPECT_EQ(r.out.trimmed(), "{\"ok\":true,\"value\":0}");
}

TEST_F(CliTest, AnAnswerThatCannotBeWrittenIsAFailure)
{
    // The folder is single-quoted for the shell. The --version case needs no user folder, so it
    // goes without one.
    const QString userdata = u" --userdata '"_s + userDir.path() + u"'"_s;
    const QString report = work.filePath(u"r.pdf"_s);
    const QString lines = file(u"lines.txt"_s, "Отчёт\n");
    // clang-format off
    const struct { QString line; QByteArray reason; } cases[] = {
        {u"exec \"$0\" calc"_s + userdata + u" > /dev/full"_s,  "No space left on device"},
        {u"exec \"$0\" calc"_s + userdata + u" >&-"_s,          "Bad file descriptor"},
        {u"exec \"$0\" op StorTime 20"_s + userdata + u" > /dev/full"_s, "No space left on device"},
        {u"exec \"$0\" --version > /dev/full"_s,                "No space left on device"},
        {u"exec \"$0\" pdf '"_s + lines + u"' '"_s + report + u"' >&-"_s, "Bad file descriptor"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const TRun r = shell(c.line);
        EXPECT_EQ(r.status, 1) << c.line.toStdString();
        EXPECT_EQ(r.err, "corvane-cli: cannot write the output: " + c.reason + "\n") << c.line.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(report)); // a closed output stops the work before it starts
}

TEST_F(CliTest, RunawayRequestsEndWithAResultOrAClearError)
{
    const QString tooMany = u"Слишком много ящиков на поддоне: проверьте размеры ящика и поддона."_s;
    // clang-format off
    const struct { QStringList args; QString error; } cases[] = {
        {{u"calc"_s, u"--set"_s, u"PalletB=1e308"_s}, u"Расчёт не выполнен: "_s + tooMany},
        {{u"calc"_s, u"--set"_s, u"Edit2=0.000001"_s}, u""_s},
        {{u"op"_s, u"PalletBoxCount"_s, u"1200"_s, u"1000"_s, u"1950"_s, u"0.000001"_s, u"0.000001"_s, u"190"_s}, tooMany},
        {{u"series"_s, u"--seed"_s, u"1"_s, u"--set"_s, u"Edit24=100"_s, u"--request"_s,
          uR"({"length":300,"width":200,"height":100,"corvane":{"netMassKg":1e12}})"_s}, u""_s},
        {{u"op"_s, u"Q_alpha"_s, u"-1.7e308,1.7e308"_s, u"2"_s, u"0.5"_s}, u""_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        const TRun r = run(c.args);
        EXPECT_EQ(r.status, c.error.isEmpty() ? 0 : 1) << c.args.join(u' ').toStdString();
        // On success the answer has no error member, so toString() gives an empty string, which
        // equals the case's empty expectation.
        EXPECT_EQ(r.json().value(u"error").toString(), c.error) << c.args.join(u' ').toStdString();
    }
}

TEST_F(CliTest, FilesThatCannotBeUsedAreNamedWithTheReason)
{
    const QString folder = work.filePath(u"folder"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = file(u"plain"_s, "x");
    // clang-format off
    const struct { QStringList args; QByteArray err; } cases[] = {
        {{u"calc"_s, u"--settings"_s, folder}, "--settings: Не удалось открыть файл " + folder.toUtf8() + ": Is a directory"},
        {{u"calc"_s, u"--userdata"_s, plain},  "--userdata: not a folder: " + plain.toUtf8()},
        {{u"calc"_s, u"--data"_s, plain},      "--data: not a folder: " + plain.toUtf8()},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Started directly so that run() appends no --userdata. Each bad path is a usage error (2)
        // whose stderr names the option and the reason.
        QProcess p;
        p.start(QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli"), c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(p.readAllStandardError().contains(c.err)) << c.args.join(u' ').toStdString();
    }

    // A user table that is a FIFO fails at once, naming it; an empty start-up table is named.
    QTemporaryDir tables;
    const QString fifo = QDir(tables.path()).filePath(u"raw.xml"_s);
    // A FIFO with no writer would block a plain open for reading, but the run must fail at once
    // with status 1 and name the file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TRun r = shell(u"exec \"$0\" calc --userdata '"_s + tables.path() + u"'"_s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json().value(u"error").toString(),
              u"Не удалось открыть файл "_s + fifo + u": это не обычный файл (канал, устройство или сокет)"_s);
    // The FIFO is removed so that the next run reaches the start-up table instead of failing on
    // the FIFO again.
    QFile::remove(fifo);
    QFile status(QDir(tables.path()).filePath(u"statuquo.xml"_s));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    // A table with one field declared and no rows is reported by name as empty.
    status.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                 "<FIELD attrname=\"LSB\" fieldtype=\"r8\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>");
    status.close();
    r = shell(u"exec \"$0\" calc --userdata '"_s + tables.path() + u"'"_s);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.json().value(u"error").toString().contains(u"statuquo пуст"_s)) << r.out.toStdString();
}

TEST_F(CliTest, AStoredPalletSizeIsDataThatTheCommandLineMayCorrect)
{
    const TRun typed = run({u"calc"_s, u"--set"_s, u"PalletL=1679"_s});
    ASSERT_EQ(typed.status, 0) << typed.err.toStdString();
    for (const QByteArray &stored : {QByteArray("abc"), QByteArray(""), QByteArray("12,5,1")}) {
        SCOPED_TRACE(stored.toStdString());
        const QString settings = file(u"pallet.ini"_s, "[Input]\nPalletL=" + stored + "\n");
        // The file is read first, --set after it, and only then the calculation reads the pallet.
        EXPECT_EQ(run({u"calc"_s, u"--settings"_s, settings, u"--set"_s, u"PalletL=1679"_s}).out, typed.out);

        // Without a correction the calculation fails as the window's does: no usage error.
        const QString reason = u"Введите конечное число: "_s + QString::fromUtf8(stored);
        // The expected line includes the trailing newline; calc and batch must print exactly this
        // same failure.
        const QByteArray calcFailure = u"{\"ok\":false,\"error\":\"Расчёт не выполнен: %1\"}\n"_s.arg(reason).toUtf8();
        // clang-format off
        const struct { QStringList args; QByteArray out; QByteArray err; } cases[] = {
            {{u"calc"_s},                                  calcFailure, ""},
            {{u"series"_s, u"--seed"_s, u"1"_s},           u"{\"ok\":false,\"error\":\"Серия не выполнена: %1\"}\n"_s.arg(reason).toUtf8(), ""},
            {{u"report"_s},                                "", u"Расчёт не выполнен: %1\n"_s.arg(reason).toUtf8()},
            {{u"batch"_s},                                 calcFailure, ""},
        };
        // clang-format on
        for (const auto &c : cases) {
            QProcess p;
            p.start(QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli"),
                    c.args + QStringList{u"--settings"_s, settings, u"--userdata"_s, userDir.path()});
            // A request is written to stdin and the channel closed, so any command that reads
            // standard input sees one request followed by end of file instead of waiting.
            p.write(R"({"length": 400, "width": 300, "height": 200})" "\n");
            p.closeWriteChannel();
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 1) << c.args.first().toStdString();
            EXPECT_EQ(p.readAllStandardOutput(), c.out) << c.args.first().toStdString();
            // report puts its failure on stderr with an empty stdout; the other commands put a
            // JSON failure on stdout. All four exit with 1.
            EXPECT_EQ(p.readAllStandardError(), c.err) << c.args.first().toStdString();
        }
    }
}

TEST_F(CliTest, StoredChoicesOutOfRangeAreReadAsTheWindowShowsThem)
{
    // RadioGroup6 has two items: a stored 2 is the last one, as in the window; typed, it is refused.
    const QString settings = file(u"choice.ini"_s, "[Choice]\nRadioGroup6=2\nRadioGroup3=7\nRadioGroup10=1\n");
    const TRun stored = run({u"calc"_s, u"--settings"_s, settings});
    const TRun typed = run({u"calc"_s, u"--set"_s, u"RadioGroup6=1"_s, u"--set"_s, u"RadioGroup3=3"_s, u"--set"_s,
                            u"RadioGroup10=1"_s});
    ASSERT_EQ(stored.status, 0) << stored.out.toStdString();
    // The stored 2 for RadioGroup6 acts as 1 and the stored 7 for RadioGroup3 acts as 3: the
    // stored run's output equals the typed run's byte for byte.
    EXPECT_EQ(stored.out, typed.out);
    // The same out-of-range 2 given with --set is a usage error.
    EXPECT_EQ(run({u"calc"_s, u"--set"_s, u"RadioGroup6=2"_s}).status, 2);
}

TEST_F(CliTest, ReportFromTheCommandLine)
{
    const QString lines = file(u"lines.txt"_s, "Отчёт\nСтрока: 1\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The pdf command must leave stderr empty, so this variable is removed from the environment to
    // keep Qt's notice off it.
    environment.remove(u"XDG_RUNTIME_DIR"_s); // Qt's notice about it stays off stderr
    const QString report = work.filePath(u"r.pdf"_s);
    TRun r = shell(u"exec \"$0\" pdf '"_s + lines + u"' '"_s + report + u"'"_s, environment);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // On success stdout carries only the output path and a newline.
    EXPECT_EQ(r.out, report.toUtf8() + '\n');
    EXPECT_TRUE(QFileInfo(report).isFile());

    const QString fifo = work.filePath(u"fifo.pdf"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // clang-format off
    const struct { QString line; QByteArray err; } cases[] = {
        {u"exec \"$0\" pdf /dev/zero '"_s + report + u"'"_s, "Файл \"/dev/zero\" больше 2 МБ: это не строки отчёта (отчёт не длиннее 200 страниц)."},
        {u"exec \"$0\" pdf '"_s + lines + u"' '"_s + fifo + u"'"_s,
         "Нельзя записать файл " + fifo.toUtf8() + ": это не обычный файл (канал, устройство или сокет)"},
    };
    // clang-format on
    for (const auto &c : cases) {
        r = shell(c.line);
        EXPECT_EQ(r.status, 1) << c.line.toStdString();
        // Failures of pdf carry the "corvane-cli pdf: " prefix and end with status 1. /dev/zero is
        // refused as too large, and the FIFO is refused as output because it is not a regular
        // file.
        EXPECT_EQ(r.err, "corvane-cli pdf: " + c.err + "\n");
    }
}

// grades: every grade with named members and the choice; a series for one grade; the margin
// from --margin or the settings; a margin that is no number fails with the comparison's prefix.
TEST_F(CliTest, GradesComparesEveryGradeOfTheBoardType)
{
    const TRun r = run({u"grades"_s, u"--set"_s, u"Edit6=1.5"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = r.json();
    EXPECT_TRUE(o.value(u"ok").toBool());
    EXPECT_EQ(o.value(u"edition").toString(), u"9142-90");
    const QJsonArray grades = o.value(u"grades").toArray();
    // Seventeen grades: index 1 is Т-22, and index 6 is the grade checked against Т-242 below.
    ASSERT_EQ(grades.size(), 17);
    const QJsonObject t22 = grades[1].toObject();
    EXPECT_EQ(t22.value(u"grade").toString(), u"Т-22");
    EXPECT_FALSE(t22.value(u"noPrice").toBool());
    EXPECT_EQ(t22.value(u"baseComposition").toString(), u"Арх. К0-125 Арх. Б0-112 Арх. К1-125");
    EXPECT_EQ(o.value(u"choice").toObject().value(u"grade").toString(), u"Т-22");

    // The capacity is the inverse task's for that grade.
    const TRun inverse = run({u"calc"_s, u"--set"_s, u"Edit6=1.5"_s, u"--set"_s, u"CheckBox8=1"_s, u"--set"_s, u"Edit16=Т-242"_s});
    // The capacity reported for grades[6] must equal the Box value that the inverse calc gives for
    // Т-242.
    EXPECT_EQ(grades[6].toObject().value(u"capacityN").toDouble(),
              inverse.json().value(u"last").toObject().value(u"Box").toDouble());

    // A margin of 1000000 leaves no grade chosen, so the choice's grade is null. The series grade
    // is matched even when given as "т242" without the hyphen, and the trial count comes from
    // Edit32.
    const TRun series = run({u"grades"_s, u"--margin"_s, u"1000000"_s, u"--series"_s, u"т242"_s, u"--seed"_s, u"1"_s,
                             u"--set"_s, u"Edit32=50"_s});
    ASSERT_EQ(series.status, 0) << series.err.toStdString();
    const QJsonObject none = series.json();
    EXPECT_TRUE(none.value(u"choice").toObject().value(u"grade").isNull());
    const QJsonObject t242 = none.value(u"grades").toArray()[6].toObject();
    EXPECT_EQ(t242.value(u"series").toObject().value(u"trials").toInt(), 50);
    EXPECT_EQ(t242.value(u"series").toObject().value(u"seed").toInt(), 1);

    // A margin that is not a number fails the comparison with status 1 and its prefix, not as a
    // usage error.
    const TRun margin = run({u"grades"_s, u"--set"_s, u"RequiredMargin=x"_s});
    EXPECT_EQ(margin.status, 1);
    EXPECT_EQ(margin.json().value(u"error").toString(), u"Подбор картона не выполнен: Требуемый запас, %: требуется число.");
    // --series without --seed is a usage error.
    const TRun lonely = run({u"grades"_s, u"--series"_s, u"Т-22"_s});
    EXPECT_EQ(lonely.status, 2);
}

} // namespace
