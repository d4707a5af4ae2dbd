/*
 * Exercises the duty watcher, which polls a watched folder for one JSON request file, calculates
 * it, and publishes a PDF report and, with MoveSource, an archive copy. The fixture wires
 * TDutyWatcher to a fixed clock and GUID, to a calculation on TTestEngine that restores the engine
 * afterwards, and to lists collecting errors, notices and outcomes in order. Settings enter
 * through Apply, which validates them, starts or stops the timer, puts interrupted requests back
 * and clears stale part files. Each poll() runs one tick and then delivers the messages posted
 * during it.
 */
#include "StressTestEngine.h"

#include "StressCalcFlow.h"
#include "StressDuty.h"
#include "StressErrors.h"
#include "StressIniFile.h"
#include "StressJsonInput.h"
#include "StressNumbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// This is the prefix of every message that stops duty, followed by the reason and sometimes by a
// line naming a kept file.
const QString Suspended = u"Дежурство приостановлено: "_s;
// This is the prefix of the line, in an error or a notice, that names a request left aside under
// its processing name.
const QString Kept = u"Исходный JSON сохранён: "_s;
// A request the calculation answers without error, used wherever only the handling of files
// matters.
const QByteArray GoodRequest = R"({"dimensionsMm": {"length": 400, "width": 300, "height": 200}, "profile": "C"})";

// Root passes every permission check; the checks of read-only folders and unreadable files
// need the file capabilities out of the way (nothing changes for other users).
class TWithoutFileCapabilities
{
public:
    // Version 3 capabilities come as two 32-bit words, so each capability is bit cap % 32 of word
    // cap / 32; CAP_FOWNER, which is 3, is bit 3 of word 0. Only the effective set is cut and the
    // permitted set stays, which is what lets the destructor raise the saved set again.
    TWithoutFileCapabilities()
    {
        syscall(SYS_capget, &FHeader, FSaved);
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        syscall(SYS_capset, &FHeader, reduced);
    }
    // Restoring on scope exit gives root its file capabilities back before the test resets the
    // permissions.
    ~TWithoutFileCapabilities() { syscall(SYS_capset, &FHeader, FSaved); }

private:
    // Pid 0 addresses the calling thread, and capabilities are per thread, so only the thread that
    // calls Poll loses them.
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
};

class StressDutyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // base ends with a slash because paths are built by plain concatenation, as in path().
        // Only the watched folder exists at first, so the report and archive folders are made by
        // the watcher.
        base = dir.path() + u'/';
        QDir().mkpath(base + u"in"_s);
        settings.InputDir = u"in"_s;
        settings.ReportDir = u"reports"_s;
        settings.ArchiveDir = u"archive"_s;
        // One second, which Apply turns into the 1000 ms timer interval checked later.
        settings.Seconds = 1;
        watcher.BaseDir = base;
        // A fixed clock and GUID make every output name predictable; see stem.
        watcher.Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 12)); };
        watcher.NewGuid = [] { return QUuid(u"{01234567-89ab-cdef-0123-456789abcdef}"_s); };
        watcher.Calculate = [this](const QString &request) { return calculate(request); };
        watcher.OnError = [this](const QString &m) { errors << m; };
        watcher.OnNotice = [this](const QString &m) { notices << m; };
        // Errors and notices are collected in order, so tests can check that each message came
        // exactly once.
        watcher.OnProcessed = [this](const TDutyOutcome &o) { outcomes << o; };
    }

    // The headless calculation: the request on a fresh copy of the starting inputs.
    QString calculate(const QString &request)
    {
        // Recorded before anything can fail, so the list shows every request that reached the
        // calculation, whether or not it succeeded.
        requests << request;
        TStressEngine &e = t.Engine;
        // The engine is copied first and put back on both paths, so each request starts from the
        // same inputs and a failing one leaves no trace. The rethrow lets the watcher see the
        // failure.
        const TStressEngine start = e;
        TBoxInput input;
        ParseBoxInput(request, input);
        ApplyBoxInputValues(input, e);
        TCalcFlowOptions o;
        // The pallet size texts are taken from the engine after the request's values have been
        // applied.
        o.PalletLText = NumberText(e.PalletL);
        o.PalletBText = NumberText(e.PalletB);
        // The report text is a heading plus one "Title: Value" line per result row, each ended
        // with CRLF.
        QString text = u"ПРЕДЕЛЬНАЯ НАГРУЗКА\r\n"_s;
        try {
            for (const TResultRow &row : RunCalculationFlow(e, o).Rows)
                text += row.Title + u": "_s + row.Value + u"\r\n"_s;
        } catch (...) {
            e = start;
            throw;
        }
        e = start;
        return text;
    }

    // One tick; whatever it reports reaches OnError only after it has returned.
    void poll()
    {
        // A message counted between here and the end of Poll was delivered synchronously, which
        // the check after the call rejects. sendPostedEvents then delivers the queued messages so
        // the assertions that follow can see them.
        const qsizetype before = errors.size() + notices.size();
        watcher.Poll();
        EXPECT_EQ(errors.size() + notices.size(), before) << "a message was shown inside the poll";
        QCoreApplication::sendPostedEvents();
    }

    QString path(const QString &relative) const { return base + relative; }
    // An ASSERT in a void helper returns only from the helper, so the calling test carries on
    // after a failed write.
    void write(const QString &relative, const QByteArray &bytes)
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray read(const QString &relative) const
    {
        QFile f(path(relative));
        // An unopenable file reads as "<missing>", so a missing file does not pass for an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList files(const QString &relative) const
    {
        // Hidden entries are listed too, so dot-prefixed part files show up. Names are sorted, and
        // a folder that does not exist gives an empty list.
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // After a failed poll: duty stopped, the message told once, the request intact.
    void expectSuspended(const QString &message, const QByteArray &request)
    {
        // Busy must be cleared as well, and the watched folder must hold nothing but input.json.
        // The single outcome must carry the same text as the error, prefix included.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first(), Suspended + message);
        EXPECT_FALSE(watcher.Settings.Enabled);
        EXPECT_FALSE(watcher.Timer.isActive());
        EXPECT_FALSE(watcher.Busy);
        EXPECT_EQ(files(u"in"_s), QStringList{u"input.json"_s});
        EXPECT_EQ(read(u"in/input.json"_s), request);
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes.first().Error, errors.first());
    }

    // The clock's time to the millisecond and then the GUID in upper case with braces, after
    // "input-". The report and the archive copy share this stem.
    const QString stem = u"input-20240305-070809-012-{01234567-89AB-CDEF-0123-456789ABCDEF}"_s;
    QTemporaryDir dir;
    QString base;
    TDutySettings settings;
    TDutyWatcher watcher;
    TTestEngine t;
    QStringList requests, errors, notices;
    QList<TDutyOutcome> outcomes;
};

TEST_F(StressDutyTest, AGoodRequestGetsItsReportAndArchiveCopy)
{
    // The request has a UTF-8 byte order mark, leading blanks and a trailing CRLF. The calculation
    // gets the bare JSON, and the archive copy gets the bytes as written.
    const QByteArray request = "\xEF\xBB\xBF  " + GoodRequest + "\r\n";
    write(u"in/input.json"_s, request);
    watcher.Apply(settings);
    // Apply with Enabled set starts the timer at Seconds × 1000 ms.
    EXPECT_TRUE(watcher.Timer.isActive());
    EXPECT_EQ(watcher.Timer.interval(), 1000);
    poll();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(requests, QStringList{QString::fromUtf8(GoodRequest)}); // no mark, trimmed
    EXPECT_TRUE(files(u"in"_s).isEmpty());
    EXPECT_EQ(files(u"reports"_s), QStringList{stem + u".pdf"_s});
    EXPECT_TRUE(read(u"reports/"_s + stem + u".pdf"_s).startsWith("%PDF-"));
    EXPECT_EQ(files(u"archive"_s), QStringList{stem + u".json"_s});
    EXPECT_EQ(read(u"archive/"_s + stem + u".json"_s), request); // the file as it came
    ASSERT_EQ(outcomes.size(), 1);
    // Outcome paths are absolute, made of base plus the relative folders, and Request names the
    // file as it was found rather than a processing name.
    EXPECT_EQ(outcomes.first().Request, path(u"in/input.json"_s));
    EXPECT_EQ(outcomes.first().Report, path(u"reports/"_s + stem + u".pdf"_s));
    EXPECT_EQ(outcomes.first().Archive, path(u"archive/"_s + stem + u".json"_s));
    // A successful poll leaves duty running.
    EXPECT_TRUE(watcher.Settings.Enabled);

    // Without MoveSource the request is deleted; an empty folder is no request.
    settings.MoveSource = false;
    watcher.Apply(settings);
    // A new GUID gives the second report its own name, so reports then holds two files.
    watcher.NewGuid = [] { return QUuid(u"{11111111-2222-3333-4444-555555555555}"_s); };
    write(u"in/input.json"_s, GoodRequest);
    poll();
    // The second poll finds an empty folder and adds no outcome, so the count stays at two.
    poll();
    EXPECT_TRUE(files(u"in"_s).isEmpty());
    EXPECT_EQ(files(u"reports"_s).size(), 2);
    EXPECT_EQ(files(u"archive"_s).size(), 1);
    EXPECT_EQ(outcomes.size(), 2);
}

TEST_F(StressDutyTest, SettingsChecks)
{
    QDir().mkpath(path(u"other"_s));
    // inlink is a symbolic link to the watched folder, so an archive folder given through it has
    // to be recognised as the same folder.
    ASSERT_TRUE(QFile::link(path(u"in"_s), path(u"inlink"_s)));
    const QString interval = u"Интервал должен быть от 1 до 3600 секунд."_s;
    const QString name = u"Укажите имя файла JSON без пути и маски, например input.json."_s;
    const QString watched = u"Каталог наблюдения не существует."_s;
    // Per the table, Seconds 1 to 3600 is accepted and is checked before the file name. The file
    // name is trimmed and its .json matched regardless of case; folder parts, either slash, "..",
    // a colon, wildcards or another extension are refused. A missing watched folder matters only
    // while duty is enabled. The archive folder may not resolve to the watched one through a link,
    // an absolute path or "..", unless MoveSource is off. A blank folder resolves to base.
    const QString archive = u"Каталог переноса должен отличаться от каталога наблюдения."_s;
    // clang-format off
    const struct { const char *what; std::function<void(TDutySettings &)> change; QString message; } cases[] = {
        {"1 s",              [](TDutySettings &s) { s.Seconds = 1; }, {}},
        {"3600 s",           [](TDutySettings &s) { s.Seconds = 3600; }, {}},
        {"0 s",              [](TDutySettings &s) { s.Seconds = 0; }, interval},
        {"3601 s",           [](TDutySettings &s) { s.Seconds = 3601; }, interval},
        {"first rule first", [](TDutySettings &s) { s.Seconds = -1; s.FileName = u"x.txt"_s; }, interval},
        {"upper case",       [](TDutySettings &s) { s.FileName = u"INPUT.JSON"_s; }, {}},
        {"blanks around",    [](TDutySettings &s) { s.FileName = u" order.Json "_s; }, {}},
        {"empty",            [](TDutySettings &s) { s.FileName = u"  "_s; }, name},
        {"folder part",      [](TDutySettings &s) { s.FileName = u"sub/input.json"_s; }, name},
        {"back slash",       [](TDutySettings &s) { s.FileName = u"sub\\input.json"_s; }, name},
        {"two dots",         [](TDutySettings &s) { s.FileName = u"a..json"_s; }, name},
        {"drive colon",      [](TDutySettings &s) { s.FileName = u"c:input.json"_s; }, name},
        {"star",             [](TDutySettings &s) { s.FileName = u"*.json"_s; }, name},
        {"question mark",    [](TDutySettings &s) { s.FileName = u"in?.json"_s; }, name},
        {"other extension",  [](TDutySettings &s) { s.FileName = u"input.txt"_s; }, name},
        {"missing folder",   [](TDutySettings &s) { s.InputDir = u"missing"_s; }, watched},
        {"missing, off",     [](TDutySettings &s) { s.InputDir = u"missing"_s; s.Enabled = false; }, {}},
        {"another folder in other case", [](TDutySettings &s) { s.ArchiveDir = u"IN"_s; }, {}},
        {"archive = watched, link", [](TDutySettings &s) { s.ArchiveDir = u"inlink/"_s; }, archive},
        {"archive = watched, absolute", [this](TDutySettings &s) { s.ArchiveDir = base + u"in/"_s; }, archive},
        {"archive = watched, via ..", [](TDutySettings &s) { s.ArchiveDir = u"other/../in"_s; }, archive},
        {"archive = watched, no move", [](TDutySettings &s) { s.ArchiveDir = u"in"_s; s.MoveSource = false; }, {}},
        {"blank folders",    [](TDutySettings &s) { s.InputDir = u" "_s; s.ArchiveDir = u"other"_s; }, {}},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Each case starts from the fixture settings, changes one or two fields, and expects
        // either no exception (an empty message) or exactly the given message.
        TDutySettings s = settings;
        c.change(s);
        QString message;
        try {
            ValidateDutySettings(s, base);
        } catch (const EInvalidArgument &e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.message) << c.what;
    }

    // A refused Apply changes nothing.
    watcher.Apply(settings);
    TDutySettings bad = settings;
    bad.Seconds = 0;
    // The refused settings are not kept: Seconds, the interval and the running timer stay those of
    // the earlier Apply.
    EXPECT_THROW(watcher.Apply(bad), EInvalidArgument);
    EXPECT_EQ(watcher.Settings.Seconds, 1);
    EXPECT_EQ(watcher.Timer.interval(), 1000);
    EXPECT_TRUE(watcher.Timer.isActive());
    settings.Enabled = false;
    watcher.Apply(settings);
    // Apply with Enabled off stops the timer.
    EXPECT_FALSE(watcher.Timer.isActive());
}

TEST_F(StressDutyTest, FoldersAndTheSettingsFile)
{
    // An empty or blank folder resolves to base, and an absolute one keeps its path with a slash
    // added. A relative one is joined to base and normalised, and a NUL character is refused.
    EXPECT_EQ(ResolveDutyFolder(u""_s, base), base);
    EXPECT_EQ(ResolveDutyFolder(u"  "_s, base), base);
    EXPECT_EQ(ResolveDutyFolder(u"/srv/duty"_s, base), u"/srv/duty/"_s);
    EXPECT_EQ(ResolveDutyFolder(u"a/../b/"_s, base), base + u"b/"_s);
    EXPECT_THROW(ResolveDutyFolder(u"a"_s + QChar(0), base), EInvalidArgument);

    // An empty settings file yields these defaults, with the three folders relative to the duty
    // base.
    const TDutySettings defaults = ReadDutySettings(TIniFile());
    EXPECT_TRUE(defaults.Enabled && defaults.MoveSource);
    EXPECT_EQ(defaults.InputDir, u"userdata/duty/in");
    EXPECT_EQ(defaults.ReportDir, u"userdata/duty/reports");
    EXPECT_EQ(defaults.ArchiveDir, u"userdata/duty/archive");
    EXPECT_EQ(defaults.FileName, u"input.json");
    EXPECT_EQ(defaults.Seconds, 5);

    // Section and key names match regardless of case ([duty], enabled), and other sections are
    // left alone. A Seconds value that is not a number falls back to 5.
    TIniFile ini = TIniFile::fromText(u"[Input]\r\nEdit1=300\r\n[duty]\r\nenabled=0\r\nSeconds=abc\r\nInputDir=/x\r\n"_s);
    const TDutySettings read = ReadDutySettings(ini);
    EXPECT_FALSE(read.Enabled);
    EXPECT_EQ(read.Seconds, 5); // not a number: the default
    EXPECT_EQ(read.InputDir, u"/x");
    settings.MoveSource = false;
    // Storing into the same ini and reading its text back gives the stored values, and the Input
    // section survives.
    StoreDutySettings(settings, ini);
    const TDutySettings back = ReadDutySettings(TIniFile::fromText(ini.text()));
    EXPECT_EQ(back.Enabled, settings.Enabled);
    EXPECT_FALSE(back.MoveSource);
    EXPECT_EQ(back.InputDir, u"in");
    EXPECT_EQ(back.ReportDir, u"reports");
    EXPECT_EQ(back.Seconds, 1);
    EXPECT_EQ(ini.value(u"Input"_s, u"Edit1"_s), u"300"_s); // the rest of the file stays

    // A switch reads as one; any other word is refused rather than taken for "on".
    for (const auto &[text, on] : {std::pair{"1", true}, {"yes", true}, {"On", true}, {"TRUE", true},
                                   {"0", false}, {"no", false}, {" off ", false}, {"False", false}}) {
        // Switch words are matched regardless of case and of surrounding blanks.
        EXPECT_EQ(ReadDutySettings(TIniFile::fromText(u"[Duty]\nEnabled="_s + QString::fromUtf8(text))).Enabled, on) << text;
        EXPECT_EQ(ReadDutySettings(TIniFile::fromText(u"[Duty]\nMoveSource="_s + QString::fromUtf8(text))).MoveSource, on) << text;
    }
    for (const char *text : {"2", "nein", "", "-1"}) {
        try {
            // Empty text and numbers other than 1 and 0 are refused as well, and the message
            // quotes the raw text.
            ReadDutySettings(TIniFile::fromText(u"[Duty]\nEnabled="_s + QString::fromUtf8(text)));
            ADD_FAILURE() << text << " was read";
        } catch (const EInvalidArgument &e) {
            EXPECT_EQ(e.message(), u"[Duty] Enabled: ожидается 1 или 0 (true/false, yes/no, on/off), а не \"%1\"."_s.arg(QString::fromUtf8(text)));
        }
    }

    TDutySettings first = defaults;
    first.ArchiveDir = u"elsewhere"_s; // a folder of the user's is not created
    // Only folders still at their defaults are created, here in and reports. Afterwards the
    // settings pass validation because the watched folder now exists.
    CreateDefaultDutyFolders(first, base);
    EXPECT_TRUE(QFileInfo(path(u"userdata/duty/in"_s)).isDir());
    EXPECT_TRUE(QFileInfo(path(u"userdata/duty/reports"_s)).isDir());
    EXPECT_FALSE(QFileInfo::exists(path(u"elsewhere"_s)));
    EXPECT_NO_THROW(ValidateDutySettings(first, base));
}

TEST_F(StressDutyTest, OneMebibyteIsTheLimit)
{
    // The boundary is tested from both sides: 1048576 bytes (1 MiB) is answered, and one byte more
    // is refused before any calculation.
    for (const qint64 size : {1048576, 1048577}) {
        errors.clear();
        outcomes.clear();
        QByteArray request = GoodRequest;
        // Padding with blanks reaches the exact size while keeping the JSON valid, since blanks
        // are trimmed before parsing.
        request.append(QByteArray(size - request.size(), ' '));
        write(u"in/input.json"_s, request);
        // A refusal disables duty and only Apply enables it again, hence the Apply in each round.
        watcher.Apply(settings);
        poll();
        if (size == 1048576) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            EXPECT_TRUE(files(u"in"_s).isEmpty());
            EXPECT_EQ(read(u"archive/"_s + stem + u".json"_s).size(), size);
        } else {
            expectSuspended(u"JSON больше 1 МБ."_s, request);
            // requests is not cleared between rounds, so its one entry is the first round's.
            EXPECT_EQ(requests.size(), 1); // never claimed
        }
    }
}

TEST_F(StressDutyTest, AFailedRequestIsRestoredIntact)
{
    // clang-format off
    const struct { QByteArray request; QString message; } cases[] = {
        {"[1, 2]",   u"Ожидается объект JSON."_s},
        {" \r\n ",   u"Ожидается объект JSON."_s},
        {"{broken",  u"Ожидается корректный объект JSON."_s},
        {R"({"length": 400, "width": 300, "height": 0})", u"Размер должен быть положительным: height"_s},
        {R"({"length": 400, "width": 300, "height": 200, "corvane": {"humidityPercent": 101}})",
         u"Влажность, %: допустимый диапазон 0 .. 100"_s},
        {"{\"length\": 400, \"width\": 300, \"height\": 200, \"description\": \"\xFF\"}",
         u"Файл JSON не в кодировке UTF-8: "_s + path(u"in/input.json"_s)},
        {R"({"length": 400, "width": 300, "height": 200, "description": ")" + QByteArray(1001, 'a') + "\"}",
         u"Описание ящика длиннее 1000 символов."_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The cases are: not an object, blank text included; broken JSON; a zero dimension; a
        // humidity above 100; a byte that is not valid UTF-8, whose message names the file; and a
        // description of 1001 characters against a limit of 1000.
        SCOPED_TRACE(c.request.toStdString());
        errors.clear();
        outcomes.clear();
        write(u"in/input.json"_s, c.request);
        watcher.Apply(settings);
        poll();
        expectSuspended(c.message, c.request);
        EXPECT_TRUE(files(u"reports"_s).isEmpty());
        EXPECT_TRUE(files(u"archive"_s).isEmpty());
        poll(); // stopped until the next Apply
        EXPECT_EQ(outcomes.size(), 1);
    }
}

TEST_F(StressDutyTest, ANewerRequestUnderTheNameKeepsTheProcessingFile)
{
    write(u"in/input.json"_s, GoodRequest);
    // The calculation puts a newer input.json in place before failing, so the original, by then
    // under its processing name, cannot go back.
    watcher.Calculate = [this](const QString &) -> QString {
        write(u"in/input.json"_s, "{\"newer\": 1}");
        throw EDataError(u"Сбой."_s);
    };
    watcher.Apply(settings);
    poll();
    // The processing name is the request name, then ".processing-", then the same time and GUID as
    // the stem.
    const QString processing = u"input.json.processing-20240305-070809-012-{01234567-89AB-CDEF-0123-456789ABCDEF}"_s;
    ASSERT_EQ(errors.size(), 1);
    // The error gives the calculation's message, then a line naming the processing file that was
    // kept.
    EXPECT_EQ(errors.first(), Suspended + u"Сбой.\n"_s + Kept + path(u"in/"_s + processing));
    EXPECT_EQ(files(u"in"_s), (QStringList{u"input.json"_s, processing}));
    EXPECT_EQ(read(u"in/input.json"_s), "{\"newer\": 1}");
    EXPECT_EQ(read(u"in/"_s + processing), GoodRequest);
}

TEST_F(StressDutyTest, AFileStillBeingWrittenWaits)
{
    watcher.Apply(settings);
    QFile writer(path(u"in/input.json"_s));
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    // Only the first 20 bytes are written, and the file stays open for writing.
    writer.write(GoodRequest.left(20));
    writer.flush();
    // Changed an hour ago as far as its time goes: only the open writer holds it back.
    ASSERT_TRUE(writer.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    poll();
    // Waiting is neither an outcome nor an error, and duty stays enabled.
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(files(u"in"_s), QStringList{u"input.json"_s});
    EXPECT_TRUE(watcher.Settings.Enabled);

    // Closed just now: the lease, not the time, lets it through at once; a reader does not
    // hold it back.
    writer.write(GoodRequest.mid(20));
    writer.close();
    QFile reader(path(u"in/input.json"_s));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    poll();
    ASSERT_EQ(outcomes.size(), 1);
    // The answer arrives on the very next poll, with no error.
    EXPECT_TRUE(outcomes.first().Error.isEmpty()) << outcomes.first().Error.toStdString();
    EXPECT_EQ(read(u"archive/"_s + stem + u".json"_s), GoodRequest);
}

TEST_F(StressDutyTest, FileSystemFailuresSuspendWithTheSystemMessage)
{
    // Read and search rights for the owner only mean nothing can be created, renamed or removed in
    // such a folder; the unreadable request is write-only.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    // clang-format off
    const struct { const char *what; QString file; QFileDevice::Permissions permissions; } cases[] = {
        {"read-only report folder",  u"reports"_s,       readOnly},
        {"read-only archive folder", u"archive"_s,       readOnly},
        {"read-only watched folder", u"in"_s,            readOnly},
        {"unreadable request",       u"in/input.json"_s, QFileDevice::WriteOwner},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        outcomes.clear();
        QDir().mkpath(path(u"reports"_s));
        QDir().mkpath(path(u"archive"_s));
        write(u"in/input.json"_s, GoodRequest);
        // Permissions are set before Apply, and even a read-only watched folder passes validation.
        QFile::setPermissions(path(c.file), c.permissions);
        watcher.Apply(settings);
        {
            // File capabilities are dropped only around the poll, so root meets the permission
            // checks too, while the test itself can still clean up.
            TWithoutFileCapabilities asAnyUser;
            poll();
        }
        // Owner rights come back before any ASSERT, so a failed case still leaves folders that the
        // next case and the removal of the temporary folder can use.
        QFile::setPermissions(path(c.file), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(u"Permission denied"_s)) << errors.first().toStdString();
        // The system's text after the prefix is passed back in, so expectSuspended checks
        // everything except its exact wording.
        expectSuspended(errors.first().mid(Suspended.size()), GoodRequest);
        EXPECT_TRUE(files(u"archive"_s).isEmpty());
        // a report written before the failure stays; nothing half-written is left
        for (const QString &name : files(u"reports"_s)) {
            EXPECT_EQ(name, stem + u".pdf"_s);
            QFile::remove(path(u"reports/"_s + name));
        }
    }
}

TEST_F(StressDutyTest, AWatchedFolderThatGoesAwaySuspends)
{
    watcher.Apply(settings);
    poll();
    EXPECT_TRUE(outcomes.isEmpty()); // nothing to do is no error
    ASSERT_TRUE(QDir(path(u"in"_s)).removeRecursively());
    // The folder's disappearance is found on the next poll and stops duty with the settings
    // message.
    poll();
    EXPECT_EQ(errors, QStringList{Suspended + u"Каталог наблюдения не существует."_s});
    EXPECT_FALSE(watcher.Settings.Enabled);
}

TEST_F(StressDutyTest, AFullDiskLeavesNoFileUnderAFinalName)
{
    // Files may not grow past the limit, as on a full disk: first the report cannot be
    // written, then (with room for the report) the archive copy of a large request.
    QByteArray large = GoodRequest;
    // This request is exactly 1 MiB, the largest accepted, so its archive copy exceeds the 512 KiB
    // limit of the second case.
    large.append(QByteArray(1048576 - large.size(), ' '));
    // clang-format off
    const struct { rlim_t limit; QByteArray request; QString message; QStringList reports; } cases[] = {
        {4096,       GoodRequest, u"File too large: "_s + path(u"reports/"_s + stem + u".pdf"_s), {}},
        {512 * 1024, large,       u"File too large: "_s + path(u"archive/"_s + stem + u".json"_s), {}},
    };
    // clang-format on
    for (const auto &c : cases) {
        errors.clear();
        outcomes.clear();
        write(u"in/input.json"_s, c.request);
        watcher.Apply(settings);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead
        // of ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered, so the old limits can be set again afterwards.
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // 4096 bytes is too small for the report. 512 KiB holds the report but not the 1 MiB
        // archive copy, so each case fails on a different file.
        poll();
        // The limit and the handler are restored right after the poll, before any ASSERT could
        // leave them in place.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        ASSERT_EQ(errors.size(), 1);
        // The message names the final path even though no file is left under it.
        EXPECT_TRUE(errors.first().contains(c.message)) << errors.first().toStdString();
        expectSuspended(errors.first().mid(Suspended.size()), c.request);
        // Nothing was answered: no report, no archive copy, no part left behind.
        EXPECT_EQ(files(u"reports"_s), c.reports);
        EXPECT_TRUE(files(u"archive"_s).isEmpty());

        // With room again, the request is answered once.
        watcher.Apply(settings);
        poll();
        EXPECT_EQ(files(u"reports"_s), QStringList{stem + u".pdf"_s});
        EXPECT_EQ(files(u"archive"_s), QStringList{stem + u".json"_s});
        EXPECT_TRUE(files(u"in"_s).isEmpty());
        // The outputs are removed so the next case starts with empty folders.
        QFile::remove(path(u"reports/"_s + stem + u".pdf"_s));
        QFile::remove(path(u"archive/"_s + stem + u".json"_s));
    }
}

TEST_F(StressDutyTest, InterruptedRequestsGoBackWhenDutyStarts)
{
    // These are processing names left by ended processes. They differ in the millisecond field,
    // which orders older before newer, and stranger does not follow the pattern.
    const QString older = u"input.json.processing-20240101-000000-000-{AAAAAAAA-0000-0000-0000-000000000000}"_s;
    const QString newer = u"input.json.processing-20240101-000000-001-{BBBBBBBB-0000-0000-0000-000000000000}"_s;
    const QString live = u"input.json.processing-20240101-000000-002-{CCCCCCCC-0000-0000-0000-000000000000}"_s;
    const QString stranger = u"input.json.processing-by-hand"_s;
    const QByteArray olderRequest = R"({"length": 400, "width": 300, "height": 200, "description": "older"})";
    const QByteArray newerRequest = R"({"length": 400, "width": 300, "height": 200, "description": "newer"})";
    write(u"in/"_s + older, GoodRequest);
    // Apply finds the interrupted request and renames it back to input.json with its content
    // unchanged.
    watcher.Apply(settings);
    EXPECT_EQ(files(u"in"_s), QStringList{u"input.json"_s});
    EXPECT_EQ(read(u"in/input.json"_s), GoodRequest);

    // The request name is taken: each is kept and reported once. A file another watcher
    // still holds, or one of another pattern, is not touched.
    write(u"in/"_s + older, "{\"older\": 1}");
    write(u"in/"_s + newer, "{\"newer\": 1}");
    write(u"in/"_s + live, "{\"live\": 1}");
    write(u"in/"_s + stranger, "{}");
    QFile held(path(u"in/"_s + live));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    // A held exclusive flock marks the file as in use, and the watcher leaves it alone.
    ASSERT_EQ(flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    watcher.Apply(settings);
    QCoreApplication::sendPostedEvents();
    // A second Apply adds no notice: each kept file is reported once, not once per start.
    watcher.Apply(settings);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notices, (QStringList{Kept + path(u"in/"_s + older), Kept + path(u"in/"_s + newer)}));
    EXPECT_TRUE(errors.isEmpty());

    // Once the name is free they go back one by one, oldest first, and are answered.
    QFile::remove(path(u"in/input.json"_s));
    write(u"in/"_s + older, olderRequest);
    write(u"in/"_s + newer, newerRequest);
    uint n = 0;
    // A distinct GUID per answer keeps the two archive copies apart.
    watcher.NewGuid = [&n] { return QUuid(++n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); };
    poll();
    poll();
    ASSERT_EQ(outcomes.size(), 2);
    // Archive paths are absolute, and dropping base gives the relative path that read() expects.
    EXPECT_EQ(read(outcomes.at(0).Archive.mid(base.size())), olderRequest);
    EXPECT_EQ(read(outcomes.at(1).Archive.mid(base.size())), newerRequest);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The locked file and the file of another pattern are still there.
    EXPECT_EQ(files(u"in"_s), (QStringList{live, stranger}));
}

TEST_F(StressDutyTest, OnlyARegularFileIsARequest)
{
    // Another user's link to a private document of the duty user, a link to nothing, a FIFO,
    // a folder: each is refused with what it is, left where it is, and reported once.
    write(u"private.json"_s, GoodRequest);
    // The encoded path serves the POSIX calls that make and remove each kind of file.
    const QByteArray request = QFile::encodeName(path(u"in/input.json"_s));
    // Both links, to a file or to nothing, get this same message and are left in place.
    const QString link = u"Запрос — символическая ссылка, такой запрос не читается; она оставлена на месте: "_s
                         + path(u"in/input.json"_s);
    // clang-format off
    const struct { const char *what; std::function<void()> make; QString message; } cases[] = {
        {"link",           [&] { ASSERT_EQ(::symlink("../private.json", request.constData()), 0); }, link},
        {"dangling link",  [&] { ASSERT_EQ(::symlink("../nothing.json", request.constData()), 0); }, link},
        {"FIFO",           [&] { ASSERT_EQ(::mkfifo(request.constData(), 0600), 0); },
         u"Не удалось открыть файл "_s + path(u"in/input.json"_s) + u": это не обычный файл (канал, устройство или сокет)"_s},
        {"folder",         [&] { ASSERT_TRUE(QDir().mkpath(path(u"in/input.json"_s))); },
         u"Не удалось открыть файл "_s + path(u"in/input.json"_s) + u": Is a directory"_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        outcomes.clear();
        c.make();
        watcher.Apply(settings);
        poll();
        // The second poll adds nothing, so errors must hold just the one message.
        poll();
        EXPECT_EQ(errors, QStringList{Suspended + c.message});
        // QDir::System lists the FIFO and the dangling link as well, so the check sees that the
        // entry stayed where it was.
        EXPECT_EQ(QDir(path(u"in"_s)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{u"input.json"_s});
        EXPECT_TRUE(files(u"reports"_s).isEmpty());
        EXPECT_TRUE(files(u"archive"_s).isEmpty());
        EXPECT_TRUE(requests.isEmpty());
        ::unlink(request.constData());
        ::rmdir(request.constData());
    }
    // The private file the link pointed to is unchanged.
    EXPECT_EQ(read(u"private.json"_s), GoodRequest);
}

TEST_F(StressDutyTest, ReportAndArchiveCopyGetTheUsersUmask)
{
    write(u"in/input.json"_s, GoodRequest);
    // With umask 077, new files get 0666 & ~077 = 0600, which the loop checks for both outputs.
    const mode_t old = ::umask(077);
    watcher.Apply(settings);
    poll();
    ::umask(old);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    for (const QString &file : {u"reports/"_s + stem + u".pdf"_s, u"archive/"_s + stem + u".json"_s}) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(path(file)).constData(), &st), 0) << file.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
    }
}

TEST_F(StressDutyTest, AnAnsweredRequestIsFinishedNeverAnsweredAgain)
{
    // What a process leaves when it ends after recording the answer: the request under its
    // answered name, and the report and archive copy complete under their part names, or
    // already published. A restart publishes what is missing and deletes the request.
    const QString key = u"20240101-000000-000-{AAAAAAAA-0000-0000-0000-000000000000}"_s;
    // The answered name is the processing name plus ".answered". Part names are the final names
    // with a leading dot and ".part".
    const QString answered = u"in/input.json.processing-"_s + key + u".answered"_s;
    const QString report = u"reports/input-"_s + key + u".pdf"_s, reportPart = u"reports/.input-"_s + key + u".pdf.part"_s;
    const QString archive = u"archive/input-"_s + key + u".json"_s, archivePart = u"archive/.input-"_s + key + u".json.part"_s;
    // clang-format off
    const struct { const char *what; QStringList left; } cases[] = {
        {"killed before publishing",       {reportPart, archivePart}},
        {"killed between the two",         {report, archivePart}},
        {"archive part never written",     {reportPart}},
        {"killed before the last unlink",  {report, archive}},
    };
    // clang-format on
    QDir().mkpath(path(u"reports"_s));
    QDir().mkpath(path(u"archive"_s));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        outcomes.clear();
        // Each case starts with the answered request and the listed leftovers; report parts get
        // PDF-like content and archive parts get the request.
        write(answered, GoodRequest);
        for (const QString &file : c.left)
            write(file, file.startsWith(u"reports") ? QByteArray("%PDF-1.4 report") : GoodRequest);
        watcher.Apply(settings);
        // mid(3) drops "in/", and Apply leaves an answered request under its own name.
        EXPECT_EQ(files(u"in"_s), QStringList{answered.mid(3)}) << "not put back as a new request";
        poll();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(requests.isEmpty()) << "calculated again";
        EXPECT_TRUE(files(u"in"_s).isEmpty());
        // mid(8) drops "reports/" here and "archive/" below, both eight characters long.
        EXPECT_EQ(files(u"reports"_s), QStringList{report.mid(8)});
        // The report keeps the part's content, so it was published rather than made again. Where
        // no archive part existed, the copy comes from the answered request.
        EXPECT_EQ(read(report), "%PDF-1.4 report");
        EXPECT_EQ(files(u"archive"_s), QStringList{archive.mid(8)});
        EXPECT_EQ(read(archive), GoodRequest);
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes.first().Report, path(report));
        EXPECT_EQ(outcomes.first().Archive, path(archive));
        QFile::remove(path(report));
        QFile::remove(path(archive));
    }

    // A failure while finishing suspends duty and keeps the recorded answer for the next start.
    write(answered, GoodRequest);
    write(reportPart, "%PDF-1.4 report");
    // A plain file named blocked makes the archive folder impossible to create.
    write(u"blocked"_s, "a file where the archive folder should be");
    settings.ArchiveDir = u"blocked/archive"_s;
    watcher.Apply(settings);
    poll();
    ASSERT_EQ(errors.size(), 1);
    // The message adds a line naming the answered file, which stays in place and is not calculated
    // again.
    EXPECT_EQ(errors.first(), Suspended + u"Не удалось создать каталог переноса.\n"_s
                                  + u"Запрос рассчитан; отчёт и архивная копия будут завершены, когда дежурство возобновится: "_s
                                  + path(answered));
    EXPECT_EQ(files(u"in"_s), QStringList{answered.mid(3)});
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(StressDutyTest, LeftoversOfAnEndedProcessGoAtStart)
{
    // There are three keys: stale has only parts, recorded has an answered request, and live has a
    // part held by another watcher.
    const QString stale = u"20240101-000000-000-{AAAAAAAA-0000-0000-0000-000000000000}"_s;
    const QString recorded = u"20240101-000000-001-{BBBBBBBB-0000-0000-0000-000000000000}"_s;
    const QString live = u"20240101-000000-002-{CCCCCCCC-0000-0000-0000-000000000000}"_s;
    QDir().mkpath(path(u"reports"_s));
    QDir().mkpath(path(u"archive"_s));
    // Only the parts of the stale key are removed.
    const QStringList gone{u"reports/.input-"_s + stale + u".pdf.part"_s,
                           u"reports/.input-"_s + stale + u".pdf.part.1f2e3d4c5b6a7988.tmp"_s, // older versions
                           u"archive/.input-"_s + stale + u".json.part"_s};
    // These are kept: parts of a key with a recorded answer, a locked part, and names with another
    // prefix or with no key.
    const QStringList kept{u"reports/.input-"_s + recorded + u".pdf.part"_s, u"reports/.input-"_s + live + u".pdf.part"_s,
                           u"reports/.other-"_s + stale + u".pdf.part"_s, u"reports/.input.pdf.part"_s};
    for (const QString &file : gone + kept)
        write(file, "part");
    write(u"in/input.json.processing-"_s + recorded + u".answered"_s, GoodRequest);
    QFile writing(path(u"reports/.input-"_s + live + u".pdf.part"_s)); // a watcher still writes it
    ASSERT_TRUE(writing.open(QIODevice::ReadOnly));
    ASSERT_EQ(flock(writing.handle(), LOCK_EX | LOCK_NB), 0);

    // The cleanup happens inside Apply, so no poll is needed.
    watcher.Apply(settings);
    for (const QString &file : gone)
        EXPECT_FALSE(QFileInfo::exists(path(file))) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(path(file))) << file.toStdString();
}

TEST_F(StressDutyTest, NoPollWhileTheOwnerCalculates)
{
    write(u"in/input.json"_s, GoodRequest);
    watcher.Apply(settings);
    {
        // While a TDutySuspension lives, the watcher is Suspended and a poll does nothing;
        // destroying it clears the flag.
        TDutySuspension calculating(&watcher);
        EXPECT_TRUE(watcher.Suspended);
        poll();
        EXPECT_TRUE(outcomes.isEmpty());
    }
    EXPECT_FALSE(watcher.Suspended);
    poll();
    EXPECT_EQ(outcomes.size(), 1);
    // Constructing and destroying it with nullptr must not fail.
    TDutySuspension noWatcher(nullptr); // a window without duty
}

} // namespace
