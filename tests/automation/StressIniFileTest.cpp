/*
 * Checks the ini reader and writer and the code that maps ini entries to engine slots and
 * interface settings. TIniFile is built from text or loaded from disk; lookups ignore the case of
 * section and name, and setValue edits the stored lines in place, so text() and save() keep
 * unknown sections, comments and order. ApplySettings reads [Input], [Choice], [Flags] and
 * [Interface] into a TStressEngine and a TInterfaceSettings, keeping the current value in the
 * cases tested here where the stored one is absent or unusable, and StoreSettings writes them
 * back. Window geometry and grid column choices go into [Interface] through their own helpers.
 */
#include "StressTestEngine.h"

#include "StressIniFile.h"
#include "StressNumbers.h"
#include "StressSettings.h"
#include "StressWindowSettings.h"

#include "StressErrors.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StressIniFileTest, NamesWithoutRegardToCase)
{
    // The text has a leading byte order mark, a comment line, CRLF and bare LF endings, and blanks
    // around name and value; the blanks are trimmed, so " edit1 = 400 " reads as 400.
    const TIniFile ini = TIniFile::fromText(u"\uFEFF; comment\r\n[input]\r\n edit1 = 400 \r\nEDIT2=\r\n[Flags]\nCheckBox1=x\n"_s);
    EXPECT_EQ(ini.value(u"Input"_s, u"Edit1"_s), u"400"_s);
    // A name with an empty value yields an empty string, while an absent name or section yields no
    // value at all.
    EXPECT_EQ(ini.value(u"INPUT"_s, u"Edit2"_s), u""_s);
    EXPECT_FALSE(ini.value(u"Input"_s, u"Edit3"_s).has_value());
    EXPECT_FALSE(ini.value(u"Choice"_s, u"Edit1"_s).has_value());
    // integer() gives no value for text that is not a number, rather than a zero.
    EXPECT_FALSE(ini.integer(u"Flags"_s, u"CheckBox1"_s).has_value());
}

TEST(StressIniFileTest, WritingKeepsWhatItDoesNotKnow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    TIniFile ini = TIniFile::fromText(u"[Other]\nkeep=1\n[Input]\nEdit1=5\nOld=x\n"_s);
    // Replacing a value rewrites the line with the caller's spelling of the name, here EDIT1,
    // while the section header keeps its stored spelling.
    ini.setValue(u"input"_s, u"EDIT1"_s, u"6"_s);
    ini.setValue(u"Input"_s, u"Edit2"_s, u"7"_s);
    ini.setValue(u"Interface"_s, u"Currency"_s, u"руб"_s);
    // save writes a UTF-8 byte order mark and CRLF line ends; the new name goes after the
    // section's last line and the new section goes at the end.
    ini.save(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), u"\uFEFF[Other]\r\nkeep=1\r\n[Input]\r\nEDIT1=6\r\nOld=x\r\nEdit2=7\r\n[Interface]\r\nCurrency=руб\r\n"_s.toUtf8());
    EXPECT_EQ(TIniFile::load(path).value(u"interface"_s, u"currency"_s), u"руб"_s);
    // A missing file loads as an empty ini instead of throwing.
    EXPECT_FALSE(TIniFile::load(dir.filePath(u"missing.ini"_s)).value(u"Input"_s, u"Edit1"_s).has_value());
}

TEST(StressIniFileTest, TheIndexFindsAndRewritesAsAScanWould)
{
    // Duplicate sections and names: the first wins; comments and the lines before the first
    // section are no values; new names go after a section's last non-empty line.
    TIniFile ini = TIniFile::fromText(u"lead=0\n[A]\nx=1\nX=2\n; y=c\n  \n[b]\ny=3\n[a]\nx=4\nz=5\n\n\n[C]\n"_s);
    // The lookup finds x=1, the first of x and X in the first [A]; z exists only in the later
    // duplicate [a], y is commented out and lead sits before any section, so none of those three
    // is found.
    EXPECT_EQ(ini.value(u"a"_s, u"X"_s), u"1"_s);
    EXPECT_FALSE(ini.value(u"A"_s, u"z"_s).has_value());
    EXPECT_FALSE(ini.value(u"A"_s, u"y"_s).has_value());
    EXPECT_FALSE(ini.value(u""_s, u"lead"_s).has_value());
    // Each write goes through the same index: X=9 replaces x=1, new=6 lands after the comment line
    // and ahead of the blank one, [C] with no lines gets w right after its header, and the write
    // to d finds the [D] that the write before it created.
    ini.setValue(u"A"_s, u"X"_s, u"9"_s);
    ini.setValue(u"a"_s, u"new"_s, u"6"_s);
    ini.setValue(u"b"_s, u"y"_s, u"7"_s);
    ini.setValue(u"C"_s, u"w"_s, u"8"_s);
    ini.setValue(u"D"_s, u"d"_s, u"1"_s);
    ini.setValue(u"d"_s, u"e"_s, u"2"_s);
    EXPECT_EQ(ini.text(), u"lead=0\r\n[A]\r\nX=9\r\nX=2\r\n; y=c\r\nnew=6\r\n  \r\n[b]\r\ny=7\r\n[a]\r\nx=4\r\n"
                          "z=5\r\n\r\n\r\n[C]\r\nw=8\r\n[D]\r\nd=1\r\ne=2\r\n"_s);
    // The index must also answer for names added after loading.
    EXPECT_EQ(ini.value(u"A"_s, u"new"_s), u"6"_s);
    EXPECT_EQ(ini.value(u"d"_s, u"E"_s), u"2"_s);
}

TEST(StressIniFileTest, ALineBreakInAValueIsRefused)
{
    TIniFile ini = TIniFile::fromText(u"[Input]\nEdit33=box\n"_s);
    // Each refused write must leave the text exactly as it was, so nothing is half written.
    const QString before = ini.text();
    // clang-format off
    const struct { QString section, name, value; } cases[] = {
        {u"Input"_s, u"Edit33"_s, u"a\nb"_s},
        {u"Input"_s, u"Edit33"_s, u"a\r[Flags]"_s},
        {u"Input"_s, u"Edit33"_s, u"a\u2028b"_s},
        {u"Input"_s, u"Edit33"_s, u"a\u2029b"_s},
        {u"Input"_s, u"Edit33"_s, u"a\u0085b"_s},
        {u"Input"_s, u"Edit33"_s, u"a\vb\fc"_s},
        {u"Input"_s, u"New\nName"_s, u"x"_s},
        {u"In\rput"_s, u"Edit1"_s, u"x"_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Every kind of line break in a value, a name or a section would start a new line once
        // saved, so each must throw EInvalidArgument with a message about the line break.
        try {
            ini.setValue(c.section, c.name, c.value);
            ADD_FAILURE() << c.value.toStdString();
        } catch (const EInvalidArgument &e) {
            EXPECT_TRUE(e.message().contains(u"перевод строки"_s)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(ini.text(), before);
    // A tab is no line break, so it is stored and read back unchanged.
    ini.setValue(u"Input"_s, u"Edit33"_s, u"a\tb"_s); // a tab stays on its line
    EXPECT_EQ(TIniFile::fromText(ini.text()).value(u"Input"_s, u"Edit33"_s), u"a\tb"_s);
}

TEST(StressIniFileTest, OnlyARegularFileOfAtMostOneMebibyteIsRead)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"settings.ini"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = dir.filePath(u"fifo.ini"_s);
    // mkfifo is POSIX, so this test needs a system that has it; a FIFO with no writer has no data
    // to give, and the test expects load to refuse it for its kind.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(u"big.ini"_s);
    const QString full = dir.filePath(u"full.ini"_s);
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over MaxFileSize is enough to be refused.
        f.write(QByteArray(TIniFile::MaxFileSize + 1, '\n'));
        // As many blank lines as fit, then the value: every lookup used to read them all.
        QFile g(full);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // This file is 7 + (MaxFileSize - 20) + 10 bytes, three under the limit, so it is read,
        // and its value sits behind nearly all of it.
        g.write("[Input]" + QByteArray(TIniFile::MaxFileSize - 20, '\n') + "Edit1=400\n");
    }
    // clang-format off
    const struct { QString path; QString reason; } refused[] = {
        {folder, u"Is a directory"_s},
        {fifo,   u"не обычный файл"_s},
        {big,    u"больше 1 МБ"_s},
    };
    // clang-format on
    for (const auto &r : refused) {
        try {
            TIniFile::load(r.path);
            ADD_FAILURE() << r.path.toStdString();
        } catch (const EDataError &e) {
            // The error names both the path and the reason; a directory is reported with the
            // system's own error text.
            EXPECT_TRUE(e.message().contains(r.path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(r.reason)) << e.message().toStdString();
        }
    }
    const TIniFile ini = TIniFile::load(full);
    // The lookup is repeated a thousand times so that walking all the blank lines on each lookup
    // would show in the run time.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(ini.value(u"Input"_s, u"Edit1"_s), u"400"_s);
}

TEST(StressIniFileTest, UnicodeFilesByTheirByteOrderMarkAnythingElseIsRefused)
{
    QTemporaryDir dir;
    const QString text = u"[Duty]\r\nEnabled=0\r\nInputDir=вход\r\n"_s;
    const QString path = dir.filePath(u"settings.ini"_s);
    // Each call overwrites the same path, so each encoding is loaded from a freshly written file.
    const auto load = [&](const QByteArray &bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        return TIniFile::load(path);
    };
    // As Windows editors save it: UTF-16 with its mark, in either byte order, and UTF-8 with or without one.
    for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                                      QStringConverter::Utf8}) {
        // WriteBom puts the mark in front of the text, and the mark is what tells the three
        // encodings apart.
        QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
        const TIniFile ini = load(encode(text));
        EXPECT_EQ(ini.value(u"Duty"_s, u"InputDir"_s), u"вход"_s) << int(encoding);
    }
    // UTF-8 needs no mark.
    EXPECT_EQ(load(text.toUtf8()).value(u"Duty"_s, u"Enabled"_s), u"0"_s);
    // Without a mark, UTF-16 and a Windows code page are refused, never read with characters lost.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // Neither buffer carries a mark and neither is UTF-8, so both must fail with the message that
    // asks for the file in UTF-8.
    for (const QByteArray &bytes : {QByteArray(utf16(text)), QByteArray("[Duty]\r\nInputDir=\xE2\xF5\xEE\xE4\r\n")}) {
        try {
            load(bytes);
            ADD_FAILURE() << bytes.toHex().constData();
        } catch (const EDataError &e) {
            EXPECT_EQ(e.message(), u"Файл %1 не в кодировке UTF-8: сохраните его в UTF-8."_s.arg(path));
        }
    }
}

TEST(StressSettingsTest, ChoicesOutOfRangeAreShownAsTheWindowShowsThem)
{
    TTestEngine t;
    TStressEngine &e = t.Engine;
    TInterfaceSettings ui;
    // clang-format off
    const struct { const char16_t *name; const char16_t *stored; qint32 shown; } cases[] = {
        {u"RadioGroup6", u"2", 1},   // two items: beyond the last selects the last
        {u"RadioGroup2", u"99", 5},
        {u"RadioGroup9", u"-1", -1},
        {u"RadioGroup9", u"-7", -1}, // below -1: none
        {u"RadioGroup3", u"3", 3},
        {u"RadioGroup1", u"0", 0},
    };
    // clang-format on
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // Each case applies a one-entry [Choice] section to the same engine; the expected index is
        // clamped to the group's last item above and to -1 below.
        ApplySettings(TIniFile::fromText(u"[Choice]\n"_s + name + u'=' + QString::fromUtf16(c.stored)), e, ui);
        EXPECT_EQ(e.Slot(name)->ItemIndex, c.shown) << name.toStdString() << "=" << QString::fromUtf16(c.stored).toStdString();
    }
}

TEST(StressSettingsTest, AppliedAsTheWindowAppliesThem)
{
    TTestEngine t;
    TStressEngine &e = t.Engine;
    TInterfaceSettings ui;
    ui.PalletLText = u"1200"_s;
    ui.PalletBText = u"1000"_s;
    // The text mixes usable entries with ones to skip: Edit37 is the status line, RadioGroup2 is
    // not an integer and 2015 is no accepted edition, so those keep the current values.
    const TIniFile ini = TIniFile::fromText(
        u"[Input]\nEdit1=400\nEdit37=ignored\nPalletB=800\n[Choice]\nRadioGroup9=-1\nRadioGroup2=x\nRadioGroup4=0\n"
        "[Flags]\nCheckBox1=5\nCheckBox9=0\n[Interface]\nGostLoadEdition=2015\nLanguage=en\n"_s);
    ApplySettings(ini, e, ui);
    EXPECT_EQ(e.Edit1.Text, u"400");
    EXPECT_EQ(e.Edit2.Text, u"190");      // missing: kept
    EXPECT_EQ(e.Edit37.Text, u"");        // the status line is no setting
    EXPECT_EQ(e.RadioGroup9.ItemIndex, -1);
    EXPECT_EQ(e.RadioGroup2.ItemIndex, 1); // not an integer: kept
    EXPECT_EQ(e.RadioGroup4.ItemIndex, 0);
    // Any nonzero integer checks a box, here 5.
    EXPECT_TRUE(e.CheckBox1.Checked);
    EXPECT_FALSE(e.CheckBox9.Checked);
    EXPECT_EQ(ui.GostLoadEdition, 1990);
    EXPECT_EQ(e.CurrencyName, u"$");
    EXPECT_EQ(ui.Language, u"en");
    EXPECT_EQ(ui.PalletLText, u"1200");
    // PalletB in [Input] goes to the interface settings, and PalletL is absent, so 1200 stays.
    EXPECT_EQ(ui.PalletBText, u"800");

    TIniFile written;
    ui.GostLoadEdition = 2014;
    // Writing into an empty ini puts [Input] first; a checked box is stored as 1, and the report
    // format, never set here, is written as picture.
    StoreSettings(e, ui, written);
    const TIniFile reread = TIniFile::fromText(written.text());
    EXPECT_EQ(reread.value(u"Interface"_s, u"GostLoadEdition"_s), u"2014"_s);
    EXPECT_EQ(reread.value(u"Flags"_s, u"CheckBox1"_s), u"1"_s);
    EXPECT_EQ(reread.value(u"Input"_s, u"Edit1"_s), u"400"_s);
    EXPECT_TRUE(written.text().startsWith(u"[Input]"));
    EXPECT_EQ(reread.value(u"Interface"_s, u"ReportFormat"_s), u"picture"_s);
}

TEST(StressSettingsTest, ReportFormat)
{
    TTestEngine t;
    // clang-format off
    const struct { const char16_t *stored; TReportFormat before, after; } cases[] = {
        {u"ReportFormat=text",    TReportFormat::Picture, TReportFormat::Text},
        {u"ReportFormat=PICTURE", TReportFormat::Text,    TReportFormat::Picture},
        {u"ReportFormat=jpeg",    TReportFormat::Text,    TReportFormat::Text},    // unknown: kept
        {u"Language=en",          TReportFormat::Picture, TReportFormat::Picture}, // missing: kept
    };
    // clang-format on
    for (const auto &c : cases) {
        // A fresh settings object per case, so only before and the stored line decide the result;
        // the stored value matches without regard to case, and an unknown or missing one keeps
        // before.
        TInterfaceSettings ui;
        ui.ReportFormat = c.before;
        ApplySettings(TIniFile::fromText(u"[Interface]\n"_s + QString::fromUtf16(c.stored)), t.Engine, ui);
        EXPECT_EQ(ui.ReportFormat, c.after) << QString::fromUtf16(c.stored).toStdString();
    }
}

// The window's geometry and grid columns in [Interface]; anything unreadable means: as designed.
TEST(StressWindowSettingsTest, GeometryAndColumnsRoundTrip)
{
    TIniFile ini;
    // An empty ini gives empty geometry and no column choice, which the window takes as its
    // designed layout.
    EXPECT_TRUE(ReadWindowGeometry(ini).isEmpty());
    EXPECT_FALSE(ReadColumnChoice(ini, u"DBGrid1"_s));
    static const char rawGeometry[] = "\x01\xd9\xd0\xcb\x00\x03\x00\x00=\n";
    // The bytes include a zero byte and a line break, which a raw ini line could not hold, so the
    // round trip shows that geometry is encoded when written.
    const QByteArray geometry(rawGeometry, sizeof rawGeometry - 1); // zero bytes inside
    WriteWindowGeometry(ini, geometry);
    WriteColumnChoice(ini, u"DBGrid1"_s, QStringList{u"Producer"_s, u"RCT"_s});
    // nullopt leaves no choice for DBGrid3 to read back.
    WriteColumnChoice(ini, u"DBGrid3"_s, std::nullopt);
    const TIniFile reread = TIniFile::fromText(ini.text());
    EXPECT_EQ(ReadWindowGeometry(reread), geometry);
    // Grid names match without regard to case, and the columns are stored as one comma-joined
    // value.
    EXPECT_EQ(ReadColumnChoice(reread, u"dbgrid1"_s), (QStringList{u"Producer"_s, u"RCT"_s}));
    EXPECT_FALSE(ReadColumnChoice(reread, u"DBGrid3"_s));
    EXPECT_TRUE(ini.text().contains(u"Columns.DBGrid1=Producer,RCT"_s));

    // Geometry text that does not decode reads as empty, and a column list of only blanks and
    // commas reads as no choice.
    const TIniFile broken = TIniFile::fromText(u"[Interface]\nGeometry=not*base64\nColumns.DBGrid2= , ,\n"_s);
    EXPECT_TRUE(ReadWindowGeometry(broken).isEmpty());
    EXPECT_FALSE(ReadColumnChoice(broken, u"DBGrid2"_s));
}

} // namespace
