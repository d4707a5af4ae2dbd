#pragma once

// Trenova's interface languages.
//
// Language files "lang_<code>.ini" lie beside the program, or in the installed data
// folder (LanguageDirFor). Their sections are
// window and component names, not source texts:
//
//   [Language]            Name=<name shown in the Language menu>
//   [FTrenova]            Caption=<window title>
//   [FTrenova.Label1]     Caption=, Hint=, Text=, Item0=, Item1=, Tab0=, Panel0=, Column0=
//   [FTrenova.__TButton0] a component without objectName: class name + count
//   [Report]              texts looked up with LangText()
//
// A missing key or an empty value leaves the current text as it is.
//
// How the keys meet Qt widgets (matched by objectName):
//   Caption  QLabel / QAbstractButton text, QGroupBox title, QAction text,
//            QMenu title, a window's title (window section only)
//   Hint     toolTip of a widget or action
//   Text     the edit text of an editable QComboBox; text-entry controls
//            (QLineEdit, spin boxes, text edits) are never overwritten
//   Item<i>  QComboBox / QListWidget entries; for a QGroupBox, its
//            QRadioButton children in layout order (child order without layout)
//   Tab<i>   QTabWidget / QTabBar tab texts
//   Panel<i> QStatusBar: its child QLabels in order
//   Column<i> QTableWidget horizontal header, QTreeWidget header
//
// Unnamed components are found under "<window>.__" + Delphi-style class name +
// count of unnamed components of exactly that class before it (depth first):
// QPushButton -> TButton, QLabel -> TLabel, QLineEdit -> TEdit,
// QCheckBox -> TCheckBox, QRadioButton -> TRadioButton, QGroupBox -> TGroupBox,
// QComboBox -> TComboBox, QAction -> TMenuItem, QMenu -> TPopupMenu; any other
// class keeps its Qt class name.
//
// The INI reader and the settings-file rules below need only Qt Core.

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QTimer;
class QWidget;

// In-memory INI document: "[section]" lines, "key=value" lines, value = the
// rest of the line after the first "=" (blanks around names and values are
// trimmed). Names compare without regard to case; the first of duplicate keys
// wins; lines starting with ";" or "#" are comments. Text is UTF-8, with or
// without a byte-order mark.
class TLangIni
{
public:
    TLangIni() = default;
    static TLangIni fromText(const QString &text);
    static TLangIni fromUtf8(const QByteArray &bytes);
    // Settings and language files are a few kilobytes; larger ones are not read.
    static constexpr qint64 MaxFileSize = 1048576;
    // False when the file cannot be read, is no regular file (a FIFO, a device, a folder) or
    // is larger than MaxFileSize; the document is then empty.
    bool load(const QString &fileName);

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    // Section names as written in the file, in file order.
    QStringList sections() const;
    // Key names of a section as written, in file order.
    QStringList keys(const QString &section) const;

private:
    struct Section
    {
        QString Name;
        QStringList Keys;               // as written, in order
        QHash<QString, QString> Values; // lower-case key -> value
    };
    QList<Section> FSections;
    QHash<QString, qsizetype> FIndex; // lower-case section -> FSections index
};

// Language code for a user interface language: de, es, fr, he, it, pt, ru,
// sr (also Croatian and Bosnian, which share Serbian's language identifier),
// kk; any other language gives "en".
QString LanguageCodeFor(QLocale::Language language);
// The code of the user's interface language (QLocale::system()).
QString SystemLanguageCode();

// The program's own settings file: the program's path with the extension
// changed to ".ini" in a portable copy (the file already lies beside the
// program, or the program runs in the build tree), otherwise the same file
// name in configDir. An installed program never writes into its prefix.
QString SettingsFileFor(const QString &programFile, const QString &configDir);
// configDir for SettingsFileFor: the user's configuration folder.
QString DefaultConfigDir();

// The folder of the language files: the program's own folder while it holds any (a build
// folder, a copy the user unpacked), else the installed data folder, "share/trenova/lang"
// of the prefix whose "bin" holds the program; the program's folder when neither has any.
QString LanguageDirFor(const QString &programFile);

// Reads Interface/Language of a settings file; def when the file or key is missing.
QString ReadLanguageSetting(const QString &settingsFile, const QString &def);
// Writes Interface/Language, keeping every other line of the file; creates the
// file and its folder if missing. False with *error set when it cannot be written, or
// when something else than a regular file of at most TLangIni::MaxFileSize stands there.
bool WriteLanguageSetting(const QString &settingsFile, const QString &code, QString *error = nullptr);

// Where a controller looks; empty fields take the defaults.
struct TLanguageOptions
{
    QString ProgramFile; // default QCoreApplication::applicationFilePath(); LanguageDirFor it
    QString ConfigDir;   // default DefaultConfigDir()
    QString SystemCode;  // default SystemLanguageCode()
};

// Chooses the language at start, adds the "Language" menu to the main window,
// translates every window within 150 ms of its creation and all of them again
// when the user picks another language. Needs a QApplication.
// The start language is Interface/Language of the settings file (SettingsFileFor;
// while the user has none in the configuration folder, a file beside a
// read-only program is read), else the system language; a code without a
// language file gives "en".
class TLanguageController : public QObject
{
    Q_OBJECT

public:
    explicit TLanguageController(const QString &mainFormName, const TLanguageOptions &options = {},
                                 QObject *parent = nullptr);
    ~TLanguageController() override;

    // Translates every open window now.
    void ApplyToOpenForms();
    // Translates one window with the active file (nothing without a file).
    void TranslateWindow(QWidget *window);

    QString LangCode() const { return FLangCode; }
    bool HasLanguageFile() const { return FLang != nullptr; }
    QString Text(const QString &section, const QString &key, const QString &def) const;
    QString LanguageDir() const { return FLanguageDir; }
    QString SettingsFile() const { return FSettingsFile; }
    QMenu *LanguageMenu() const;

    // Switches to a language as the Language menu does: loads it, saves the
    // choice, re-translates all windows and refreshes the menu. When the
    // settings file cannot be written the error is shown, the new file stays
    // active for Text(), and the windows are left as they are.
    void ChooseLanguage(const QString &code);

signals:
    // The user chose another language and the open windows are translated: texts the program
    // builds itself (result words, Qt's own dialogs) follow now.
    void LanguageChanged();

public:
    // Loads "lang_<code>.ini", falling back to "en"; no file means no translation.
    void LoadLanguage(const QString &code);
    // One timer tick: menu set-up and translation of windows not seen yet.
    void ControllerTick();

private:
    bool SaveLanguage(QString *error);
    void EnsureLanguageMenu();
    void FillLanguageMenu();
    void LanguageItemClick();
    void TranslateComponent(QWidget *window, QObject *component, const QString &section);

    std::unique_ptr<TLangIni> FLang;
    QString FLangCode;
    QString FMainFormName;
    QTimer *FTimer = nullptr;
    QPointer<QMenu> FLanguageMenu;
    QList<QPointer<QWidget>> FTranslatedForms;
    QString FLanguageDir;
    QString FSettingsFile;
};

// Creates the program's controller if none exists. It is freed when the
// application object is destroyed (or by FreeLanguageController).
void CreateLanguageController(const QString &mainFormName, const TLanguageOptions &options = {});
void FreeLanguageController();
TLanguageController *LanguageController();

// The active code; "ru" when there is no controller.
QString CurrentLangCode();
// The key's value in the active file; def when there is no controller, no file or no such key.
QString LangText(const QString &section, const QString &key, const QString &def);
// Translates one window with the program's controller; nothing without one.
void TranslateWindow(QWidget *window);
