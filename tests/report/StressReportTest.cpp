/*
 * Tests for saving the report as a PDF, the outcome the report button shows, joining lines into
 * text, and building the report lines from a calculation. A fixed clock is injected so every saved
 * file name can be predicted, and each test writes only inside its own QTemporaryDir. The
 * BuildReportLines fixture gives the engine a data store in a temporary user folder, applies
 * defaults, and fills the input the builder reads.
 */
#include "StressReport.h"

#include "StressData.h"
#include "StressDefaults.h"
#include "StressModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The 42 milliseconds show up as "042" in file names, and the seconds as ":07" in the dated report
// line.
const QDateTime FixedTime(QDate(2025, 1, 31), QTime(14, 25, 7, 42));

// Every call of the returned clock yields the same instant, so repeated saves fall within one
// millisecond and must be told apart by a counter.
TReportClock fixedClock()
{
    return [] { return FixedTime; };
}

TEST(SaveReportToFolder, StampedNameAndACounterWithinTheSameMillisecond)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"userdata/reports"_s); // created on the way
    const QStringList lines{u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s, u"Результаты"_s};
    const QString first = SaveReportToFolder(lines, folder, fixedClock());
    const QString second = SaveReportToFolder(lines, folder, fixedClock());
    const QString third = SaveReportToFolder(lines, folder, fixedClock());
    // Traced: 2025-01-31 14:25:07.042 stamps as 20250131-142507-042. The second and third saves
    // find that name taken and append -1, then -2.
    EXPECT_EQ(first, QDir(folder).filePath(u"Corvane-20250131-142507-042.pdf"_s));
    EXPECT_EQ(second, QDir(folder).filePath(u"Corvane-20250131-142507-042-1.pdf"_s));
    EXPECT_EQ(third, QDir(folder).filePath(u"Corvane-20250131-142507-042-2.pdf"_s));
    for (const QString &name : {first, second, third}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(f.read(8) == "%PDF-1.4");
    }
}

// A name already held by a symbolic link counts as taken, even when the link points at nothing.
TEST(SaveReportToFolder, ANameTakenByALinkIsPassedOverNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(u"victim.txt"_s);
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep me");
    v.close();
    const QString folder = dir.filePath(u"reports"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Another user's links at the names the program is about to take: to a file, and to nothing.
    ASSERT_TRUE(QFile::link(victim, QDir(folder).filePath(u"Corvane-20250131-142507-042.pdf"_s)));
    // This link dangles; writing through it would create "nothing", which is checked further down.
    ASSERT_TRUE(QFile::link(dir.filePath(u"nothing"_s), QDir(folder).filePath(u"Corvane-20250131-142507-042-1.pdf"_s)));
    const QString saved = SaveReportToFolder({u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s}, folder, fixedClock());
    // Both linked names are skipped, so the counter reaches -2.
    EXPECT_EQ(saved, QDir(folder).filePath(u"Corvane-20250131-142507-042-2.pdf"_s));
    EXPECT_FALSE(QFileInfo(saved).isSymLink());
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"nothing"_s)));
    // Nothing else is left in the folder: the two links and the report.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

TEST(SaveAndOpenReport, WhatTheReportButtonShows)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"reports"_s);
    QStringList opened;
    // Stands in for opening the file: it records each name it is given and reports success or
    // failure as asked.
    const auto opener = [&opened](bool works) {
        return [&opened, works](const QString &name) {
            opened << name;
            return works;
        };
    };

    // With no report lines there is only an information message, and not even the folder is
    // created.
    TReportSaveOutcome o = SaveAndOpenReport({}, folder, opener(true), fixedClock());
    EXPECT_EQ(o.Information, u"Сначала выполните расчёт."_s);
    EXPECT_TRUE(o.FileName.isEmpty() && o.Error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is written without a report";

    o = SaveAndOpenReport({u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s}, folder, opener(true), fixedClock());
    EXPECT_TRUE(o.Error.isEmpty() && o.Information.isEmpty());
    EXPECT_EQ(opened, QStringList{o.FileName});

    o = SaveAndOpenReport({u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s}, folder, opener(false), fixedClock());
    // This save falls in the same fixed millisecond as the previous one, hence the -1 suffix.
    EXPECT_TRUE(o.FileName.endsWith(u"-1.pdf"_s));
    EXPECT_EQ(o.Error, u"PDF сохранён, но не удалось открыть его: "_s + o.FileName);
    // A failure to open still leaves the saved file in place and names it in the error.
    EXPECT_TRUE(QFileInfo::exists(o.FileName)) << "the file stays";

    // A folder that cannot be made: the failure's message, no file.
    QFile blocker(dir.filePath(u"file"_s));
    // A regular file called "file" makes the folder "file/reports" impossible to create.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    o = SaveAndOpenReport({u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s}, dir.filePath(u"file/reports"_s), opener(true), fixedClock());
    EXPECT_FALSE(o.Error.isEmpty());
    EXPECT_TRUE(o.FileName.isEmpty());
}

TEST(CalculationReport, EveryLineEndsInCrLf)
{
    // An empty line still gets its own CRLF, while an empty list yields an empty string rather
    // than a lone "\r\n".
    EXPECT_EQ(CalculationReport({u"А"_s, QString(), u"Б: 1"_s}), u"А\r\n\r\nБ: 1\r\n"_s);
    EXPECT_EQ(CalculationReport({}), QString());
}

class BuildReportLinesTest : public ::testing::Test
{
protected:
    // The ru_RU locale makes the date come out as 31.01.2025 in the report line.
    void SetUp() override
    {
        store = std::make_unique<TStressData>(QString(), userDir.path());
        engine.fdm = store.get();
        ApplyDefaults(engine);
        input.Engine = &engine;
        input.PalletLText = u"1200"_s;
        input.PalletBText = u"1000"_s;
        input.Time = FixedTime;
        input.Locale = QLocale(u"ru_RU"_s);
    }

    QTemporaryDir userDir;
    std::unique_ptr<TStressData> store;
    TStressEngine engine;
    TReportInput input;
};

TEST_F(BuildReportLinesTest, DateInTheUsersFormatAndOneLinePerValue)
{
    engine.Edit33.Text = u"Ящик\nдля консервов\r\n"_s;
    const QStringList lines = BuildReportLines(input);
    EXPECT_EQ(lines.at(1), u"Дата и время расчёта: 31.01.2025 14:25:07"_s);
    // Each CR and LF in the description becomes a space: "\n" gives one space and the trailing
    // "\r\n" gives two.
    EXPECT_TRUE(lines.contains(u"Описание ящика: Ящик для консервов  "_s)) << lines.join(u'|').toStdString();
    // Splitting on CRLF yields one extra empty piece after the final break, so this count proves
    // no line holds an embedded break.
    EXPECT_EQ(CalculationReport(lines).split(u"\r\n"_s).size(), lines.size() + 1);
}

TEST_F(BuildReportLinesTest, PapersAreReadWithoutDisturbingTheCatalogue)
{
    // The paper grid shows the whole catalogue with its cursor on some row; the report reads
    // the selected papers and leaves both as they were.
    TClientDataset &raw = store->Raw;
    raw.SetFiltered(false);
    raw.SetRecNo(3);
    const qint32 id = raw.FieldByName(u"ID").AsInteger();
    raw.Edit();
    raw.FieldByName(u"Sel").SetAsBoolean(true);
    raw.Post();
    // The cursor is left on a different row than the selected one, so a restored position can be
    // told from an unmoved one.
    raw.SetRecNo(7);
    const int rows = raw.RecordCount();
    engine.CheckBox3.Checked = true;

    const QStringList lines = BuildReportLines(input);
    EXPECT_TRUE(lines.contains(u"  ID: "_s + QString::number(id)));
    EXPECT_EQ(lines.filter(u"  ID: "_s).size(), 1);
    // After the build, the dataset's filter state, row count and cursor position must all be what
    // they were before.
    EXPECT_FALSE(raw.Filtered());
    EXPECT_EQ(raw.RecordCount(), rows);
    EXPECT_EQ(raw.RecNo(), 7);
}

} // namespace
