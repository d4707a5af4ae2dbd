/*
 * Drives the TFTrenova window through QTest: layout, keyboard, context menu, clipboard, box
 * documents given on the command line, the external GOST catalogue and report saving. The
 * TrenovaWindow fixture points HOME and TMPDIR into a temporary folder and sets the Russian
 * default locale. Open builds the window with TTrenovaOptions callbacks that record messages,
 * report-file proposals and opened reports instead of showing dialogs. The catalogue is the
 * StandIn shell script, chosen through QUILLON_STANDARDS and steered by STANDIN_MODE. Tests start
 * it, wait until StandardsRunning is false and read its log.
 */
#include "UTrenova.h"

#include "ULang.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A tiny stand-in for the GOST catalogue: logs how it was started and answers as told.
const char StandIn[] = R"SH(#!/bin/sh
log="$STANDIN_LOG"
printf '%s\n' "$#|$1|$(pwd)" >> "$log"
answer="${1#--select-box-json=}"
case "$STANDIN_MODE" in
  pick) sleep 0.3; printf '%s' '{"dimensionsMm": {"length": 400, "width": 300, "height": 250}, "grossMassKg": 12.5, "stackCount": 5, "boardType": "П"}' > "$answer" ;;
  garbage) printf '%s' 'not json' > "$answer" ;;
  negative) printf '%s' '{"length": 1, "width": 2, "height": 3, "grossMassKg": -1}' > "$answer" ;;
  *) ;;
esac
)SH";

// Each test gets a new temporary folder and window. Environment variables and the default locale
// changed in SetUp or by a test are put back in TearDown.
class TrenovaWindow : public ::testing::Test
{
protected:
    // HOME is redirected so no catalogue installed for the real user is found. TMPDIR contains a
    // blank to check that the answer path reaches the catalogue as one argument. QUILLON_STANDARDS
    // is unset so only InstallStandIn enables the catalogue button.
    void SetUp() override
    {
        // Every path the tests use lies under this folder.
        ASSERT_TRUE(FDir.isValid());
        // The Russian default makes the window read and show numbers with a decimal comma.
        QLocale::setDefault(QLocale(QLocale::Russian));
        FSavedHome = qgetenv("HOME");
        FSavedTmp = qgetenv("TMPDIR");
        qputenv("HOME", FDir.filePath(u"home"_s).toUtf8()); // no catalogue of the user
        qputenv("TMPDIR", FDir.filePath(u"temp dir"_s).toUtf8());
        // Created up front because the catalogue's answer file is made beneath it.
        QDir().mkpath(FDir.filePath(u"temp dir"_s));
        qunsetenv("QUILLON_STANDARDS");
    }

    void TearDown() override
    {
        // The window goes first, so it is destroyed before the locale and environment it was built
        // under are restored.
        FWindow.reset();
        QLocale::setDefault(QLocale::c());
        qputenv("HOME", FSavedHome);
        qputenv("TMPDIR", FSavedTmp);
        qunsetenv("QUILLON_STANDARDS");
        qunsetenv("STANDIN_MODE");
    }

    // Each call builds a new window and drops the previous one. ShowMessage appends to Messages.
    // AskReportFile records the proposal and returns ReportAnswer, where an empty answer means
    // cancelled. OpenReport records the written path.
    TFTrenova &Open(const QStringList &arguments = {})
    {
        TTrenovaOptions options;
        options.Arguments = arguments;
        options.ShowSplash = false;
        options.ShowMessage = [this](QMessageBox::Icon, const QString &text) { Messages << text; };
        options.AskReportFile = [this](const QString &, const QString &, const QString &proposal) {
            Proposals << proposal;
            return ReportAnswer;
        };
        options.OpenReport = [this](const QString &file) { Opened << file; };
        FWindow = std::make_unique<TFTrenova>(options);
        return *FWindow;
    }

    // Looks the widget up by object name and returns nullptr when none matches.
    template <typename T> T *Find(const QString &name) { return FWindow->findChild<T *>(name); }
    QString Text(const QString &label) { return Find<QLabel>(label)->text(); }

    // Writes StandIn as an owner-executable file under catalogue/ and sets the variables it reads.
    // Each start appends "argument count|first argument|working folder" to the log, and the mode
    // picks the answer written to the path after "--select-box-json=". Mode "pick" sleeps 0.3 s
    // first, keeping the process alive long enough to see the disabled button and a second click.
    QString InstallStandIn(const QString &mode)
    {
        const QString exe = FDir.filePath(u"catalogue/Standards"_s);
        QDir().mkpath(QFileInfo(exe).absolutePath());
        QFile file(exe);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StandIn);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QUILLON_STANDARDS", exe.toUtf8());
        qputenv("STANDIN_MODE", mode.toUtf8());
        qputenv("STANDIN_LOG", FDir.filePath(u"standin.log"_s).toUtf8());
        return exe;
    }

    // One line per start of the catalogue; an empty list if it never ran.
    QStringList StandInLog()
    {
        QFile log(FDir.filePath(u"standin.log"_s));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    void WaitForCatalogue()
    {
        // The process ends asynchronously, and polling for up to 10 s lets the event loop deliver
        // its finish to the window.
        QTRY_VERIFY_WITH_TIMEOUT(!FWindow->StandardsRunning(), 10000);
    }

    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(FDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile closes when it leaves scope, so the bytes are flushed before the caller uses
        // the returned path.
        return file.fileName();
    }

    QTemporaryDir FDir;
    // Replaced by each Open and destroyed first in TearDown.
    std::unique_ptr<TFTrenova> FWindow;
    QByteArray FSavedHome, FSavedTmp;
    // What the Open callbacks recorded, in call order.
    QStringList Messages, Proposals, Opened;
    // Answer handed back by AskReportFile.
    QString ReportAnswer;
};

// Expected geometry and optional text of one named widget. W of 0 means the width comes from
// sizeHint, since labels grow with their text.
struct Place
{
    const char16_t *Name;
    int X, Y, W, H;
    const char16_t *Text;
};

// The central widget is 900 x 445. The spin box starts at 8 with a maximum of 100, and Edit5
// mirrors the count as "8". The report button has no object name and is reached through
// ReportButton(). ButtonStandards does not exist while no catalogue is found.
TEST_F(TrenovaWindow, ControlsStandWhereTheLayoutPutsThem)
{
    TFTrenova &w = Open();
    EXPECT_EQ(w.objectName(), u"FTrenova"_s);
    EXPECT_EQ(w.centralWidget()->size(), QSize(900, 445));
    EXPECT_EQ(w.windowTitle(), u"Определение характеристик гофрокартона по ГОСТ 9142-2014"_s);
    // clang-format off
    const Place places[] = {
        {u"Image1",  0, 0, 900, 98, nullptr},
        {u"Edit1",   8, 136, 57, 21, u"300"},  {u"Edit2", 72, 136, 57, 21, u"200"}, {u"Edit3", 136, 136, 57, 21, u"100"},
        {u"Edit4",   8, 182, 41, 21, u"3"},
        {u"UpDown1", 8, 254, 74, 21, nullptr},
        {u"RadioGroup1", 245, 104, 112, 53, nullptr},
        {u"HeightCutouts", 372, 122, 350, 17, u"Имеются высеченные элементы по высоте"},
        {u"ProductSupportsStack", 372, 146, 350, 17, u"Продукция воспринимает нагрузку штабеля"},
        {u"HighHumidityStorage", 372, 170, 350, 17, u"Хранение при влажности 75-80% (K0=1,86)"},
        {u"Button1", 740, 122, 75, 25, u"Расчет"}, {u"Button2", 818, 122, 75, 25, u"Закрыть"},
        // labels grow with longer texts (width 0: as wide as the text)
        {u"Label1",  8, 104, 235, 16, u"Внутренние размеры гофроящика, мм"},
        {u"Label2",  8, 120, 57, 16, u"Длина"}, {u"Label4", 136, 120, 57, 16, u"Высота"},
        {u"Label5",  8, 163, 0, 16, u"Масса брутто упаковки с продукцией, кг"},
        {u"Label8",  8, 310, 725, 16, u"Усилие сопротивления сжатию ящика, Н"},
        {u"Label18", 8, 396, 725, 16, u"Марка гофрокартона"},
        {u"Label10", 742, 310, 150, 16, u"0"}, {u"Label19", 742, 396, 150, 16, u"-"},
    };
    // clang-format on
    for (const Place &p : places) {
        const QString name = QString::fromUtf16(p.Name);
        auto *widget = Find<QWidget>(name);
        ASSERT_NE(widget, nullptr) << qPrintable(name);
        // A zero width in the table is replaced by the widget's size hint.
        const QRect expected(p.X, p.Y, p.W ? p.W : widget->sizeHint().width(), p.H);
        EXPECT_EQ(widget->geometry(), expected) << qPrintable(name);
        if (p.Text) {
            // Reading the "text" property compares labels, line edits, check boxes and buttons the
            // same way.
            const QVariant text = widget->property("text");
            EXPECT_EQ(text.toString(), QString::fromUtf16(p.Text)) << qPrintable(name);
        }
    }
    EXPECT_EQ(Find<QSpinBox>(u"UpDown1"_s)->value(), 8);
    EXPECT_EQ(Find<QSpinBox>(u"UpDown1"_s)->maximum(), 100);
    EXPECT_EQ(Find<QLineEdit>(u"Edit5"_s)->text(), u"8"_s);
    EXPECT_TRUE(Find<QRadioButton>(u"RadioGroup1Item0"_s)->isChecked());
    EXPECT_EQ(w.ReportButton()->geometry(), QRect(740, 414, 156, 25));
    EXPECT_TRUE(w.ReportButton()->objectName().isEmpty());
    EXPECT_EQ(Find<QPushButton>(u"ButtonStandards"_s), nullptr); // no catalogue installed
}

// A label keeps its reading edge as its text changes: the left edge when left to right, the right
// edge when right to left. A short text brings it back to its design width, not narrower.
TEST_F(TrenovaWindow, LabelsFollowTheirTextFromTheirReadingEdge)
{
    TFTrenova &w = Open();
    w.show();
    auto *label = Find<QLabel>(u"Label5"_s);
    const QRect design = label->geometry();
    label->setText(u"Gross mass of one packed box with its product inside, kg"_s);
    // QTRY_ because the new size is applied after layout events run.
    QTRY_COMPARE(label->width(), label->sizeHint().width());
    EXPECT_EQ(label->x(), design.x());

    w.setLayoutDirection(Qt::RightToLeft);
    label->setText(u"short"_s);
    QTRY_COMPARE(label->width(), design.width());
    label->setText(u"Gross mass of one packed box with its product inside, kg"_s);
    QTRY_COMPARE(label->width(), label->sizeHint().width());
    EXPECT_EQ(label->geometry().right(), design.right()); // right to left: the right edge stays
}

TEST_F(TrenovaWindow, CalculatesInTheUsersNumberFormat)
{
    Open();
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    EXPECT_EQ(Text(u"Label10"_s), u"617,4"_s);
    EXPECT_EQ(Text(u"Label11"_s), u"50,6"_s);
    EXPECT_EQ(Text(u"Label14"_s), u"2,2"_s);
    EXPECT_EQ(Text(u"Label15"_s), u"1,1"_s);
    EXPECT_EQ(Text(u"Label17"_s), u"8"_s);
    EXPECT_EQ(Text(u"Label19"_s), u"Т-24"_s);

    auto *mass = Find<QLineEdit>(u"Edit4"_s);
    mass->clear();
    QTest::keyClicks(mass, u"5,0"_s);
    QTest::mouseClick(Find<QCheckBox>(u"HeightCutouts"_s), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    EXPECT_EQ(Text(u"Label10"_s), u"205,8"_s);

    auto *carries = Find<QCheckBox>(u"ProductSupportsStack"_s);
    QTest::mouseClick(carries, Qt::LeftButton);
    EXPECT_FALSE(Find<QCheckBox>(u"HighHumidityStorage"_s)->isEnabled());
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    EXPECT_EQ(Text(u"Label10"_s), u"не проводится"_s);
    EXPECT_EQ(Text(u"Label14"_s), u"не требуется"_s);
    QTest::mouseClick(carries, Qt::LeftButton);
    EXPECT_TRUE(Find<QCheckBox>(u"HighHumidityStorage"_s)->isEnabled());
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(TrenovaWindow, UnreadableInputIsReportedAndChangesNoLabel)
{
    Open();
    // The message quotes the unreadable text. Label10 keeps its initial "0" because nothing was
    // calculated.
    Find<QLineEdit>(u"Edit1"_s)->setText(u"three hundred"_s);
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(u"three hundred"_s));
    EXPECT_EQ(Text(u"Label10"_s), u"0"_s);

    // a zero width, no box in the stack: refused with the reason, no label changes
    Find<QLineEdit>(u"Edit1"_s)->setText(u"300"_s);
    Find<QLineEdit>(u"Edit2"_s)->setText(u"0"_s);
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_EQ(Messages[1], u"Ширина гофроящика должна быть больше нуля, а не 0."_s);
    Find<QLineEdit>(u"Edit2"_s)->setText(u"200"_s);
    // Setting Edit5 to 0 is enough to reach the stack count check, whose message quotes that 0.
    Find<QLineEdit>(u"Edit5"_s)->setText(u"0"_s);
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 3);
    EXPECT_EQ(Messages[2], u"В штабеле должен быть хотя бы один ящик, а не 0."_s);
    EXPECT_EQ(Text(u"Label10"_s), u"0"_s);
    EXPECT_EQ(Text(u"Label19"_s), u"-"_s);
}

// The answer is applied to the inputs, calculated, and then deleted.
TEST_F(TrenovaWindow, CatalogueAnswerIsAppliedCalculatedAndDeleted)
{
    const QString exe = InstallStandIn(u"pick"_s);
    TFTrenova &w = Open();
    auto *button = Find<QPushButton>(u"ButtonStandards"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(200, 134, 25, 31));
    EXPECT_EQ(button->toolTip(), u"выбрать из ГОСТа"_s);

    QTest::mouseClick(button, Qt::LeftButton);
    // The 0.3 s sleep in "pick" mode keeps the catalogue running at this point, and the button
    // stays disabled until it ends.
    ASSERT_TRUE(w.StandardsRunning());
    EXPECT_FALSE(button->isEnabled());
    // Read while the catalogue runs, before the window clears the name. It lies under
    // TMPDIR/Quillon/Gost9142-Standards, and the blank in "temp dir" checks that the path is
    // passed as a single argument.
    const QString answer = w.StandardsResultFile();
    EXPECT_TRUE(answer.startsWith(QDir(FDir.filePath(u"temp dir"_s)).filePath(u"Quillon/Gost9142-Standards/selected-box-"_s)))
        << qPrintable(answer);
    w.StandardsButtonClick(); // a second click while the catalogue is open starts nothing
    WaitForCatalogue();

    const QStringList log = StandInLog();
    ASSERT_EQ(log.size(), 1);
    // one argument, the path with its blank intact; started in the catalogue's folder
    EXPECT_EQ(log[0], u"1|--select-box-json="_s + answer + u'|' + QFileInfo(exe).absolutePath());
    EXPECT_EQ(Find<QLineEdit>(u"Edit1"_s)->text(), u"400"_s);
    EXPECT_EQ(Find<QLineEdit>(u"Edit3"_s)->text(), u"250"_s);
    // The mass is shown in Russian form with two decimals.
    EXPECT_EQ(Find<QLineEdit>(u"Edit4"_s)->text(), u"12,50"_s);
    EXPECT_EQ(Find<QSpinBox>(u"UpDown1"_s)->value(), 5);
    // boardType "П" selects the second radio button.
    EXPECT_TRUE(Find<QRadioButton>(u"RadioGroup1Item1"_s)->isChecked());
    // The new count 5 enters the force as 4.
    EXPECT_EQ(Text(u"Label10"_s), u"1470"_s); // 9.8 * 3 * 12.5 * 4
    // The answer file is deleted and its name cleared once it has been read.
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_TRUE(w.StandardsResultFile().isEmpty());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(Messages.isEmpty());
}

// Cancel mode writes nothing and the window stays silent. Bad JSON and a negative mass each give a
// message, and a refused answer changes no input. A script without execute permission fails to
// start with a coded message and leaves the button enabled. A removed script is reported as not
// found.
TEST_F(TrenovaWindow, CatalogueCancelBadAnswerMissingOrUnstartable)
{
    InstallStandIn(u"cancel"_s);
    TFTrenova &w = Open();
    w.StandardsButtonClick();
    WaitForCatalogue();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Text(u"Label10"_s), u"0"_s);

    qputenv("STANDIN_MODE", "garbage");
    w.StandardsButtonClick();
    // Taken right after the start, before the finish clears it, so the deletion of this file can
    // be checked.
    const QString answer = w.StandardsResultFile();
    WaitForCatalogue();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], u"Ошибка выбора ящика из ГОСТа: Не удалось прочитать размеры выбранного ящика."_s);
    EXPECT_FALSE(QFile::exists(answer));

    qputenv("STANDIN_MODE", "negative");
    w.StandardsButtonClick();
    WaitForCatalogue();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_EQ(Messages[1], u"Ошибка выбора ящика из ГОСТа: Масса брутто не может быть отрицательной."_s);
    EXPECT_EQ(Find<QLineEdit>(u"Edit1"_s)->text(), u"300"_s);

    auto *button = Find<QPushButton>(u"ButtonStandards"_s);
    // Dropping the execute bit makes the start itself fail.
    QFile::setPermissions(qEnvironmentVariable("QUILLON_STANDARDS"), QFile::ReadOwner | QFile::WriteOwner);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 3);
    EXPECT_EQ(Messages[2], u"Не удалось запустить Справочник ГОСТов. Код 13"_s); // not executable
    EXPECT_FALSE(w.StandardsRunning());
    EXPECT_TRUE(Find<QPushButton>(u"ButtonStandards"_s)->isEnabled());

    QFile::remove(qEnvironmentVariable("QUILLON_STANDARDS"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 4);
    EXPECT_EQ(Messages[3], u"Справочник ГОСТов не найден в системе."_s);
}

// The argument is a file path whose upper-case ".JSON" extension is accepted. A quoted "500" and a
// quoted "TRUE" are taken as a number and a flag. A stack count of 150 raises the spin box maximum
// above 100. The values apply during construction, while the calculation waits for the event loop:
// 9.8 * 0.6 * 10 * 149 = 8761,2. Unlike a catalogue answer, the file is kept.
TEST_F(TrenovaWindow, CommandLineBoxIsAppliedThenCalculatedAndKept)
{
    const QString file = WriteFile(u"box.JSON"_s, R"({"length": "500", "width": 400, "height": 300,
        "grossMassKg": 10, "stackCount": 150, "hasHeightCutouts": "TRUE"})");
    Open({file});
    EXPECT_EQ(Find<QLineEdit>(u"Edit1"_s)->text(), u"500"_s);
    EXPECT_EQ(Find<QSpinBox>(u"UpDown1"_s)->maximum(), 150);
    EXPECT_EQ(Find<QSpinBox>(u"UpDown1"_s)->value(), 150);
    EXPECT_TRUE(Find<QCheckBox>(u"HeightCutouts"_s)->isChecked());
    EXPECT_EQ(Text(u"Label10"_s), u"0"_s); // the calculation follows once the window runs
    QTRY_COMPARE(Text(u"Label10"_s), u"8761,2"_s); // 9.8 * 0.6 * 10 * 149
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(TrenovaWindow, UnusableCommandLineBoxSaysWhyAndLeavesTheDefaults)
{
    struct Case
    {
        // Bytes and the reason expected after the common message prefix.
        QByteArray Bytes; // empty: no such file
        const char16_t *Why;
    };
    // clang-format off
    const Case cases[] = {
        {"[1, 2, 3]",                                             u"Документ ящика не является объектом JSON."},
        {"{\"length\": 1}",                                       u"В документе ящика нет размера \"width\" или он не число."},
        {R"({"length": 1, "width": 2, "height": 3, "stackCount": 0})", u"Некорректное число ящиков в штабеле."},
        {{},                                                      u"Файл не найден."},
    };
    // clang-format on
    for (const Case &c : cases) {
        Messages.clear();
        // Empty bytes leave missing.json uncreated. Otherwise bad.json is rewritten for each case.
        const QString file = c.Bytes.isEmpty() ? FDir.filePath(u"missing.json"_s) : WriteFile(u"bad.json"_s, c.Bytes);
        // Opening again replaces the previous window.
        Open({file});
        // The message comes only once the event loop runs.
        QTRY_COMPARE(Messages.size(), 1); // once the window runs
        EXPECT_EQ(Messages[0], u"Документ ящика \""_s + file + u"\" не применен, окно открыто со значениями по умолчанию. "_s
                                   + QString::fromUtf16(c.Why));
        // The wait gives any late apply or calculation time to show, so the defaults are checked
        // after it.
        QTest::qWait(150);
        EXPECT_EQ(Find<QLineEdit>(u"Edit1"_s)->text(), u"300"_s);
        EXPECT_EQ(Text(u"Label10"_s), u"0"_s);
    }
}

// Paste (N1) and CopyResults are shared by the context menu and the Edit menu. Paste fills only
// the three size edits and does not calculate. Text without three sizes and an empty clipboard
// give different messages.
TEST_F(TrenovaWindow, ClipboardPasteFillsTheDimensionsOnly)
{
    TFTrenova &w = Open();
    w.show();
    // the window's context menu holds the paste item
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    // The event goes to a label, and the window's menu opens anyway.
    QApplication::sendEvent(Find<QLabel>(u"Label8"_s), &menu);
    EXPECT_TRUE(w.PopupMenu1->isVisible());
    EXPECT_EQ(w.PopupMenu1->actions(), (QList<QAction *>{w.N1, w.CopyResults}));
    EXPECT_EQ(w.N1->text(), u"Вставить ящик из буфера"_s);
    w.PopupMenu1->close();
    EXPECT_EQ(w.MenuEdit->actions(), (QList<QAction *>{w.N1, w.CopyResults})); // and the menu bar's "Правка"

    QGuiApplication::clipboard()->setText(u"400,5 х 300 х 200"_s);
    w.N1->trigger();
    EXPECT_EQ(Find<QLineEdit>(u"Edit1"_s)->text(), u"400,5"_s);
    EXPECT_EQ(Find<QLineEdit>(u"Edit2"_s)->text(), u"300"_s);
    EXPECT_EQ(Find<QLineEdit>(u"Edit3"_s)->text(), u"200"_s);
    EXPECT_EQ(Text(u"Label10"_s), u"0"_s); // no calculation

    // no three sizes: the box stays and the user learns why
    QGuiApplication::clipboard()->setText(u"Привет, мир"_s);
    w.N1->trigger();
    EXPECT_EQ(Find<QLineEdit>(u"Edit1"_s)->text(), u"400,5"_s);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(u"В буфере нет трех размеров ящика: \"Привет, мир\"."_s)) << qPrintable(Messages[0]);

    QGuiApplication::clipboard()->clear();
    w.N1->trigger();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_EQ(Messages[1],
              u"Для вставки размеров ящика в буфере должен быть текст формата: длина х ширина х высота"_s);
}

// Covers Tab order and selection, Enter to calculate, Ctrl+V depending on focus, and Ctrl+Shift+C
// to copy.
TEST_F(TrenovaWindow, KeyboardEnterTabPasteAndCopy)
{
    TFTrenova &w = Open();
    w.show();
    // The window must be active for key events to reach the focused widget.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Tab follows the layout and selects what it lands on.
    auto *length = Find<QLineEdit>(u"Edit1"_s);
    length->setFocus(Qt::MouseFocusReason);
    QStringList visited;
    // Eleven presses run through every input and end on the unnamed report button.
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, (QStringList{u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"UpDown1"_s, u"RadioGroup1Item0"_s,
                                    u"HeightCutouts"_s, u"ProductSupportsStack"_s, u"HighHumidityStorage"_s,
                                    u"Button1"_s, u"Button2"_s, QString()})); // the report button has no name
    Find<QLineEdit>(u"Edit2"_s)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Find<QLineEdit>(u"Edit2"_s), Qt::Key_Tab);
    // Tabbing into a line edit selects all its text.
    EXPECT_EQ(Find<QLineEdit>(u"Edit3"_s)->selectedText(), u"100"_s);

    // Enter in an input calculates, the typed count included.
    auto *count = Find<QSpinBox>(u"UpDown1"_s);
    count->setFocus(Qt::TabFocusReason);
    // Enter right after typing uses the typed 5: 9.8 * 3 * 3 * 4 = 352,8.
    QTest::keyClicks(count, u"5"_s); // replaces the selected 8
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(Text(u"Label10"_s), u"352,8"_s); // 9.8 * 3 * 3 * 4
    Find<QLineEdit>(u"Edit4"_s)->setText(u"6"_s);
    // Keypad Enter on a check box calculates without toggling it, so no 0.6 factor applies: 9.8 *
    // 3 * 6 * 4 = 705,6.
    QTest::keyClick(Find<QCheckBox>(u"HeightCutouts"_s), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Text(u"Label10"_s), u"705,6"_s);

    // Ctrl+V: a text box pastes the text; elsewhere the box sizes are pasted.
    QGuiApplication::clipboard()->setText(u"600x400x300"_s);
    length->setFocus(Qt::TabFocusReason);
    // In a line edit, Ctrl+V inserts the raw text and leaves the other edits as they are.
    QTest::keyClick(length, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(length->text(), u"600x400x300"_s);
    EXPECT_EQ(Find<QLineEdit>(u"Edit2"_s)->text(), u"200"_s);
    auto *cutouts = Find<QCheckBox>(u"HeightCutouts"_s);
    cutouts->setFocus(Qt::TabFocusReason);
    // Anywhere else, Ctrl+V pastes the box sizes and overwrites the length's raw text.
    QTest::keyClick(cutouts, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(length->text(), u"600"_s);
    EXPECT_EQ(Find<QLineEdit>(u"Edit2"_s)->text(), u"400"_s);

    // Ctrl+Shift+C recalculates and copies inputs and results as tab-separated text.
    QTest::keyClick(cutouts, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(u"Исходные данные\nДлина гофроящика, мм\t600\n"_s)) << qPrintable(copied);
    EXPECT_TRUE(copied.contains(u"\nУсилие сопротивления сжатию ящика\t705,6\tН\n"_s)) << qPrintable(copied);
    // ResultsText gives the same text the shortcut copied.
    EXPECT_EQ(copied, w.ResultsText());
    EXPECT_TRUE(Messages.isEmpty()) << qPrintable(Messages.join(u'\n'));
}

// Each listed caption, check box and value label carries a hint, and Label12's names the standard.
TEST_F(TrenovaWindow, HintsSayWhatResultsMean)
{
    Open();
    for (const char16_t *name : {u"Label6", u"HeightCutouts", u"ProductSupportsStack", u"HighHumidityStorage", u"Label8",
                                 u"Label10", u"Label14", u"Label18", u"Label19"})
        EXPECT_FALSE(Find<QWidget>(QString::fromUtf16(name))->toolTip().isEmpty()) << qPrintable(QString::fromUtf16(name));
    EXPECT_TRUE(Find<QLabel>(u"Label12"_s)->toolTip().contains(u"ГОСТ 9142-2014"_s));
    // a value label carries its caption's hint, also once the caption's hint is translated
    Find<QLabel>(u"Label13"_s)->setToolTip(u"Burst resistance"_s);
    EXPECT_EQ(Find<QLabel>(u"Label15"_s)->toolTip(), u"Burst resistance"_s);
    EXPECT_TRUE(Find<QLabel>(u"Label10"_s)->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// Language files are copied from the build's bin folder next to a program path. The controller
// starts in Russian, and ApplyLanguage runs once by hand and then on each LanguageChanged.
// Switching to English shows the stored result words, hints, menus, copied text and messages in
// English. German loads Qt's own translation where installed. Freeing the controller and applying
// again returns Qt's texts to English.
TEST_F(TrenovaWindow, ResultWordsMessagesAndQtDialogsFollowTheChosenLanguage)
{
    // A program folder with the shipped Russian and English language files; Russian first.
    const QString program = FDir.filePath(u"program/trenova"_s);
    QDir().mkpath(QFileInfo(program).absolutePath());
    for (const QString &code : {u"ru"_s, u"en"_s, u"de"_s})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BINARY_DIR "/bin/lang_") + code + u".ini"_s,
                                FDir.filePath(u"program/lang_"_s + code + u".ini"_s)));
    TFTrenova &w = Open();
    w.show();
    // The folder of the program path is where the lang_*.ini files were copied.
    CreateLanguageController(u"FTrenova"_s, {program, FDir.filePath(u"config"_s), u"ru"_s});
    w.ApplyLanguage();
    QObject::connect(LanguageController(), &TLanguageController::LanguageChanged, &w, &TFTrenova::ApplyLanguage);

    QTest::mouseClick(Find<QCheckBox>(u"ProductSupportsStack"_s), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    EXPECT_EQ(Text(u"Label10"_s), u"не проводится"_s);

    LanguageController()->ChooseLanguage(u"en"_s);
    ASSERT_EQ(CurrentLangCode(), u"en"_s);
    // Label10 is shown again from the calculated word, without a new calculation.
    EXPECT_EQ(Text(u"Label10"_s), u"not tested"_s); // shown again in the new language
    EXPECT_EQ(Text(u"Label14"_s), u"not required"_s);
    EXPECT_TRUE(Find<QLabel>(u"Label10"_s)->toolTip().startsWith(u"Force the box must withstand"_s));
    EXPECT_EQ(w.MenuEdit->title(), u"Edit"_s);
    const QString copied = w.ResultsText();
    EXPECT_TRUE(copied.contains(u"Box compression resistance force\tnot tested\n"_s)) << qPrintable(copied);
    EXPECT_TRUE(copied.contains(u"Edge crush resistance\tnot required\n"_s)) << qPrintable(copied);

    QGuiApplication::clipboard()->setText(u"hello"_s);
    w.N1->trigger();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(u"The clipboard holds no three box sizes: \"hello\"."_s)) << qPrintable(Messages[0]);
    Find<QLineEdit>(u"Edit4"_s)->setText(u"heavy"_s);
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_EQ(Messages[1], u"\"heavy\" is not a valid number."_s);
    Find<QLineEdit>(u"Edit4"_s)->setText(u"-1"_s);
    QTest::mouseClick(Find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 3);
    EXPECT_EQ(Messages[2], u"The gross mass of the package must be greater than zero, not -1."_s);

    // Qt's own dialog texts, where the system has Qt's translation
    LanguageController()->ChooseLanguage(u"de"_s);
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_de.qm"_s)) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen"_s);
    }
    // ApplyLanguage still works after the controller is freed and removes Qt's translation again.
    FreeLanguageController();
    w.ApplyLanguage();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
}

// The report button recalculates before asking for a file. The proposal starts with "Trenova_",
// ".pdf" is added to an answer without an extension, and the written file is passed to OpenReport.
// An empty answer writes nothing. An unreadable mass stops before the dialog with one message.
TEST_F(TrenovaWindow, ReportRecalculatesAsksAndWrites)
{
    TFTrenova &w = Open();
    ReportAnswer = FDir.filePath(u"report"_s);
    QTest::mouseClick(w.ReportButton(), Qt::LeftButton);
    ASSERT_EQ(Proposals.size(), 1);
    EXPECT_TRUE(Proposals[0].startsWith(u"Trenova_"_s));
    EXPECT_EQ(Text(u"Label10"_s), u"617,4"_s);
    ASSERT_EQ(Opened, QStringList{ReportAnswer + u".pdf"_s});
    QFile pdf(Opened[0]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().endsWith("%%EOF"));

    ReportAnswer.clear(); // cancelled: nothing written
    QTest::mouseClick(w.ReportButton(), Qt::LeftButton);
    EXPECT_EQ(Opened.size(), 1);

    Find<QLineEdit>(u"Edit4"_s)->setText(u"heavy"_s);
    QTest::mouseClick(w.ReportButton(), Qt::LeftButton);
    EXPECT_EQ(Proposals.size(), 2); // no dialog after a failed calculation
    EXPECT_EQ(Messages.size(), 1);
}

} // namespace
