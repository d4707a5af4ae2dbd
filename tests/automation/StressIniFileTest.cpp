#include "StressTestEngine.h"

#include "StressIniFile.h"
#include "StressNumbers.h"
#include "StressSettings.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StressIniFileTest, NamesWithoutRegardToCase)
{
    const TIniFile ini = TIniFile::fromText(u"\uFEFF; comment\r\n[input]\r\n edit1 = 400 \r\nEDIT2=\r\n[Flags]\nCheckBox1=x\n"_s);
    EXPECT_EQ(ini.value(u"Input"_s, u"Edit1"_s), u"400"_s);
    EXPECT_EQ(ini.value(u"INPUT"_s, u"Edit2"_s), u""_s);
    EXPECT_FALSE(ini.value(u"Input"_s, u"Edit3"_s).has_value());
    EXPECT_FALSE(ini.value(u"Choice"_s, u"Edit1"_s).has_value());
    EXPECT_FALSE(ini.integer(u"Flags"_s, u"CheckBox1"_s).has_value());
}

TEST(StressIniFileTest, WritingKeepsWhatItDoesNotKnow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    TIniFile ini = TIniFile::fromText(u"[Other]\nkeep=1\n[Input]\nEdit1=5\nOld=x\n"_s);
    ini.setValue(u"input"_s, u"EDIT1"_s, u"6"_s);
    ini.setValue(u"Input"_s, u"Edit2"_s, u"7"_s);
    ini.setValue(u"Interface"_s, u"Currency"_s, u"руб"_s);
    ini.save(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), u"\uFEFF[Other]\r\nkeep=1\r\n[Input]\r\nEDIT1=6\r\nOld=x\r\nEdit2=7\r\n[Interface]\r\nCurrency=руб\r\n"_s.toUtf8());
    EXPECT_EQ(TIniFile::load(path).value(u"interface"_s, u"currency"_s), u"руб"_s);
    EXPECT_FALSE(TIniFile::load(dir.filePath(u"missing.ini"_s)).value(u"Input"_s, u"Edit1"_s).has_value());
}

TEST(StressSettingsTest, AppliedAsTheWindowAppliesThem)
{
    TTestEngine t;
    TStressEngine &e = t.Engine;
    TInterfaceSettings ui;
    ui.PalletLText = u"1200"_s;
    ui.PalletBText = u"1000"_s;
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
    EXPECT_TRUE(e.CheckBox1.Checked);
    EXPECT_FALSE(e.CheckBox9.Checked);
    EXPECT_EQ(ui.GostLoadEdition, 1990);
    EXPECT_EQ(e.CurrencyName, u"$");
    EXPECT_EQ(ui.Language, u"en");
    EXPECT_EQ(ui.PalletLText, u"1200");
    EXPECT_EQ(ui.PalletBText, u"800");

    TIniFile written;
    ui.GostLoadEdition = 2014;
    StoreSettings(e, ui, written);
    const TIniFile reread = TIniFile::fromText(written.text());
    EXPECT_EQ(reread.value(u"Interface"_s, u"GostLoadEdition"_s), u"2014"_s);
    EXPECT_EQ(reread.value(u"Flags"_s, u"CheckBox1"_s), u"1"_s);
    EXPECT_EQ(reread.value(u"Input"_s, u"Edit1"_s), u"400"_s);
    EXPECT_TRUE(written.text().startsWith(u"[Input]"));
}

} // namespace
