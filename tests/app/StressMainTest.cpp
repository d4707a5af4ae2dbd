/*
 * Drives the main window, TFStackingStrength, through GoogleTest cases that act as a user would
 * and then read what the window shows and writes. The CorvaneWindow fixture builds each window in
 * its own temporary folder. The window's message box, text prompt and document opener are replaced
 * by lambdas: messages are collected in Messages, every prompt is answered from Answer, and opened
 * paths are logged in Opened. Each case must call Open first, because Find, Edit, Type, Calculate
 * and Rows all go through FWindow. The last standalone case checks only TTerminationSignals, with
 * no window at all.
 */
#include "StressMain.h"

#include "StressDesign.h"
#include "StressErrors.h"
#include "StressFooter.h"
#include "StressIniFile.h"
#include "StressResultView.h"
#include "StressSignals.h"
#include "StressStartup.h"
#include "StressTestEngine.h" // readable QString values in failures

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Each case gets a fresh QTemporaryDir, so settings, history and manual files never leak from one
// case into another.
class CorvaneWindow : public ::testing::Test
{
protected:
    // Every path below derives from FDir, so a folder that could not be made stops the case before
    // the window is built.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    // Destroys the window while the temporary folder still exists, so anything it does on
    // destruction still finds its files.
    void TearDown() override { FWindow.reset(); }

    // The layout is <tmp>/bin for the program, <tmp>/bin/userdata for the user folder, and
    // <tmp>/bin/userdata/settings.ini for the settings.
    QString ProgramDir() const { return FDir.filePath(u"bin"_s); }
    QString UserDir() const { return QDir(ProgramDir()).filePath(u"userdata"_s); }
    QString SettingsFile() const { return QDir(UserDir()).filePath(u"settings.ini"_s); }

    // Called before Open, so the window reads these exact bytes at start. WriteOnly truncates any
    // earlier file.
    void WriteSettings(const QByteArray &text)
    {
        QDir().mkpath(UserDir());
        QFile f(SettingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    TFStackingStrength &Open()
    {
        QDir().mkpath(UserDir()); // a portable copy: the user folder beside the program
        TCorvaneOptions options;
        // The appdata folder is given as well, but the user folder created beside the program is
        // what the settings cases read back.
        options.Paths = ProgramPathsFor(ProgramDir(), FDir.filePath(u"appdata"_s));
        // Only the text is kept and the icon is dropped. No real box appears, so a case never
        // blocks waiting for a click.
        options.ShowMessage = [this](QMessageBox::Icon, const QString &text) { Messages << text; };
        // Every prompt gets the same reply. In the currency case an empty optional leaves the sign
        // as it was.
        options.AskText = [this](const QString &, const QString &, const QString &) { return Answer; };
        // Opening always reports success here, so a case sees the path the window chose without
        // any viewer starting.
        options.OpenDocument = [this](const QUrl &url) {
            Opened << url.toLocalFile();
            return true;
        };
        // Assigning over an earlier window destroys it. A second Open therefore simulates a
        // restart that reads what the first window saved.
        FWindow = std::make_unique<TFStackingStrength>(options);
        // Shown so that isVisible checks, such as the verdict line's, reflect the window's own
        // choices.
        FWindow->show();
        return *FWindow;
    }

    // Closes the window as its close button does; true when it closed.
    bool Close() { return FWindow->close(); }

    // Returns null when no child has that object name. Callers dereference the result without
    // checking, so a renamed control crashes the case instead of failing an expectation.
    template <typename T> T *Find(const QString &name) { return FWindow->findChild<T *>(name); }
    QLineEdit *Edit(const QString &name) { return Find<QLineEdit>(name); }
    // selectAll first, so the typed text replaces the box's content rather than being added to it.
    void Type(const QString &name, const QString &text)
    {
        QLineEdit *box = Edit(name);
        box->selectAll();
        // Key clicks know Latin keys only; other letters arrive as input does.
        for (const QChar c : text) {
            // Below 0x80 the character is ASCII, so toLatin1 yields the same key, and the window
            // receives real key events for it.
            if (c.unicode() < 0x80)
                QTest::keyClick(box, c.toLatin1());
            else
                box->insert(QString(c));
        }
    }
    // A real mouse click on Button1, so the calculation runs through the same signal path as a
    // user's click.
    void Calculate() { QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton); }
    QList<TResultListRow> Rows() { return FWindow->ResultList->Rows(); }
    // Returns "<no row>" when no caption matches, so a failed comparison prints that text instead
    // of an empty string.
    QString Value(const QString &caption)
    {
        for (const TResultListRow &row : Rows())
            if (row.Caption == caption)
                return row.Value;
        return u"<no row>"_s;
    }

    // Declared before FWindow, so it is destroyed after the window.
    QTemporaryDir FDir;
    std::unique_ptr<TFStackingStrength> FWindow;
    QStringList Messages;
    QStringList Opened;
    // Read afresh by the AskText hook each time the window prompts.
    std::optional<QString> Answer;
};

// U+2212 is the minus sign that the window puts before negative differences, not the ASCII hyphen.
const QString Minus = u"\u2212"_s;
// U+2014 is the em dash shown as the difference of the text rows, which cannot be subtracted.
const QString Dash = u"\u2014"_s;

TEST_F(CorvaneWindow, CalculationFillsTheListAndComparesWithThePreviousOne)
{
    TFStackingStrength &w = Open();
    EXPECT_EQ(w.windowTitle(), u"Предельная нагрузка");
    EXPECT_EQ(w.Status(), u"Введите исходные данные и выполните расчёт.");
    EXPECT_TRUE(Rows().isEmpty());

    Calculate();
    const QList<TResultListRow> first = Rows();
    // Eleven rows with the default inputs. The first calculation has nothing to compare with, so
    // Previous and Difference stay empty.
    ASSERT_EQ(first.size(), 11);
    EXPECT_EQ(first[0].Caption, u"Максимальная нагрузка по ГОСТ 9142-90, Н");
    for (const TResultListRow &row : first) {
        EXPECT_TRUE(row.Previous.isEmpty() && row.Difference.isEmpty()) << row.Caption.toStdString();
        EXPECT_FALSE(row.Value.isEmpty()) << row.Caption.toStdString();
    }
    // The status line shows the engine's Edit37 text after a run.
    EXPECT_EQ(w.Status(), w.Engine->Edit37.Text);
    EXPECT_NE(Find<QLabel>(u"Label44"_s)->text(), u"0"); // the factor page
    EXPECT_EQ(w.ProgressBar1->value(), 100);
    EXPECT_TRUE(Find<QPushButton>(u"Button1"_s)->isEnabled());
    EXPECT_FALSE(w.LastReport.isEmpty());

    // Another box height: other values, each compared with the first calculation's.
    Type(u"Edit3"_s, u"250"_s);
    Calculate();
    const QList<TResultListRow> second = Rows();
    ASSERT_EQ(second.size(), 11);
    // Previous holds the value from the earlier run, row by row in the same order.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(second[i].Previous, first[i].Value) << second[i].Caption.toStdString();
    bool changed = false;
    for (const TResultListRow &row : second) {
        // Board grade and base composition are text rows, so their difference is always the dash.
        if (row.Caption == u"Марка картона" || row.Caption == u"Базовая композиция") {
            EXPECT_EQ(row.Difference, Dash);
            continue;
        }
        // A numeric difference is either "0" or a signed number. At least one row must actually
        // change when the height goes from the default to 250.
        const bool signedDifference = row.Difference.startsWith(u'+') || row.Difference.startsWith(Minus);
        EXPECT_TRUE(row.Difference == u"0" || signedDifference) << row.Difference.toStdString();
        changed = changed || signedDifference;
    }
    EXPECT_TRUE(changed);

    // The same inputs again: every number row shows 0.
    Calculate();
    // Repeating the same inputs makes every numeric row compare with equal values, which shows as
    // "0".
    for (const TResultListRow &row : Rows()) {
        if (row.Caption != u"Марка картона" && row.Caption != u"Базовая композиция") {
            EXPECT_EQ(row.Difference, u"0") << row.Caption.toStdString();
        }
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(CorvaneWindow, FailedCalculationChangesNothing)
{
    TFStackingStrength &w = Open();
    Calculate();
    const QList<TResultListRow> before = Rows();
    const QStringList report = w.LastReport;
    const QString factor = Find<QLabel>(u"Label47"_s)->text();

    // Two different failures: an out-of-range humidity in Edit8, and text that is not a number in
    // the pallet length.
    for (const auto &[box, text] : {std::pair{u"Edit8"_s, u"500"_s}, std::pair{u"PalletLEdit"_s, u"abc"_s}}) {
        const QString kept = Edit(box)->text();
        Type(box, text);
        Messages.clear();
        Calculate();
        // Each failure gives one message, identical to the status line, and leaves the rows, the
        // report and Label47 exactly as they were.
        EXPECT_TRUE(w.Status().startsWith(u"Расчёт не выполнен: ")) << w.Status().toStdString();
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_EQ(Messages[0], w.Status());
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(w.LastReport, report);
        EXPECT_EQ(Find<QLabel>(u"Label47"_s)->text(), factor);
        EXPECT_TRUE(Find<QPushButton>(u"Button1"_s)->isEnabled());
        // Restores the box, so the next pass fails only on its own input.
        Type(box, kept);
    }
    // The message names the rejected text, here "abc".
    EXPECT_EQ(Messages.last(), u"Расчёт не выполнен: Введите конечное число: abc");

    // The next calculation compares with the last one that completed.
    Calculate();
    // Failed runs never become the comparison base: Previous still shows the values from the run
    // before the failures.
    for (int i = 0; i < Rows().size(); ++i)
        EXPECT_EQ(Rows()[i].Previous, before[i].Value);
}

TEST_F(CorvaneWindow, VerdictLineSaysWhetherTheBoxHoldsAndWarnsAboveTheResults)
{
    TFStackingStrength &w = Open();
    auto *line = Find<QLabel>(u"VerdictLine"_s);
    auto *warnings = Find<QLabel>(u"VerdictWarnings"_s);
    ASSERT_TRUE(line && warnings);
    EXPECT_FALSE(line->isVisible()); // nothing to say before a calculation
    EXPECT_EQ(line->accessibleName(), u"Вывод");

    Calculate();
    EXPECT_TRUE(line->isVisible());
    // With the defaults the verdict reports a 44.2 % margin, and no warning is shown.
    EXPECT_EQ(line->text(), u"Ящик выдерживает нагрузку: запас 44.2 %");
    EXPECT_FALSE(warnings->isVisible());
    EXPECT_TRUE(Find<QLabel>(u"VerdictDetails"_s)->text().contains(u"слоёв на поддоне 10"));
    // Index 0 is the title and index 1 the date line, so the verdict lands at index 2.
    EXPECT_EQ(w.LastReport.at(2), u"Вывод: "_s + line->text()); // right after the date line

    // A heavier box in two years' storage: it fails, and the storage time is beyond its table.
    for (const auto &[box, text] : {std::pair{u"Edit1"_s, u"400"_s}, {u"Edit2"_s, u"300"_s}, {u"Edit3"_s, u"250"_s},
                                    {u"Edit6"_s, u"8"_s}, {u"Edit12"_s, u"730"_s}})
        Type(box, text);
    // A 400×300×250 box with mass 8 and 730 days of storage fails. The storage table ends at 365
    // days, so the factor for 365 days is used and a warning appears.
    Calculate();
    EXPECT_TRUE(line->text().startsWith(u"Ящик не выдерживает нагрузку: не хватает ")) << line->text().toStdString();
    EXPECT_TRUE(warnings->isVisible());
    EXPECT_EQ(warnings->text(), u"⚠ Срок хранения 730 дн. вне таблицы фактора (0–365 дн.): фактор взят для 365 дн.");
    EXPECT_TRUE(w.LastReport.contains(u"- Срок хранения 730 дн. вне таблицы фактора (0–365 дн.): фактор взят для 365 дн."));
    const QString failing = line->text();

    // A failed calculation leaves the verdict of the last one that completed.
    Type(u"Edit8"_s, u"500"_s);
    // Humidity 500 makes the calculation fail, which produces one message but keeps the failing
    // verdict.
    Calculate();
    EXPECT_EQ(line->text(), failing);
    EXPECT_EQ(Messages.size(), 1);
    Messages.clear();
    // Restores a valid humidity, so the calculation after the language switch succeeds.
    Type(u"Edit8"_s, u"50"_s);

    // Changing the language rewrites the shown verdict and warning without a new calculation.
    w.LanguageClick(1); // English
    EXPECT_TRUE(line->text().startsWith(u"The box does not withstand the load: short by ")) << line->text().toStdString();
    EXPECT_TRUE(warnings->text().contains(u"Storage time 730 days")) << warnings->text().toStdString();
    w.LanguageClick(0);

    // The inverse task has no verdict.
    QTest::mouseClick(Find<QCheckBox>(u"CheckBox8"_s), Qt::LeftButton);
    // The inverse task hides the verdict line but keeps the warning, because the storage time
    // still exceeds its table.
    Calculate();
    EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(warnings->isVisible()); // the storage time still lies beyond its table
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(CorvaneWindow, SeriesUsesTheSameFlowAndIsOffInTheInverseTask)
{
    TFStackingStrength &w = Open();
    // A series of 200 runs completes. A count of 20000 is refused with a "Серия не выполнена"
    // status.
    Type(u"Edit32"_s, u"200"_s);
    Find<QPushButton>(u"Button9"_s)->click();
    EXPECT_EQ(w.Status(), u"Серия завершена. Показаны квантили; факторы относятся к последнему испытанию.");
    EXPECT_EQ(Rows().size(), 11);
    EXPECT_EQ(w.ProgressBar1->value(), 100);

    Type(u"Edit32"_s, u"20000"_s);
    Find<QPushButton>(u"Button9"_s)->click();
    EXPECT_TRUE(w.Status().startsWith(u"Серия не выполнена: ")) << w.Status().toStdString();

    // The inverse task disables the series button and the required-BCT box.
    QTest::mouseClick(Find<QCheckBox>(u"CheckBox8"_s), Qt::LeftButton);
    EXPECT_FALSE(Find<QPushButton>(u"Button9"_s)->isEnabled());
    EXPECT_FALSE(Edit(u"Edit36"_s)->isEnabled());
}

TEST_F(CorvaneWindow, InputsFollowEachOther)
{
    Open();
    // Layer count from the stack height: 1950 / 372 gives 5.
    Type(u"Edit3"_s, u"372"_s);
    // 1950 / 372 = 5.24, and the whole part 5 is written into Edit5, which stays locked while it
    // is derived.
    Type(u"Edit18"_s, u"1950"_s);
    EXPECT_EQ(Edit(u"Edit5"_s)->text(), u"5");
    EXPECT_FALSE(Edit(u"Edit5"_s)->isEnabled());
    // CheckBox7 unlocks Edit5. From then on a new stack height, 3000, no longer changes the layer
    // count.
    QTest::mouseClick(Find<QCheckBox>(u"CheckBox7"_s), Qt::LeftButton);
    EXPECT_TRUE(Edit(u"Edit5"_s)->isEnabled());
    Type(u"Edit18"_s, u"3000"_s);
    EXPECT_EQ(Edit(u"Edit5"_s)->text(), u"5");

    // A required BCT takes the place of the product mass in the direct task.
    Type(u"Edit36"_s, u"900"_s);
    // A required BCT disables the product mass (Edit6) and Edit24. Switching to the inverse task
    // enables Edit6 again.
    EXPECT_FALSE(Edit(u"Edit6"_s)->isEnabled());
    EXPECT_FALSE(Edit(u"Edit24"_s)->isEnabled());
    QTest::mouseClick(Find<QCheckBox>(u"CheckBox8"_s), Qt::LeftButton);
    EXPECT_TRUE(Edit(u"Edit6"_s)->isEnabled());

    // The five-layer inputs show for five-layer board only.
    EXPECT_TRUE(Edit(u"Edit14"_s)->isHidden());
    FWindow->PageControl1->setCurrentIndex(7);
    // Choosing the second board-type item shows Edit14 and its caption Label82.
    QTest::mouseClick(Find<QRadioButton>(u"RadioGroup6_Item1"_s), Qt::LeftButton);
    EXPECT_FALSE(Edit(u"Edit14"_s)->isHidden());
    EXPECT_FALSE(Find<QLabel>(u"Label82"_s)->isHidden());

    // The arrows step the number and leave any other text alone until used.
    Type(u"Edit8"_s, u"99"_s);
    // 99 steps to 100, and a second Up leaves it at 100, so 100 is the upper limit of Edit8.
    QTest::keyClick(Edit(u"Edit8"_s), Qt::Key_Up);
    QTest::keyClick(Edit(u"Edit8"_s), Qt::Key_Up);
    EXPECT_EQ(Edit(u"Edit8"_s)->text(), u"100");
    // "5,5" is not read as a number by the arrows, so the text stays as typed.
    Type(u"Edit8"_s, u"5,5"_s);
    EXPECT_EQ(Edit(u"Edit8"_s)->text(), u"5,5");
}

TEST_F(CorvaneWindow, WithoutSettingsTheDefaultsStandAndTheFirstCloseWritesThemInOrder)
{
    TFStackingStrength &w = Open();
    EXPECT_TRUE(w.Menus.GostLoad1990->isChecked());
    EXPECT_EQ(w.Engine->CurrencyName, u"$");
    EXPECT_TRUE(w.Menus.CurrencyItems[0]->isChecked());
    EXPECT_TRUE(w.Menus.LanguageItems[0]->isChecked());
    EXPECT_EQ(Edit(u"Edit16"_s)->text(), u"Т22");
    // RadioGroup9 starts with no item chosen, which is stored as -1.
    EXPECT_EQ(Find<TRadioGroup>(u"RadioGroup9"_s)->ItemIndex(), -1);

    Type(u"Edit33"_s, u"Ящик для яблок"_s);
    ASSERT_TRUE(Close());
    QFile f(SettingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Sections must appear in the order Input, Choice, Flags, Interface.
    const qsizetype input = text.indexOf(u"[Input]"), choice = text.indexOf(u"[Choice]"),
                    flags = text.indexOf(u"[Flags]"), interface = text.indexOf(u"[Interface]");
    EXPECT_TRUE(input >= 0 && input < choice && choice < flags && flags < interface) << text.toStdString();
    const TIniFile ini = TIniFile::load(SettingsFile());
    EXPECT_EQ(ini.value(u"Input"_s, u"Edit33"_s, QString()), u"Ящик для яблок");
    EXPECT_EQ(ini.value(u"Choice"_s, u"RadioGroup9"_s, QString()), u"-1");
    EXPECT_EQ(ini.value(u"Interface"_s, u"GostLoadEdition"_s, QString()), u"1990");
    // The pallet length is stored under the key PalletL, not under its control's name.
    EXPECT_EQ(ini.value(u"Input"_s, u"PalletL"_s, QString()), u"1200");
    // The status text in Edit37 is never written to the settings.
    EXPECT_FALSE(ini.value(u"Input"_s, u"Edit37"_s).has_value());

    // Everything comes back after a restart.
    TFStackingStrength &again = Open();
    EXPECT_EQ(Edit(u"Edit33"_s)->text(), u"Ящик для яблок");
    EXPECT_EQ(again.Status(), u"Введите исходные данные и выполните расчёт.");
}

TEST_F(CorvaneWindow, SettingsAreReadAsTheWindowShowsThemAndUnknownEntriesSurvive)
{
    // The file starts with a UTF-8 BOM, uses CRLF line ends, and holds an unknown key, an unknown
    // section and values out of range or not numbers.
    WriteSettings("\xEF\xBB\xBF[Input]\r\nEdit1=300\r\nEdit99=keep me\r\nPalletL=800\r\n"
                  "[Choice]\r\nRadioGroup1=-1\r\nRadioGroup6=7\r\nRadioGroup2=x\r\nRadioGroup5=-4\r\n"
                  "[Flags]\r\nCheckBox1=5\r\nCheckBox9=0\r\n"
                  "[Interface]\r\nGostLoadEdition=2015\r\nCurrency=zł\r\nLanguage=EN\r\n"
                  "[Elsewhere]\r\nName=Value\r\n");
    TFStackingStrength &w = Open();
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"300");
    EXPECT_EQ(w.PalletLEdit->text(), u"800");
    EXPECT_EQ(Find<TRadioGroup>(u"RadioGroup1"_s)->ItemIndex(), -1);
    // RadioGroup6 has two items, so 7 is clamped to index 1. "x" falls back to the default index
    // 1, and -4 becomes -1, meaning no item.
    EXPECT_EQ(Find<TRadioGroup>(u"RadioGroup6"_s)->ItemIndex(), 1); // beyond the last: the last
    EXPECT_EQ(Find<TRadioGroup>(u"RadioGroup2"_s)->ItemIndex(), 1);  // not a number: the default
    EXPECT_EQ(Find<TRadioGroup>(u"RadioGroup5"_s)->ItemIndex(), -1); // below -1: none
    // Any non-zero flag means checked, and it is written back as 1.
    EXPECT_TRUE(Find<QCheckBox>(u"CheckBox1"_s)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(u"CheckBox9"_s)->isChecked());
    // 2015 is not a known edition, so 1990 is used.
    EXPECT_EQ(w.GostLoadEdition, 1990);
    EXPECT_TRUE(w.Menus.GostLoad1990->isChecked());
    // A sign that is not in the menu is used as it is, and no currency item is checked,
    // OtherCurrency included.
    EXPECT_EQ(w.Engine->CurrencyName, u"zł");
    for (QAction *item : w.Menus.CurrencyItems + QList<QAction *>{w.Menus.OtherCurrency})
        EXPECT_FALSE(item->isChecked()) << item->text().toStdString();
    // "EN" is matched regardless of case and is written back in lower case.
    EXPECT_TRUE(w.Menus.LanguageItems[1]->isChecked());

    ASSERT_TRUE(Close());
    const TIniFile ini = TIniFile::load(SettingsFile());
    // Unknown keys and sections are carried through to the saved file.
    EXPECT_EQ(ini.value(u"Input"_s, u"Edit99"_s, QString()), u"keep me");
    EXPECT_EQ(ini.value(u"Elsewhere"_s, u"Name"_s, QString()), u"Value");
    EXPECT_EQ(ini.value(u"Choice"_s, u"RadioGroup1"_s, QString()), u"-1");
    EXPECT_EQ(ini.value(u"Interface"_s, u"GostLoadEdition"_s, QString()), u"1990");
    EXPECT_EQ(ini.value(u"Interface"_s, u"Language"_s, QString()), u"en");
    EXPECT_EQ(ini.value(u"Flags"_s, u"CheckBox1"_s, QString()), u"1");
}

TEST_F(CorvaneWindow, EditionIsWrittenAtOnceAndNamesTheGostRow)
{
    TFStackingStrength &w = Open();
    // Choosing an edition writes the settings at once, and the whole file is created, inputs
    // included.
    w.Menus.GostLoad2014->trigger();
    EXPECT_EQ(w.GostLoadEdition, 2014);
    EXPECT_EQ(w.Status(), u"Редакция ГОСТ изменена. Выполните расчёт.");
    const TIniFile ini = TIniFile::load(SettingsFile());
    EXPECT_EQ(ini.value(u"Interface"_s, u"GostLoadEdition"_s, QString()), u"2014");
    EXPECT_EQ(ini.value(u"Input"_s, u"Edit16"_s, QString()), u"Т22"); // created whole

    Calculate();
    EXPECT_EQ(Rows()[0].Caption, u"Максимальная нагрузка по ГОСТ 9142-2014, Н");
    w.Menus.GostLoad1990->trigger();
    Calculate();
    EXPECT_EQ(Rows()[0].Caption, u"Максимальная нагрузка по ГОСТ 9142-90, Н");
    // Both editions share one row key, so the 1990 row still compares with the 2014 value.
    EXPECT_FALSE(Rows()[0].Previous.isEmpty()); // one key for both editions
}

TEST_F(CorvaneWindow, CurrencyMenuKeepsExactlyOneItemChecked)
{
    TFStackingStrength &w = Open();
    const auto checked = [&w] {
        QStringList names;
        for (QAction *item : w.Menus.CurrencyItems + QList<QAction *>{w.Menus.OtherCurrency})
            if (item->isChecked())
                names << item->objectName();
        return names;
    };
    w.Menus.CurrencyItems[2]->trigger();
    EXPECT_EQ(w.Engine->CurrencyName, u"₽");
    EXPECT_EQ(checked(), QStringList{u"Currency2"_s});

    // The typed sign is trimmed before use.
    Answer = u" zł "_s;
    w.Menus.OtherCurrency->trigger();
    EXPECT_EQ(w.Engine->CurrencyName, u"zł");
    EXPECT_EQ(checked(), QStringList{u"OtherCurrency"_s});
    EXPECT_EQ(w.Status(), u"Знак валюты изменён. Цены не пересчитываются. Выполните расчёт.");

    // Typing € checks the listed € item rather than OtherCurrency.
    Answer = u"€"_s; // a listed sign typed in checks its own item
    w.Menus.OtherCurrency->trigger();
    EXPECT_EQ(checked(), QStringList{u"Currency1"_s});

    // The status is cleared, so any write by the refused answers below would show.
    w.SetStatus(QString());
    // A 13-character sign, a blank answer and a cancel are each refused. The sign, the checked
    // item and the status all stay unchanged.
    for (const std::optional<QString> &answer : {std::optional<QString>(u"1234567890123"_s),
                                                 std::optional<QString>(u"   "_s), std::optional<QString>()}) {
        Answer = answer;
        w.Menus.OtherCurrency->trigger();
        EXPECT_EQ(w.Engine->CurrencyName, u"€");
        EXPECT_EQ(checked(), QStringList{u"Currency1"_s});
        EXPECT_TRUE(w.Status().isEmpty());
    }
}

TEST_F(CorvaneWindow, PastedBoxSizes)
{
    TFStackingStrength &w = Open();
    Type(u"Edit18"_s, u"1950"_s);
    QApplication::clipboard()->setText(u"300,5×200×150"_s);
    // The pasted "300,5×200×150" is split on ×, and its comma becomes a point. The layer count
    // follows the new height: 1950 / 150 = 13.
    w.N1->trigger();
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"300.5");
    EXPECT_EQ(Edit(u"Edit2"_s)->text(), u"200");
    EXPECT_EQ(Edit(u"Edit3"_s)->text(), u"150");
    EXPECT_EQ(Edit(u"Edit5"_s)->text(), u"13"); // 1950 / 150

    // A Latin X is not taken as a separator, so a message appears and the sizes stay as they were.
    QApplication::clipboard()->setText(u"300X200X150"_s);
    w.N1->trigger();
    EXPECT_EQ(Messages, QStringList{u"Скопируйте три размера: длина × ширина × высота."_s});
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"300.5");

    // Typed or pasted into a box, a line break becomes a space.
    Edit(u"Edit33"_s)->clear();
    // The line break is replaced by a space, so the pasted text cannot start a new line in the
    // settings file.
    QApplication::clipboard()->setText(u"Ящик\n[Input]"_s);
    Edit(u"Edit33"_s)->paste();
    EXPECT_EQ(Edit(u"Edit33"_s)->text(), u"Ящик [Input]");
}

TEST_F(CorvaneWindow, CloseKeepsTheWindowOpenWhenTheDataCannotBeSaved)
{
    Open();
    Type(u"Edit33"_s, u"Не потерять"_s);
    // A file where the user folder should be: no write can succeed, whoever runs the test.
    ASSERT_TRUE(QDir().rename(UserDir(), UserDir() + u".moved"_s));
    QFile blocker(UserDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The save fails, so the window stays open and shows one message.
    EXPECT_FALSE(Close());
    EXPECT_TRUE(FWindow->isVisible());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(u"Не удалось сохранить данные: ")) << Messages[0].toStdString();

    // Once the folder is back, closing succeeds and writes both the settings and boxhist.xml.
    ASSERT_TRUE(QFile::remove(UserDir()));
    ASSERT_TRUE(QDir().rename(UserDir() + u".moved"_s, UserDir()));
    EXPECT_TRUE(Close());
    EXPECT_EQ(TIniFile::load(SettingsFile()).value(u"Input"_s, u"Edit33"_s, QString()), u"Не потерять");
    EXPECT_TRUE(QFile::exists(QDir(UserDir()).filePath(u"boxhist.xml"_s)));
}

TEST_F(CorvaneWindow, TerminationSignalClosesAndSaves)
{
    Open();
    Type(u"Edit33"_s, u"После выхода"_s);
    TTerminationSignals termination;
    // SIGTERM is delivered as the Received signal and routed to ExitClick. The case then waits up
    // to 10 s for the window to hide, and the text must have been saved.
    QObject::connect(&termination, &TTerminationSignals::Received, FWindow.get(), [this](int) { FWindow->ExitClick(); });
    std::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FWindow->isVisible(); }, 10000));
    EXPECT_EQ(TIniFile::load(SettingsFile()).value(u"Input"_s, u"Edit33"_s, QString()), u"После выхода");
}

// After a termination signal no box waits for a click: the one open is closed, and so is one
// opened later (a message in the middle of closing).
TEST(TerminationSignals, CloseEveryBoxOpenThenOrLater)
{
    // Stands alone, with no window, and checks only the modal-box closing.
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, &termination,
                     [&termination](int) { termination.CloseModalBoxesFromNowOn(); });
    // The zero-delay timer runs inside the first box's event loop, so SIGTERM arrives while that
    // box is open.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QMessageBox open(QMessageBox::Critical, u"Предельная нагрузка"_s, u"Открыт при сигнале"_s);
    open.exec(); // returns once the signal has been read
    QElapsedTimer clock;
    clock.start();
    // Opened after the signal, this box must also be closed at once. The 5 s limit catches a box
    // left waiting for a click.
    QMessageBox later(QMessageBox::Critical, u"Предельная нагрузка"_s, u"Открыт после сигнала"_s);
    later.exec();
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(CorvaneWindow, BoxRequestIsAppliedAndCalculated)
{
    TFStackingStrength &w = Open();
    Type(u"Edit18"_s, u"1950"_s);
    w.PageControl1->setCurrentIndex(4);
    // Flute "CE" sets RadioGroup3 to 2, the five-layer board (RadioGroup6 = 1) and Edit4 = 7.
    // humidityPercent fills Edit8, and the tab and newline in the description become spaces.
    w.ApplyBoxInput(u"{\"length\": 400, \"width\": 300, \"height\": 250, \"flute\": \"CE\", "
                    u"\"description\": \"Ящик\\nдля\\tяблок\", \"corvane\": {\"humidityPercent\": 60}}"_s);
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"400");
    EXPECT_EQ(Edit(u"Edit3"_s)->text(), u"250");
    EXPECT_EQ(Edit(u"Edit33"_s)->text(), u"Ящик для яблок");
    EXPECT_EQ(Find<TRadioGroup>(u"RadioGroup3"_s)->ItemIndex(), 2);
    EXPECT_EQ(Find<TRadioGroup>(u"RadioGroup6"_s)->ItemIndex(), 1);
    EXPECT_EQ(Edit(u"Edit4"_s)->text(), u"7");
    EXPECT_EQ(Edit(u"Edit8"_s)->text(), u"60");
    // 1950 / 250 = 7.8, and the whole part 7 becomes the layer count.
    EXPECT_EQ(Edit(u"Edit5"_s)->text(), u"7"); // 1950 / 250
    EXPECT_FALSE(Edit(u"Edit14"_s)->isHidden());
    // Applying a request switches to the first tab and runs the calculation, which gives nine rows
    // for five-layer board.
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    EXPECT_EQ(Rows().size(), 9); // five-layer board: one cost row
    const QList<TResultListRow> rows = Rows();

    // Unreadable: nothing changes.
    EXPECT_THROW(w.ApplyBoxInput(u"{\"length\": 1, \"width\": 2}"_s), EStressError);
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"400");
    EXPECT_EQ(Rows(), rows);

    // Readable but not calculable: the request stays in the controls, the results stay.
    try {
        // Humidity -5 is written into the controls, but the calculation fails and throws, and the
        // earlier rows stay.
        w.ApplyBoxInput(u"{\"length\": 500, \"width\": 300, \"height\": 250, \"corvane\": {\"humidityPercent\": -5}}"_s);
        ADD_FAILURE() << "no failure";
    } catch (const EStressError &) {
    }
    EXPECT_EQ(Edit(u"Edit1"_s)->text(), u"500");
    EXPECT_TRUE(w.Status().startsWith(u"Расчёт не выполнен: ")) << w.Status().toStdString();
    EXPECT_EQ(Rows(), rows);

    // A hand-off reports the failure in the status line and refuses.
    EXPECT_EQ(ReceiveHandoff(u"{not json"_s, WindowHandoffHooks(w)), HandoffRejected);
    EXPECT_TRUE(w.Status().startsWith(u"Ошибка входного JSON: ")) << w.Status().toStdString();
    EXPECT_EQ(ReceiveHandoff(QString(), WindowHandoffHooks(w)), HandoffAccepted);
}

TEST_F(CorvaneWindow, MenusOfHelpAndReport)
{
    TFStackingStrength &w = Open();
    w.Menus.Manual->trigger();
    // The Russian manual is looked up at help/manual-ru.html beside the program. A missing file
    // gives a message, and an empty file is enough to open it.
    const QString manual = QDir(ProgramDir()).filePath(u"help/manual-ru.html"_s);
    EXPECT_EQ(Messages, QStringList{u"Файл руководства не найден: "_s + manual});
    QDir().mkpath(QFileInfo(manual).path());
    QFile(manual).open(QIODevice::WriteOnly);
    w.Menus.Manual->trigger();
    EXPECT_EQ(Opened, QStringList{manual});
    EXPECT_EQ(w.Menus.Manual->shortcut(), QKeySequence(Qt::Key_F1));

    Messages.clear();
    Find<QPushButton>(u"Button8"_s)->click();
    EXPECT_EQ(Messages, QStringList{u"Сначала выполните расчёт."_s});

    // Ten language items, with Hebrew at index 7. Triggering index 0 restores the Russian texts.
    EXPECT_EQ(w.Menus.LanguageItems.size(), 10);
    EXPECT_EQ(w.Menus.LanguageItems[7]->text(), u"עברית");
    w.Menus.LanguageItems[1]->trigger();
    EXPECT_TRUE(w.Menus.LanguageItems[1]->isChecked());
    w.Menus.LanguageItems[0]->trigger();
    EXPECT_EQ(Find<QPushButton>(u"Button1"_s)->text(), u"Расчёт");
}

TEST_F(CorvaneWindow, EveryInputHasItsCaptionAsAccessibleNameAndPagesTabInReadingOrder)
{
    Open();
    QStringList missing;
    for (QWidget *w : FWindow->findChildren<QWidget *>()) {
        // Only line edits, check boxes, radio buttons and radio groups need a name. Unnamed
        // widgets and those inside a QInputDialog are skipped.
        if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w)
            && !qobject_cast<TRadioGroup *>(w))
            continue;
        if (w->objectName().isEmpty() || w->parentWidget()->inherits("QInputDialog"))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            missing << w->objectName();
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Edit(u"Edit18"_s))->text(QAccessible::Name),
              u"Максимальная высота штабеля, мм");

    // Page "Условия хранения": row by row, each input before its "СКО" box.
    QStringList order;
    QWidget *w = Edit(u"Edit8"_s);
    // Walks the focus chain from Edit8, skipping widgets that take no focus or have no name, and
    // collects the next nine in order.
    for (int i = 0; i < 9; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty())
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    EXPECT_EQ(order, (QStringList{u"Edit8"_s, u"Edit19"_s, u"Edit9"_s, u"Edit20"_s, u"Edit11"_s, u"Edit21"_s,
                                  u"Edit18"_s, u"Edit5"_s, u"Edit22"_s}));
}

} // namespace
