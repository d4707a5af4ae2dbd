/*
 * Exercises the language layer through its public functions: TLangIni parsing, the language-code
 * table, locating and rewriting the settings file, and TLanguageController. The controller picks a
 * start language, builds a language menu on the window whose object name it is given, and renames
 * widgets by object name. The LanguageFolder fixture makes a temporary program folder and writes
 * lang_<code>.ini files there. It passes the folder's "trenova" as program path, a "config" folder
 * and a system code through TLanguageOptions. TearDown frees the global controller, so one test's
 * CreateLanguageController leaves nothing for the next. The last test checks every shipped
 * language file against the Russian one.
 */
#include "ULang.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on after a
// failed open; the failure is still recorded together with the path.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// An unopenable file gives an empty array, so a comparison with expected contents fails instead of
// crashing.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder with language files and a settings file beside "trenova".
class LanguageFolder : public ::testing::Test
{
protected:
    // Without the temporary folder every path built below would be meaningless, so the test stops
    // here.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    // Runs after every test, so a global controller made by CreateLanguageController cannot carry
    // a language or menu into the next test.
    void TearDown() override { FreeLanguageController(); }

    QString Path(const QString &name) const { return FDir.filePath(name); }
    // The controller takes language codes from these file names, so the code given here is what
    // the menu and LangCode report.
    void AddLanguage(const QString &code, const QByteArray &body) { WriteFile(Path(u"lang_"_s + code + u".ini"_s), body); }
    void AddDefaultLanguages()
    {
        // Three languages, each with a display name, a main-window caption and a report title,
        // give the start-language cases both present and absent codes.
        AddLanguage(u"ru"_s, "[Language]\nName=Русский\n[FTrenova]\nCaption=Окно\n[Report]\nReportTitle=Отчет\n");
        AddLanguage(u"en"_s, "[Language]\nName=English\n[FTrenova]\nCaption=Window\n[Report]\nReportTitle=Report\n");
        AddLanguage(u"de"_s, "[Language]\nName=Deutsch\n[FTrenova]\nCaption=Fenster\n[Report]\nReportTitle=Bericht\n");
    }
    // Program file, settings folder and system language code, in the order TLanguageOptions takes
    // them; "ru" is the default system code.
    TLanguageOptions Options(const QString &systemCode = u"ru"_s) const
    {
        return {Path(u"trenova"_s), Path(u"config"_s), systemCode};
    }
    // Collects the code stored in each menu action's data, in menu order; if no action is checked,
    // *checked keeps its previous value.
    static QStringList MenuCodes(const TLanguageController &controller, QString *checked = nullptr)
    {
        QStringList codes;
        const QList<QAction *> items = controller.LanguageMenu()->actions();
        for (QAction *item : items) {
            codes.append(item->data().toString());
            if (checked && item->isChecked())
                *checked = item->data().toString();
        }
        return codes;
    }

    QTemporaryDir FDir;
};

// One row of the parser table: INI text, the section and key looked up, whether the key must
// exist, and its expected value.
struct IniCase
{
    const char *Name;
    QByteArray Text;
    QString Section, Key;
    bool Present;
    QString Value;
};

} // namespace

// The rows pin the parser's rules: case-insensitive sections and keys, a leading byte-order mark
// and CR before LF dropped, only the first '=' splitting, blanks trimmed, the first of two equal
// keys winning, a reopened section gathering keys from both parts, and comment lines, keys before
// any section and lines without '=' adding nothing.
TEST(LangIni, ReadsSectionsKeysAndValues)
{
    // clang-format off
    const IniCase cases[] = {
        {"plain",             "[A]\nKey=Value\n",                   u"A"_s, u"Key"_s, true,  u"Value"_s},
        {"section case",      "[FTrenova.Label1]\nCaption=X\n",     u"ftrenova.LABEL1"_s, u"Caption"_s, true, u"X"_s},
        {"key case",          "[A]\nCAPTION=X\n",                   u"a"_s, u"caption"_s, true,  u"X"_s},
        {"byte-order mark",   "\xEF\xBB\xBF[A]\nKey=Ж\n",           u"A"_s, u"Key"_s, true,  u"Ж"_s},
        {"equals in value",   "[A]\nFormula=P = 9,8 * K\n",         u"A"_s, u"Formula"_s, true, u"P = 9,8 * K"_s},
        {"CRLF lines",        "[A]\r\nKey=V\r\nOther=W\r\n",        u"A"_s, u"Other"_s, true, u"W"_s},
        {"blanks trimmed",    "  [ A ]  \n  Key  =  V  \n",         u"A"_s, u"Key"_s, true,  u"V"_s},
        {"empty value",       "[A]\nKey=\n",                        u"A"_s, u"Key"_s, true,  QString()},
        {"first key wins",    "[A]\nKey=1\nkey=2\n",                u"A"_s, u"Key"_s, true,  u"1"_s},
        {"repeated section",  "[A]\nK1=1\n[B]\n[a]\nK2=2\n",        u"A"_s, u"K2"_s, true,   u"2"_s},
        {"comment line",      "[A]\n;Key=1\n",                      u"A"_s, u"Key"_s, false, QString()},
        {"key before section","Key=1\n[A]\n",                       u"A"_s, u"Key"_s, false, QString()},
        {"other section",     "[A]\nKey=1\n[B]\n",                  u"B"_s, u"Key"_s, false, QString()},
        {"line without =",    "[A]\nKey\n",                         u"A"_s, u"Key"_s, false, QString()},
    };
    // clang-format on
    for (const IniCase &c : cases) {
        const TLangIni ini = TLangIni::fromUtf8(c.Text);
        EXPECT_EQ(ini.hasKey(c.Section, c.Key), c.Present) << c.Name;
        // An absent key yields the passed default, but a present key with an empty value yields
        // the empty string, as the "empty value" row shows.
        EXPECT_EQ(ini.value(c.Section, c.Key, u"default"_s), c.Present ? c.Value : u"default"_s) << c.Name;
    }
}

// Languages in the table map to their two-letter code; Arabic and the C locale give "en", the
// fallback for languages the table does not map.
TEST(LangIni, LanguageCodesOfTheSystemTable)
{
    EXPECT_EQ(LanguageCodeFor(QLocale::German), u"de"_s);
    EXPECT_EQ(LanguageCodeFor(QLocale::Hebrew), u"he"_s);
    EXPECT_EQ(LanguageCodeFor(QLocale::Kazakh), u"kk"_s);
    EXPECT_EQ(LanguageCodeFor(QLocale::Serbian), u"sr"_s);
    EXPECT_EQ(LanguageCodeFor(QLocale::Arabic), u"en"_s);
    EXPECT_EQ(LanguageCodeFor(QLocale::C), u"en"_s);
}

TEST_F(LanguageFolder, SettingsFileBesideTheProgramOnlyInAPortableCopy)
{
    // A writable program folder alone is no reason: an installed program run by root writes
    // nothing into its prefix.
    EXPECT_EQ(SettingsFileFor(Path(u"trenova"_s), u"/cfg"_s), u"/cfg/trenova.ini"_s);
    // A program in a folder that does not exist still gets the settings folder, not an error.
    EXPECT_EQ(SettingsFileFor(u"/nonexistent-folder/bin/trenova"_s, u"/cfg"_s), u"/cfg/trenova.ini"_s);
    // The file beside the program makes a portable copy; so does the build tree's marker.
    WriteFile(Path(u"trenova.ini"_s), "[Interface]\n");
    // Once trenova.ini exists beside the program it wins; with a ".exe" suffix the settings name
    // is still trenova.ini.
    EXPECT_EQ(SettingsFileFor(Path(u"trenova"_s), u"/cfg"_s), Path(u"trenova.ini"_s));
    EXPECT_EQ(SettingsFileFor(Path(u"trenova.exe"_s), u"/cfg"_s), Path(u"trenova.ini"_s));
    ASSERT_TRUE(QDir().mkpath(Path(u"build/bin"_s)));
    WriteFile(Path(u"build/bin/.build-tree"_s), QByteArray());
    // The .build-tree marker counts like an existing settings file: the path moves beside the
    // program although trenova.ini is not there yet.
    EXPECT_EQ(SettingsFileFor(Path(u"build/bin/trenova"_s), u"/cfg"_s), Path(u"build/bin/trenova.ini"_s));
}

TEST_F(LanguageFolder, LanguageSettingKeepsTheRestOfTheFile)
{
    const QString file = Path(u"trenova.ini"_s);
    WriteFile(file, "[Window]\nLeft=10\n\n[interface]\nlanguage=ru\nTheme=Dark\n");
    // Only the language line changes: the lower-case section header stays, the key is written as
    // "Language", and [Window], the blank line and Theme stay byte for byte.
    ASSERT_TRUE(WriteLanguageSetting(file, u"de"_s));
    EXPECT_EQ(ReadFile(file), QByteArray("[Window]\nLeft=10\n\n[interface]\nLanguage=de\nTheme=Dark\n"));
    EXPECT_EQ(ReadLanguageSetting(file, u"en"_s), u"de"_s);

    const QString created = Path(u"sub/new.ini"_s);
    // A missing file and its missing parent folder are both created, with a fresh [Interface]
    // section.
    ASSERT_TRUE(WriteLanguageSetting(created, u"he"_s));
    EXPECT_EQ(ReadFile(created), QByteArray("[Interface]\nLanguage=he\n"));

    // A folder that cannot be made: a regular file stands in its way.
    QString error;
    EXPECT_FALSE(WriteLanguageSetting(Path(u"trenova.ini/x/new.ini"_s), u"de"_s, &error));
    // The failure is reported through the optional error string as well as the return value.
    EXPECT_FALSE(error.isEmpty());
    // A settings file that does not exist yields the caller's default.
    EXPECT_EQ(ReadLanguageSetting(Path(u"missing.ini"_s), u"fr"_s), u"fr"_s);

    // Found by fuzzing: lone CR line breaks, which the reader splits on, hid the following
    // section from the writer, so the choice landed in [Other] and was not read back.
    WriteFile(file, "[Interface]\rTheme=dark\r[Other]\rx=1\r");
    ASSERT_TRUE(WriteLanguageSetting(file, u"kk"_s));
    EXPECT_EQ(ReadLanguageSetting(file, u"en"_s), u"kk"_s);
    // The key is added at the end of [Interface], before [Other], and every lone CR comes back as
    // LF.
    EXPECT_EQ(ReadFile(file), QByteArray("[Interface]\nTheme=dark\nLanguage=kk\n[Other]\nx=1\n"));
}

TEST_F(LanguageFolder, LangTextFallsBackToItsDefault)
{
    EXPECT_EQ(CurrentLangCode(), u"ru"_s); // no controller
    // With no controller LangText returns the default passed to it.
    EXPECT_EQ(LangText(u"Report"_s, u"ReportTitle"_s, u"Отчет расчета"_s), u"Отчет расчета"_s);

    // No language file at all: English code, nothing translated, defaults.
    CreateLanguageController(u"FTrenova"_s, Options(u"de"_s));
    // The system code "de" has no lang_de.ini, so the result is "en", although lang_en.ini does
    // not exist either.
    EXPECT_EQ(CurrentLangCode(), u"en"_s);
    EXPECT_FALSE(LanguageController()->HasLanguageFile());
    EXPECT_EQ(LangText(u"Report"_s, u"ReportTitle"_s, u"Отчет расчета"_s), u"Отчет расчета"_s);
    FreeLanguageController();

    AddLanguage(u"de"_s, "[report]\nreporttitle=Bericht\nUnitKg=\n");
    CreateLanguageController(u"FTrenova"_s, Options(u"de"_s));
    // LangText reaches the global controller, and the lower-case [report]/reporttitle entry
    // answers the capitalised query.
    EXPECT_EQ(LangText(u"Report"_s, u"ReportTitle"_s, u"Отчет"_s), u"Bericht"_s);
    // A key missing from an existing section and a missing section both give the default.
    EXPECT_EQ(LangText(u"Report"_s, u"SaveTitle"_s, u"Сохранить"_s), u"Сохранить"_s);
    EXPECT_EQ(LangText(u"Other"_s, u"ReportTitle"_s, u"Отчет"_s), u"Отчет"_s);
}

// A stored code is used when its lang file exists, otherwise the system code when its file exists,
// otherwise "en". A stored code naming no file leads to "en", not to the system language, as the
// "unknown stored code" row shows.
TEST_F(LanguageFolder, StartLanguageFromSettingsOrSystem)
{
    AddDefaultLanguages();
    // clang-format off
    struct { const char *Name; QByteArray Settings; QString System; QString Expected; } cases[] = {
        {"settings win",          "[Interface]\nLanguage=de\n", u"ru"_s, u"de"_s},
        {"system language",       QByteArray(),                 u"de"_s, u"de"_s},
        {"system without a file", QByteArray(),                 u"fr"_s, u"en"_s},
        {"unknown stored code",   "[Interface]\nLanguage=xx\n", u"de"_s, u"en"_s},
        {"stored path is no code","[Interface]\nLanguage=../x\n", u"de"_s, u"en"_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Each row starts without a settings file; a row with empty Settings leaves it absent, so
        // the system code decides.
        QFile::remove(Path(u"trenova.ini"_s));
        if (!c.Settings.isEmpty())
            WriteFile(Path(u"trenova.ini"_s), c.Settings);
        // A local controller is destroyed at the end of each iteration, so rows do not see each
        // other's state.
        TLanguageController controller(u"FTrenova"_s, Options(c.System));
        EXPECT_EQ(controller.LangCode(), c.Expected) << c.Name;
    }
}

TEST_F(LanguageFolder, OnlyRegularFilesOfAtMostOneMebibyteAreRead)
{
    // A FIFO as settings file and as a language file (a reader would wait for ever), a link
    // to /dev/zero (it would grow without end) and an oversized file: none is read, the start
    // goes on in the system language.
    AddDefaultLanguages();
    // A FIFO sits where the settings file beside the program would be; opening it for reading
    // would block until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(u"trenova.ini"_s)).constData(), 0600), 0);
    QFile::remove(Path(u"lang_de.ini"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(u"lang_de.ini"_s)).constData(), 0600), 0);
    QFile::remove(Path(u"lang_en.ini"_s));
    // lang_en.ini becomes a symbolic link to /dev/zero, whose content never ends.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, Path(u"lang_en.ini"_s)));
    // MaxFileSize newline bytes after the header push the file past the size limit.
    AddLanguage(u"fr"_s, "[Language]\nName=Français\n" + QByteArray(TLangIni::MaxFileSize, '\n'));
    QElapsedTimer clock;
    clock.start();
    for (const QString &code : {u"de"_s, u"en"_s, u"fr"_s}) {
        TLangIni ini;
        // Each load must refuse without reading, so none of the three blocks or exhausts memory.
        EXPECT_FALSE(ini.load(Path(u"lang_"_s + code + u".ini"_s))) << code.toStdString();
    }
    // The FIFO is not read, so the default comes back.
    EXPECT_EQ(ReadLanguageSetting(Path(u"trenova.ini"_s), u"ru"_s), u"ru"_s);
    TLanguageController controller(u"FTrenova"_s, Options(u"ru"_s));
    // With the stored setting and the de and en files all refused, the start goes on with the
    // system code "ru" from lang_ru.ini.
    EXPECT_EQ(controller.LangCode(), u"ru"_s);
    // Choosing a language keeps the FIFO rather than replacing it, and says so.
    QString error;
    EXPECT_FALSE(WriteLanguageSetting(Path(u"trenova.ini"_s), u"de"_s, &error));
    EXPECT_TRUE(error.contains(u"Not a regular file"_s)) << error.toStdString();
    // The path still exists and is still not a regular file, so nothing replaced it.
    EXPECT_TRUE(QFileInfo(Path(u"trenova.ini"_s)).exists() && !QFileInfo(Path(u"trenova.ini"_s)).isFile());
    // The five-second bound catches a read that waited on a FIFO or kept reading /dev/zero.
    EXPECT_LT(clock.elapsed(), 5000);
}

// An installed program ("<prefix>/bin/trenova") finds the files in "<prefix>/share/trenova/lang";
// files beside the program (a build folder) win.
TEST_F(LanguageFolder, InstalledProgramFindsTheLanguageFilesOfItsPrefix)
{
    // Builds <prefix>/bin and <prefix>/share/trenova/lang inside the temporary folder.
    ASSERT_TRUE(QDir().mkpath(Path(u"bin"_s)) && QDir().mkpath(Path(u"share/trenova/lang"_s)));
    // cleanPath normalises the expected path so it compares equal with what LanguageDirFor
    // returns.
    const QString installed = QDir::cleanPath(Path(u"share/trenova/lang"_s));
    WriteFile(installed + u"/lang_de.ini"_s, "[Language]\nName=Deutsch\n[Report]\nReportTitle=Bericht\n");
    const TLanguageOptions options{Path(u"bin/trenova"_s), Path(u"config"_s), u"de"_s};

    // Only the share folder holds a language file, so it is chosen.
    EXPECT_EQ(LanguageDirFor(options.ProgramFile), installed);
    {
        TLanguageController controller(u"FTrenova"_s, options);
        EXPECT_EQ(controller.LanguageDir(), installed);
        EXPECT_EQ(controller.LangCode(), u"de"_s);
        EXPECT_EQ(controller.Text(u"Report"_s, u"ReportTitle"_s, u"Отчет"_s), u"Bericht"_s);
    }

    // One language file beside the program is enough to move the folder to bin, even though bin
    // holds no "de" file.
    WriteFile(Path(u"bin/lang_en.ini"_s), "[Report]\nReportTitle=Report\n");
    EXPECT_EQ(LanguageDirFor(options.ProgramFile), QDir::cleanPath(Path(u"bin"_s)));
    EXPECT_EQ(LanguageDirFor(Path(u"opt/bin/trenova"_s)), QDir::cleanPath(Path(u"opt/bin"_s))); // neither has any
}

TEST_F(LanguageFolder, MenuListsTheFilesAndSwitchingRetranslates)
{
    AddDefaultLanguages();
    AddLanguage(u"xx"_s, "[FTrenova]\nCaption=xx window\n");
    AddLanguage(u"he"_s, "[Language]\nName=עברית\n[FTrenova]\nCaption=חלון\n");
    // The stored language "de" sets the start language.
    WriteFile(Path(u"trenova.ini"_s), "[Interface]\nLanguage=de\n");

    // The controller attaches its menu to the window whose object name matches the name it is
    // given.
    QWidget window;
    window.setObjectName(u"FTrenova"_s);
    // A fixed size makes the growth caused by the inserted menu bar exactly measurable.
    window.setFixedSize(300, 200);
    auto *label = new QLabel(u"Длина"_s, &window);
    label->setObjectName(u"Label2"_s);
    label->move(8, 120);

    TLanguageController controller(u"FTrenova"_s, Options());
    ASSERT_NE(controller.LanguageMenu(), nullptr);
    EXPECT_EQ(controller.LanguageMenu()->title(), u"Language"_s);
    EXPECT_EQ(window.windowTitle(), u"Fenster"_s);
    QString checked;
    // Codes come from the file names in sorted order; "xx" is listed although it has no [Language]
    // section.
    EXPECT_EQ(MenuCodes(controller, &checked), (QStringList{u"de"_s, u"en"_s, u"he"_s, u"ru"_s, u"xx"_s}));
    EXPECT_EQ(checked, u"de"_s);
    EXPECT_EQ(controller.LanguageMenu()->actions().last()->text(), u"xx"_s); // no Language/Name

    // The menu bar is added above the controls and the window grows by its height.
    auto *bar = window.findChild<QMenuBar *>(u"MainMenuLocalization"_s);
    ASSERT_NE(bar, nullptr);
    // The window grows by exactly the bar's height, and existing children move down by the same
    // amount.
    EXPECT_EQ(window.height(), 200 + bar->height());
    EXPECT_EQ(label->y(), 120 + bar->height());

    // Picking the entry in the menu, as the user does.
    auto *hebrew = controller.LanguageMenu()->findChild<QAction *>(u"miLangDynamic_he"_s);
    ASSERT_NE(hebrew, nullptr);
    EXPECT_EQ(hebrew->text(), u"עברית"_s);
    // trigger() runs the same connected slot as a user's click.
    hebrew->trigger();
    EXPECT_EQ(controller.LangCode(), u"he"_s);
    EXPECT_EQ(window.windowTitle(), u"חלון"_s);
    // Hebrew switches the window and its children to right-to-left.
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(label->pos(), QPoint(8, 120 + bar->height())); // positions are not mirrored
    // Choosing a language also writes it to the settings file beside the program.
    EXPECT_EQ(ReadLanguageSetting(Path(u"trenova.ini"_s), QString()), u"he"_s);
    MenuCodes(controller, &checked);
    EXPECT_EQ(checked, u"he"_s);

    // The menu item always reads "Language".
    EXPECT_EQ(controller.LanguageMenu()->title(), u"Language"_s);

    // ChooseLanguage switches without the menu; a left-to-right language restores the direction.
    controller.ChooseLanguage(u"xx"_s);
    EXPECT_EQ(window.windowTitle(), u"xx window"_s);
    EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
}

// Sections are named <form>.<objectName>. Caption renames labels, group boxes, check boxes,
// buttons and actions, and Hint sets tool tips. Item<n> renames radio buttons in layout order and
// combo items by index. Push buttons without a name match __TButton<n> in creation order.
TEST_F(LanguageFolder, TranslatesControlsByName)
{
    AddLanguage(u"en"_s, R"([FTrenova]
Caption=Box board by GOST 9142-2014
[FTrenova.Label1]
Caption=Inner dimensions, mm
[FTrenova.Edit1]
Text=999
Hint=Box length
[FTrenova.RadioGroup1]
Caption=Board type
Item0=Single wall
Item1=Double wall
[FTrenova.Combo]
Item1=Second
[FTrenova.HeightCutouts]
Caption=Cut-outs in the height
[FTrenova.__TButton0]
Caption=PDF report
[FTrenova.__TButton1]
Caption=Second unnamed
[FTrenova.N1]
Caption=Paste box from clipboard
[FTrenova.PopupMenu1]
Caption=
[FTrenova.miLanguageDynamic]
Caption=Sprache
)");
    QWidget window;
    window.setObjectName(u"FTrenova"_s);
    window.resize(400, 300);
    // Sets the object name and returns the same pointer with its concrete type, so a widget is
    // created, named and kept in one line.
    auto make = [&](auto *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };
    auto *label1 = make(new QLabel(u"Внутренние размеры"_s, &window), u"Label1"_s);
    auto *label2 = make(new QLabel(u"Длина"_s, &window), u"Label2"_s); // no section: unchanged
    auto *edit1 = make(new QLineEdit(u"300"_s, &window), u"Edit1"_s);
    auto *group = make(new QGroupBox(u"Тип гофрокартона"_s, &window), u"RadioGroup1"_s);
    auto *groupLayout = new QVBoxLayout(group);
    auto *five = new QRadioButton(u"Пятислойный"_s, group);
    auto *three = new QRadioButton(u"Трехслойный"_s, group);
    groupLayout->addWidget(three); // layout order, not creation order, gives the items
    groupLayout->addWidget(five);
    auto *combo = make(new QComboBox(&window), u"Combo"_s);
    combo->addItems({u"Первый"_s, u"Второй"_s});
    auto *check = make(new QCheckBox(u"Имеются высеченные элементы"_s, &window), u"HeightCutouts"_s);
    // Neither button has an object name, so they match __TButton0 and __TButton1 in creation
    // order.
    auto *reportButton = new QPushButton(u"Отчет PDF"_s, &window);
    auto *otherButton = new QPushButton(u"Кнопка"_s, &window);
    auto *popup = make(new QMenu(u"Меню"_s, &window), u"PopupMenu1"_s);
    auto *paste = make(popup->addAction(u"Вставить ящик из буфера"_s), u"N1"_s);

    // Translation happens during construction, since every check below follows it directly.
    TLanguageController controller(u"FTrenova"_s, Options(u"en"_s));
    EXPECT_EQ(window.windowTitle(), u"Box board by GOST 9142-2014"_s);
    EXPECT_EQ(label1->text(), u"Inner dimensions, mm"_s);
    EXPECT_EQ(label2->text(), u"Длина"_s);
    EXPECT_EQ(edit1->text(), u"300"_s); // text boxes keep their contents
    EXPECT_EQ(edit1->toolTip(), u"Box length"_s);
    EXPECT_EQ(group->title(), u"Board type"_s);
    EXPECT_EQ(three->text(), u"Single wall"_s);
    EXPECT_EQ(five->text(), u"Double wall"_s);
    // Only Item1 is given, so item 0 keeps its text.
    EXPECT_EQ(combo->itemText(0), u"Первый"_s);
    EXPECT_EQ(combo->itemText(1), u"Second"_s);
    EXPECT_EQ(check->text(), u"Cut-outs in the height"_s);
    EXPECT_EQ(reportButton->text(), u"PDF report"_s);
    EXPECT_EQ(otherButton->text(), u"Second unnamed"_s);
    EXPECT_EQ(paste->text(), u"Paste box from clipboard"_s);
    EXPECT_EQ(popup->title(), u"Меню"_s); // empty value: unchanged
    ASSERT_NE(controller.LanguageMenu(), nullptr);
    // The Caption under miLanguageDynamic does not rename the language menu.
    EXPECT_EQ(controller.LanguageMenu()->title(), u"Language"_s);
}

TEST_F(LanguageFolder, WindowsOpenedLaterAreTranslatedOnTheNextTick)
{
    AddLanguage(u"en"_s, "[FDialog]\nCaption=Dialog\n[FDialog.Label1]\nCaption=Hello\n");
    TLanguageController controller(u"FTrenova"_s, Options(u"en"_s));
    EXPECT_EQ(controller.LanguageMenu(), nullptr); // no main window yet

    // The unique_ptr owns the dialog, so it and its child label are deleted when the test ends.
    auto dialog = std::make_unique<QWidget>();
    dialog->setObjectName(u"FDialog"_s);
    auto *label = new QLabel(u"Привет"_s, dialog.get());
    label->setObjectName(u"Label1"_s);
    // Calling ControllerTick directly does what the next tick would: a window not yet translated
    // is translated under its own object name as section.
    controller.ControllerTick();
    EXPECT_EQ(dialog->windowTitle(), u"Dialog"_s);
    EXPECT_EQ(label->text(), u"Hello"_s);

    // Once translated, a window is left alone until the language changes.
    label->setText(u"changed"_s);
    controller.ControllerTick();
    EXPECT_EQ(label->text(), u"changed"_s);
}

// The shipped language files: every key of the Russian file in every language.
TEST(ShippedLanguageFiles, EveryFileHasEveryKeyOfTheRussianFile)
{
    // TEST_SOURCE_DIR must come from the build; the shipped files sit two levels above the test
    // source, in calculator/lang.
    const QDir dir(QStringLiteral(TEST_SOURCE_DIR "/../../calculator/lang"));
    TLangIni russian;
    ASSERT_TRUE(russian.load(dir.filePath(u"lang_ru.ini"_s)));
    // Two known keys make sure the right file was loaded; an empty file would let the loops below
    // check nothing.
    ASSERT_TRUE(russian.hasKey(u"Report"_s, u"ReportTitle"_s));
    ASSERT_TRUE(russian.hasKey(u"FTrenova"_s, u"Caption"_s));

    // The codes are listed here, so a newly shipped language is checked only once it is added to
    // this list.
    const QStringList codes = {u"ru"_s, u"en"_s, u"de"_s, u"fr"_s, u"es"_s, u"it"_s, u"pt"_s, u"he"_s, u"kk"_s, u"sr"_s};
    for (const QString &code : codes) {
        TLangIni file;
        ASSERT_TRUE(file.load(dir.filePath(u"lang_"_s + code + u".ini"_s))) << code.toStdString();
        // Every file must name its language, since the menu shows that name.
        EXPECT_FALSE(file.value(u"Language"_s, u"Name"_s).isEmpty()) << code.toStdString();
        const QStringList sections = russian.sections();
        for (const QString &section : sections) {
            EXPECT_TRUE(file.hasSection(section)) << code.toStdString() << " lacks [" << section.toStdString() << "]";
            const QStringList keys = russian.keys(section);
            for (const QString &key : keys) {
                // A key present with an empty value fails this check as well.
                EXPECT_FALSE(file.value(section, key).isEmpty())
                    << code.toStdString() << " lacks " << section.toStdString() << "/" << key.toStdString();
            }
        }
        // Nothing that the Russian file does not know either (a misspelt key would go unnoticed).
        for (const QString &section : file.sections()) {
            for (const QString &key : file.keys(section)) {
                EXPECT_TRUE(russian.hasKey(section, key))
                    << code.toStdString() << " has unknown " << section.toStdString() << "/" << key.toStdString();
            }
        }
    }
}
