/*
 * Reads language files in a simple INI format, picks the language code from a settings file or the
 * system locale, and rewrites the settings file's language line while keeping everything else. One
 * program-wide TLanguageController, made by CreateLanguageController, loads lang_<code>.ini, adds
 * a Language menu to the main form and, every 150 ms, translates each top-level window it has not
 * handled yet. Translating walks a window's object tree and looks up a section per child,
 * window.name or window.__ClassN for unnamed ones, for Caption, Hint, Text and the indexed Item,
 * Tab, Panel and Column keys. Choosing a menu entry loads that language, saves it, retranslates
 * all open forms, refills the menu and emits LanguageChanged. The free functions go through the
 * global controller and fall back to their defaults while there is none.
 */
#include "ULang.h"

#include "ProgramFolder.h"
#include "RegularFileRead.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------
// INI document

TLangIni TLangIni::fromText(const QString &source)
{
    TLangIni ini;
    QString text = source;
    // A leading byte-order mark would otherwise become part of the first line and hide a section
    // header there.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CRLF is replaced first and lone CRs after, so Windows, Unix and old Mac line ends all split
    // the same way.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');

    // -1 means no section yet: key lines before the first header are skipped.
    qsizetype current = -1;
    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // A comment starts with ; or # after the leading spaces are trimmed; a ; later in a line
        // stays part of the value.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Sections are found by the lowered name, but sections() returns the first spelling
            // met.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            const QString folded = name.toLower();
            auto found = ini.FIndex.constFind(folded);
            if (found != ini.FIndex.cend()) {
                current = *found; // a repeated section adds to the first one
            } else {
                current = ini.FSections.size();
                ini.FSections.append(Section{name, {}, {}});
                ini.FIndex.insert(folded, current);
            }
            continue;
        }
        // Splits at the first '=', so "Caption=A=B" gives key Caption and value "A=B"; a line
        // without '=' or starting with '=' is skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (current < 0 || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        Section &section = ini.FSections[current];
        const QString folded = key.toLower();
        if (section.Values.contains(folded))
            continue; // the first of duplicate keys wins
        // Keys keeps the file's spelling and order for keys(); Values is looked up by the lowered
        // name.
        section.Keys.append(key);
        section.Values.insert(folded, line.mid(eq + 1).trimmed());
    }
    return ini;
}

TLangIni TLangIni::fromUtf8(const QByteArray &bytes)
{
    return fromText(QString::fromUtf8(bytes));
}

// On any read problem the document is emptied, so a failed load never keeps texts of an earlier
// file.
bool TLangIni::load(const QString &fileName)
{
    // Never waits on a FIFO, never reads a device or a link to one past the cap.
    const TFileReadResult read = ReadRegularFileCapped(fileName, MaxFileSize);
    if (read.Problem != TReadProblem::None) {
        *this = TLangIni();
        return false;
    }
    *this = fromUtf8(read.Bytes);
    return true;
}

// Section and key names are lowered here as when parsing, so lookups ignore letter case.
bool TLangIni::hasSection(const QString &section) const
{
    return FIndex.contains(section.toLower());
}

bool TLangIni::hasKey(const QString &section, const QString &key) const
{
    auto found = FIndex.constFind(section.toLower());
    return found != FIndex.cend() && FSections[*found].Values.contains(key.toLower());
}

// def comes back for a missing section or key, but a key present with an empty value returns the
// empty text.
QString TLangIni::value(const QString &section, const QString &key, const QString &def) const
{
    auto found = FIndex.constFind(section.toLower());
    if (found == FIndex.cend())
        return def;
    return FSections[*found].Values.value(key.toLower(), def);
}

QStringList TLangIni::sections() const
{
    QStringList names;
    for (const Section &section : FSections)
        names.append(section.Name);
    return names;
}

QStringList TLangIni::keys(const QString &section) const
{
    auto found = FIndex.constFind(section.toLower());
    return found == FIndex.cend() ? QStringList() : FSections[*found].Keys;
}

// ---------------------------------------------------------------------------
// Language code and settings file

QString LanguageCodeFor(QLocale::Language language)
{
    // Any language not listed here maps to "en".
    switch (language) {
    case QLocale::German: return u"de"_s;
    case QLocale::Spanish: return u"es"_s;
    case QLocale::French: return u"fr"_s;
    case QLocale::Hebrew: return u"he"_s;
    case QLocale::Italian: return u"it"_s;
    case QLocale::Portuguese: return u"pt"_s;
    case QLocale::Russian: return u"ru"_s;
    // Windows gives Croatian and Bosnian the primary identifier of Serbian.
    case QLocale::Serbian:
    case QLocale::Croatian:
    case QLocale::Bosnian: return u"sr"_s;
    case QLocale::Kazakh: return u"kk"_s;
    default: return u"en"_s;
    }
}

QString SystemLanguageCode()
{
    return LanguageCodeFor(QLocale::system().language());
}

// The file is named after the program, e.g. a program trenova gives trenova.ini;
// KeepsFilesBesideProgram decides whether it lies beside the program or in configDir.
QString SettingsFileFor(const QString &programFile, const QString &configDir)
{
    const QFileInfo program(programFile);
    const QString fileName = program.completeBaseName() + u".ini"_s;
    const QString folder = program.absolutePath();
    if (KeepsFilesBesideProgram(folder, fileName))
        return QDir(folder).filePath(fileName);
    return QDir(configDir).filePath(fileName);
}

QString DefaultConfigDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

#ifndef TRENOVA_LANG_DIR_FROM_BIN
// Relative to the program's folder, e.g. /usr/bin/trenova leads to /usr/share/trenova/lang; the
// build may define another path.
#define TRENOVA_LANG_DIR_FROM_BIN "../share/trenova/lang"
#endif

// The program's folder wins when it holds any lang_*.ini, then the installed folder; with neither,
// the program's folder is returned and no language files are found there.
QString LanguageDirFor(const QString &programFile)
{
    const QString programDir = QFileInfo(programFile).absolutePath();
    const QStringList pattern{u"lang_*.ini"_s};
    if (!QDir(programDir).entryList(pattern, QDir::Files).isEmpty())
        return programDir;
    const QString installed =
        QDir::cleanPath(QDir(programDir).filePath(QString::fromUtf8(TRENOVA_LANG_DIR_FROM_BIN)));
    if (!QDir(installed).entryList(pattern, QDir::Files).isEmpty())
        return installed;
    return programDir;
}

// def comes back when the file cannot be read or lacks [Interface] Language; an empty "Language="
// gives an empty code, which LoadLanguage refuses and replaces by "en".
QString ReadLanguageSetting(const QString &settingsFile, const QString &def)
{
    TLangIni settings;
    if (!settings.load(settingsFile))
        return def;
    return settings.value(u"Interface"_s, u"Language"_s, def);
}

bool WriteLanguageSetting(const QString &settingsFile, const QString &code, QString *error)
{
    // Rewrite only the Interface/Language line so that other settings survive.
    QStringList lines;
    // An existing file keeps its line ending: CRLF when any line has one, LF otherwise.
    QString eol = u"\n"_s;
    {
        const TFileReadResult old = ReadRegularFileCapped(settingsFile, TLangIni::MaxFileSize);
        // A missing file is fine and is written new; any other problem leaves the file untouched
        // and fails.
        if (old.Problem != TReadProblem::None && old.Problem != TReadProblem::Missing) {
            // A FIFO, a device or a huge file stays as it is rather than being replaced.
            if (error) {
                const QString reason = old.Problem == TReadProblem::Failed ? qt_error_string(old.Error)
                                       : old.Problem == TReadProblem::TooLarge ? u"File is larger than 1 MB"_s
                                                                               : u"Not a regular file"_s;
                *error = u"Cannot create file \"%1\". %2"_s.arg(QDir::toNativeSeparators(settingsFile), reason);
            }
            return false;
        }
        if (old.Problem == TReadProblem::None) {
            QString text = QString::fromUtf8(old.Bytes);
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            if (text.contains(u"\r\n"_s))
                eol = u"\r\n"_s;
            // Lines break where the reader breaks them, a lone CR included.
            text.replace(u"\r\n"_s, u"\n"_s);
            text.replace(u'\r', u'\n');
            // The final line end is dropped so that splitting gives no empty last line; the join
            // below adds it back.
            if (text.endsWith(u'\n'))
                text.chop(1);
            if (!text.isEmpty())
                lines = text.split(u'\n');
        }
    }

    const QString entry = u"Language="_s + code;
    // sectionLine is the [Interface] header and insertAt the line after its last non-empty line,
    // so a new entry goes before the blank lines that close the section.
    qsizetype sectionLine = -1;
    qsizetype insertAt = -1;
    bool done = false;
    // The loop ends at the first Language line in the first [Interface] section, or at the next
    // header after that section.
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            if (sectionLine >= 0)
                break; // end of the Interface section
            if (line.mid(1, line.size() - 2).trimmed().compare(u"Interface"_s, Qt::CaseInsensitive) == 0) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // The key compares without regard to case, as the reader does, so "language = fr" is
        // replaced by the whole line "Language=<code>".
        if (eq > 0 && line.left(eq).trimmed().compare(u"Language"_s, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        } else if (!line.isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionLine >= 0) {
            // E.g. "[Interface]", "Theme=Dark", "", "[Other]" without a Language line gets
            // "Language=<code>" right after Theme=Dark, before the blank line.
            lines.insert(insertAt, entry);
        } else {
            // The new section is set apart by a blank line unless the text is empty or already
            // ends with one.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u"[Interface]"_s);
            lines.append(entry);
        }
    }

    const QString folder = QFileInfo(settingsFile).absolutePath();
    // QSaveFile writes a temporary file and replaces the settings only on commit, so a failed
    // write leaves the old file intact.
    QSaveFile file(settingsFile);
    // The folder is created first, e.g. the configuration folder on a first run.
    bool ok = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly);
    if (ok) {
        file.write((lines.join(eol) + eol).toUtf8());
        ok = file.commit();
    }
    if (!ok && error) {
        // A failure with no error text is reported as access denied.
        const QString reason = file.errorString().isEmpty() ? u"Access denied"_s : file.errorString();
        *error = u"Cannot create file \"%1\". %2"_s.arg(QDir::toNativeSeparators(settingsFile), reason);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Widget helpers

namespace {

// The object name marking the controller's own menu; TranslateComponent sets its caption back, so
// no language file renames it.
const QString kLanguageMenuName = u"miLanguageDynamic"_s;
// The menu keeps this caption in every language: FillLanguageMenu, TranslateWindow and
// TranslateComponent each set it again.
const QString kLanguageCaption = u"Language"_s;

// Windows that the controller translates: ordinary windows and dialogs, not
// menus, tool tips or other pop-ups.
bool IsFormWindow(const QWidget *widget)
{
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// Empty unless a QApplication exists, since only that has widgets.
QList<QWidget *> OpenForms()
{
    QList<QWidget *> forms;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return forms;
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget *widget : all) {
        if (IsFormWindow(widget))
            forms.append(widget);
    }
    return forms;
}

// Delphi-style class name used for the sections of unnamed components.
QString ComponentClassName(const QObject *component)
{
    // Qt classes not listed keep their Qt name, e.g. the first unnamed QTabWidget of window Form
    // gets section Form.__QTabWidget0.
    static const QHash<QString, QString> names = {
        {u"QPushButton"_s, u"TButton"_s},         {u"QLabel"_s, u"TLabel"_s},
        {u"QLineEdit"_s, u"TEdit"_s},             {u"QCheckBox"_s, u"TCheckBox"_s},
        {u"QRadioButton"_s, u"TRadioButton"_s},   {u"QGroupBox"_s, u"TGroupBox"_s},
        {u"QComboBox"_s, u"TComboBox"_s},         {u"QAction"_s, u"TMenuItem"_s},
        {u"QMenu"_s, u"TPopupMenu"_s},
    };
    const QString qtName = QString::fromLatin1(component->metaObject()->className());
    return names.value(qtName, qtName);
}

// Depth first: widgets of a nested layout come at the place of that layout.
void CollectLayoutWidgets(QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            out.append(widget);
        else if (QLayout *inner = item->layout())
            CollectLayoutWidgets(inner, out);
    }
}

// The radio buttons that make up a radio group's items: in layout order, then
// any not in the layout in child order; buttons of nested groups are not its own.
QList<QRadioButton *> RadioItems(QGroupBox *box)
{
    // A button is the box's own when the nearest group box above it is the box itself; a nested
    // group box claims its buttons.
    QList<QRadioButton *> own;
    const QList<QRadioButton *> all = box->findChildren<QRadioButton *>();
    for (QRadioButton *radio : all) {
        QWidget *up = radio->parentWidget();
        while (up && up != box && !qobject_cast<QGroupBox *>(up))
            up = up->parentWidget();
        if (up == box)
            own.append(radio);
    }
    // Without a layout the buttons stay in the order findChildren gives.
    if (!box->layout())
        return own;
    QList<QWidget *> order;
    CollectLayoutWidgets(box->layout(), order);
    QList<QRadioButton *> sorted;
    for (QWidget *widget : std::as_const(order)) {
        if (auto *radio = qobject_cast<QRadioButton *>(widget); radio && own.contains(radio))
            sorted.append(radio);
    }
    // Buttons placed outside the layout are appended after those in it.
    for (QRadioButton *radio : std::as_const(own)) {
        if (!sorted.contains(radio))
            sorted.append(radio);
    }
    return sorted;
}

// Components of other types are left as they are.
void SetCaption(QObject *component, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(component))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(component))
        button->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(component))
        box->setTitle(text);
    else if (auto *menu = qobject_cast<QMenu *>(component))
        menu->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(component))
        action->setText(text);
}

void SetHint(QObject *component, const QString &text)
{
    if (auto *widget = qobject_cast<QWidget *>(component))
        widget->setToolTip(text);
    else if (auto *action = qobject_cast<QAction *>(component))
        action->setToolTip(text);
}

// A QMainWindow's bar is its menu widget; any other window counts only a direct child bar.
QMenuBar *FindMenuBar(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window))
        return qobject_cast<QMenuBar *>(main->menuWidget());
    return window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

// Keeps a menu bar placed by hand as wide as its window.
class TMenuBarWidthKeeper : public QObject
{
public:
    // Parented to the bar, so it is deleted with it.
    TMenuBarWidthKeeper(QMenuBar *bar) : QObject(bar), FBar(bar) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == FBar->parentWidget())
            FBar->resize(FBar->parentWidget()->width(), FBar->height());
        // Returns false, so the window still handles its own resize.
        return false;
    }

private:
    QMenuBar *FBar;
};

// Puts a new menu bar on a window and makes the window taller by its height,
// so that the client area keeps its size.
void AttachMenuBar(QWidget *window, QMenuBar *bar)
{
    // Measured before the bar is placed; the same height shifts the controls and enlarges the
    // window.
    const int height = bar->sizeHint().height();
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        main->setMenuBar(bar);
    } else if (QLayout *layout = window->layout()) {
        layout->setMenuBar(bar);
    } else {
        // Controls placed by pixel: move them down under the bar.
        const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child != bar && !child->isWindow())
                child->move(child->x(), child->y() + height);
        }
        bar->setGeometry(0, 0, window->width(), height);
        // The filter watches the window, where resizes arrive, and widens the bar with it.
        window->installEventFilter(new TMenuBarWidthKeeper(bar));
        bar->show();
    }
    const QSize size = window->size();
    // A fixed-size window has equal minimum and maximum, so it needs a new fixed size; a plain
    // resize would be clamped back.
    const bool fixedSize = window->minimumSize() == window->maximumSize();
    if (fixedSize) {
        window->setFixedSize(size.width(), size.height() + height);
    } else {
        // A set minimum height grows too, or the window could shrink into the bar.
        if (window->minimumHeight() > 0)
            window->setMinimumHeight(window->minimumHeight() + height);
        window->resize(size.width(), size.height() + height);
    }
}

// Codes with a path separator, and "..", are refused, so the name lang_<code>.ini stays a plain
// file name inside the language folder.
bool IsSafeCode(const QString &code)
{
    return !code.isEmpty() && !code.contains(u'/') && !code.contains(u'\\') && code != u".."_s;
}

// The controller behind the free functions: null before CreateLanguageController and after
// FreeLanguageController or the controller's destruction.
TLanguageController *gController = nullptr;

} // namespace

// ---------------------------------------------------------------------------
// Controller

TLanguageController::TLanguageController(const QString &mainFormName, const TLanguageOptions &options,
                                         QObject *parent)
    : QObject(parent), FMainFormName(mainFormName)
{
    const QString programFile =
        options.ProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : options.ProgramFile;
    FLanguageDir = LanguageDirFor(programFile);
    FSettingsFile = SettingsFileFor(programFile, options.ConfigDir.isEmpty() ? DefaultConfigDir() : options.ConfigDir);

    // The options' code, else the system's, is the default; a settings file then overrides it.
    QString code = options.SystemCode.isEmpty() ? SystemLanguageCode() : options.SystemCode;
    // A read-only program folder may still ship a settings file; the user's own one wins.
    const QString besideProgram = SettingsFileFor(programFile, QFileInfo(programFile).absolutePath());
    // The user's file is read when it exists, else the one beside the program; SaveLanguage always
    // writes FSettingsFile.
    const QString readFrom = QFileInfo::exists(FSettingsFile) ? FSettingsFile : besideProgram;
    if (QFileInfo::exists(readFrom))
        code = ReadLanguageSetting(readFrom, code);
    LoadLanguage(code);

    // Opened windows send no signal here, so new forms are found by polling every 150 ms.
    FTimer = new QTimer(this);
    FTimer->setInterval(150);
    connect(FTimer, &QTimer::timeout, this, &TLanguageController::ControllerTick);
    FTimer->start();
    // Run once right away, so windows already open are translated without waiting for the first
    // timeout.
    ControllerTick();
}

TLanguageController::~TLanguageController()
{
    FTimer->stop();
    // The global is cleared only when it points to this controller.
    if (gController == this)
        gController = nullptr;
}

void TLanguageController::LoadLanguage(const QString &code)
{
    // Codes compare without regard to case, as file names do on Windows.
    auto findFile = [this](const QString &wanted, QString *found) {
        if (!IsSafeCode(wanted))
            return false;
        const QString fileName = u"lang_"_s + wanted + u".ini"_s;
        const QDir dir(FLanguageDir);
        // The exact name is tried first, then a case-insensitive scan, so code "DE" finds
        // lang_de.ini.
        if (QFileInfo(dir.filePath(fileName)).isFile()) {
            *found = dir.filePath(fileName);
            return true;
        }
        const QStringList present = dir.entryList({u"lang_*.ini"_s}, QDir::Files, QDir::Name);
        for (const QString &name : present) {
            if (name.compare(fileName, Qt::CaseInsensitive) == 0) {
                *found = dir.filePath(name);
                return true;
            }
        }
        return false;
    };

    QString file;
    if (findFile(code, &file)) {
        // The code is kept as given, "DE" stays "DE"; later comparisons with it ignore case.
        FLangCode = code;
    } else {
        // Without lang_en.ini too, file stays empty and FLang null: Text returns its defaults and
        // TranslateWindow changes nothing.
        FLangCode = u"en"_s;
        findFile(FLangCode, &file);
    }

    // The old document is dropped first, so a file that fails to load leaves no language loaded
    // rather than the previous one.
    FLang.reset();
    if (!file.isEmpty()) {
        auto document = std::make_unique<TLangIni>();
        if (document->load(file))
            FLang = std::move(document);
    }
}

bool TLanguageController::SaveLanguage(QString *error)
{
    return WriteLanguageSetting(FSettingsFile, FLangCode, error);
}

QString TLanguageController::Text(const QString &section, const QString &key, const QString &def) const
{
    // A key missing from the file gives def, but a key present with an empty value gives the empty
    // text.
    if (!FLang || !FLang->hasKey(section, key))
        return def;
    return FLang->value(section, key);
}

QMenu *TLanguageController::LanguageMenu() const
{
    return FLanguageMenu.data();
}

// Each tick tries to add the menu until the main form appears, forgets destroyed forms and
// translates only forms not met before; a translated form is translated again only through
// ApplyToOpenForms, e.g. after a language change.
void TLanguageController::ControllerTick()
{
    EnsureLanguageMenu();
    // A QPointer turns null when its form is destroyed; dropping those keeps the list to forms
    // that still exist.
    FTranslatedForms.removeIf([](const QPointer<QWidget> &form) { return form.isNull(); });
    const QList<QWidget *> forms = OpenForms();
    for (QWidget *form : forms) {
        if (FTranslatedForms.contains(form))
            continue;
        TranslateWindow(form);
        FTranslatedForms.append(form);
    }
}

// Every open form is translated again, including forms already in the list.
void TLanguageController::ApplyToOpenForms()
{
    const QList<QWidget *> forms = OpenForms();
    for (QWidget *form : forms) {
        TranslateWindow(form);
        if (!FTranslatedForms.contains(form))
            FTranslatedForms.append(form);
    }
}

void TLanguageController::EnsureLanguageMenu()
{
    if (FLanguageMenu)
        return;
    QWidget *main = nullptr;
    const QList<QWidget *> forms = OpenForms();
    for (QWidget *form : forms) {
        // The main form is found by object name, in any letter case; until it is open nothing is
        // added and the next tick tries again.
        if (form->objectName().compare(FMainFormName, Qt::CaseInsensitive) == 0) {
            main = form;
            break;
        }
    }
    if (!main)
        return;

    QMenuBar *bar = FindMenuBar(main);
    const bool newBar = bar == nullptr;
    // A window without a menu bar gets a new one, attached only after filling, so AttachMenuBar
    // measures the bar with its menu in it.
    if (newBar) {
        bar = new QMenuBar(main);
        bar->setObjectName(u"MainMenuLocalization"_s);
    }
    auto *menu = new QMenu(kLanguageCaption, bar);
    menu->setObjectName(kLanguageMenuName);
    bar->addMenu(menu);
    FLanguageMenu = menu;
    FillLanguageMenu();
    if (newBar)
        AttachMenuBar(main, bar);
}

void TLanguageController::FillLanguageMenu()
{
    if (!FLanguageMenu)
        return;
    // The clicked entry is still emitting its signal while the menu is refilled:
    // take the old entries away now and free them later.
    const QList<QAction *> oldItems = FLanguageMenu->actions();
    for (QAction *item : oldItems) {
        FLanguageMenu->removeAction(item);
        // Detached from the menu, so the entry is freed only by deleteLater, after its signal has
        // finished.
        item->setParent(nullptr);
        item->deleteLater();
    }
    // The old groups go as well, or each refill would leave another group under the menu.
    const QList<QActionGroup *> oldGroups = FLanguageMenu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly);
    for (QActionGroup *group : oldGroups) {
        group->setParent(nullptr);
        group->deleteLater();
    }
    auto *group = new QActionGroup(FLanguageMenu);
    group->setExclusive(true);

    // Sorted by name: the order Windows lists them in, and the same on every run.
    const QFileInfoList files =
        QDir(FLanguageDir).entryInfoList({u"lang_*.ini"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : files) {
        const QString fileName = info.fileName();
        // "lang_de.ini" loses ".ini" and then its first five characters, leaving the code "de".
        const QString code = fileName.left(fileName.size() - 4).mid(5);
        TLangIni document;
        document.load(info.filePath());
        // The entry shows the file's [Language] Name, or the code when that is empty or the file
        // cannot be read.
        const QString name = document.value(u"Language"_s, u"Name"_s);
        QAction *item = FLanguageMenu->addAction(name.isEmpty() ? code : name);
        item->setObjectName(u"miLangDynamic_"_s + code);
        item->setToolTip(code);
        item->setData(code);
        item->setCheckable(true);
        item->setActionGroup(group);
        item->setChecked(code.compare(FLangCode, Qt::CaseInsensitive) == 0);
        connect(item, &QAction::triggered, this, &TLanguageController::LanguageItemClick);
    }
    FLanguageMenu->setTitle(kLanguageCaption);
}

void TLanguageController::LanguageItemClick()
{
    auto *item = qobject_cast<QAction *>(sender());
    if (!item)
        return;
    // The check mark moves only when the menu is refilled.
    const QString code = item->data().toString();
    // The exclusive group has already moved the check to the clicked entry; this puts it back on
    // the language in use before the choice.
    if (QActionGroup *group = item->actionGroup()) {
        const QList<QAction *> items = group->actions();
        for (QAction *other : items)
            other->setChecked(other->data().toString().compare(FLangCode, Qt::CaseInsensitive) == 0);
    }
    ChooseLanguage(code);
}

void TLanguageController::ChooseLanguage(const QString &code)
{
    // Loaded before saving, so the saved code is FLangCode: a code without a file falls back to
    // "en" and "en" is saved.
    LoadLanguage(code);
    QString error;
    // When saving fails, the error is shown and nothing is retranslated, refilled or signalled.
    if (!SaveLanguage(&error)) {
        QWidget *parent = FLanguageMenu ? FLanguageMenu->window() : nullptr;
        QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), error);
        return;
    }
    // Cleared so that every form counts as new; ApplyToOpenForms translates and records each open
    // one again.
    FTranslatedForms.clear();
    ApplyToOpenForms();
    FillLanguageMenu();
    emit LanguageChanged();
}

void TLanguageController::TranslateWindow(QWidget *window)
{
    if (!FLang || !window)
        return;
    const QString windowName = window->objectName();
    // A window's own section is its object name; an empty or missing Caption leaves the title as
    // it is.
    const QString caption = FLang->value(windowName, u"Caption"_s);
    if (!caption.isEmpty())
        window->setWindowTitle(caption);

    // Reading order follows the language; positions placed by pixel stay where they are.
    const Qt::LayoutDirection direction =
        FLangCode.compare(u"he"_s, Qt::CaseInsensitive) == 0 ? Qt::RightToLeft : Qt::LeftToRight;
    window->setLayoutDirection(direction);

    // One counter per Qt class for the whole window, so unnamed labels are numbered __TLabel0,
    // __TLabel1 in tree order across all parents.
    QHash<QString, int> unnamed;
    // A std::function lets the lambda call itself for each child's children.
    std::function<void(QObject *)> walk = [&](QObject *parent) {
        const QObjectList children = parent->children();
        for (QObject *child : children) {
            auto *widget = qobject_cast<QWidget *>(child);
            // Another window (a dialog owned by this one) is translated on its own.
            if (widget && widget->isWindow() && IsFormWindow(widget))
                continue;
            if (widget && widget->isWindow())
                widget->setLayoutDirection(direction); // pop-up menus do not inherit it
            QString section;
            if (!child->objectName().isEmpty()) {
                // A named child's section uses only its own name under the window, not its
                // parents', e.g. Form.Button1.
                section = windowName + u'.' + child->objectName();
            } else {
                const QString qtClass = QString::fromLatin1(child->metaObject()->className());
                section = windowName + u".__"_s + ComponentClassName(child) + QString::number(unnamed[qtClass]++);
            }
            // A component is translated before its own children.
            TranslateComponent(window, child, section);
            walk(child);
        }
    };
    walk(window);

    if (FLanguageMenu)
        FLanguageMenu->setTitle(kLanguageCaption);
}

void TLanguageController::TranslateComponent(QWidget *window, QObject *component, const QString &section)
{
    Q_UNUSED(window);
    auto text = [&](const QString &key) { return FLang->value(section, key); };
    auto indexed = [&](const QString &prefix, int index) { return text(prefix + QString::number(index)); };

    if (const QString caption = text(u"Caption"_s); !caption.isEmpty())
        SetCaption(component, caption);
    if (const QString hint = text(u"Hint"_s); !hint.isEmpty())
        SetHint(component, hint);
    // Text boxes keep what the user typed; only an editable combo box takes "Text".
    if (const QString value = text(u"Text"_s); !value.isEmpty()) {
        if (auto *combo = qobject_cast<QComboBox *>(component); combo && combo->isEditable())
            combo->setEditText(value);
    }

    // Indexed keys count from 0, e.g. Item0 for the first combo entry; a missing or empty key
    // leaves that entry unchanged.
    if (auto *combo = qobject_cast<QComboBox *>(component)) {
        for (int i = 0; i < combo->count(); ++i) {
            if (const QString item = indexed(u"Item"_s, i); !item.isEmpty())
                combo->setItemText(i, item);
        }
    } else if (auto *list = qobject_cast<QListWidget *>(component)) {
        // Updates are off while the items change, so the list repaints once.
        list->setUpdatesEnabled(false);
        for (int i = 0; i < list->count(); ++i) {
            if (const QString item = indexed(u"Item"_s, i); !item.isEmpty())
                list->item(i)->setText(item);
        }
        list->setUpdatesEnabled(true);
    } else if (auto *box = qobject_cast<QGroupBox *>(component)) {
        // Radio items are numbered in the order RadioItems gives: layout order first.
        const QList<QRadioButton *> radios = RadioItems(box);
        for (int i = 0; i < radios.size(); ++i) {
            if (const QString item = indexed(u"Item"_s, i); !item.isEmpty())
                radios[i]->setText(item);
        }
    } else if (auto *tabs = qobject_cast<QTabWidget *>(component)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (const QString tab = indexed(u"Tab"_s, i); !tab.isEmpty())
                tabs->setTabText(i, tab);
        }
    } else if (auto *tabBar = qobject_cast<QTabBar *>(component)) {
        for (int i = 0; i < tabBar->count(); ++i) {
            if (const QString tab = indexed(u"Tab"_s, i); !tab.isEmpty())
                tabBar->setTabText(i, tab);
        }
    } else if (auto *status = qobject_cast<QStatusBar *>(component)) {
        // The panels are the status bar's direct QLabel children, in the order findChildren
        // returns them.
        const QList<QLabel *> panels = status->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < panels.size(); ++i) {
            if (const QString panel = indexed(u"Panel"_s, i); !panel.isEmpty())
                panels[i]->setText(panel);
        }
    } else if (auto *grid = qobject_cast<QTableWidget *>(component)) {
        for (int i = 0; i < grid->columnCount(); ++i) {
            const QString column = indexed(u"Column"_s, i);
            if (column.isEmpty())
                continue;
            // A column without a header item gets a new one.
            if (QTableWidgetItem *header = grid->horizontalHeaderItem(i))
                header->setText(column);
            else
                grid->setHorizontalHeaderItem(i, new QTableWidgetItem(column));
        }
    } else if (auto *tree = qobject_cast<QTreeWidget *>(component)) {
        for (int i = 0; i < tree->columnCount(); ++i) {
            if (const QString column = indexed(u"Column"_s, i); !column.isEmpty())
                tree->headerItem()->setText(i, column);
        }
    }

    // The controller's menu gets its fixed caption back, whatever a language file says.
    if (component->objectName().compare(kLanguageMenuName, Qt::CaseInsensitive) == 0)
        SetCaption(component, kLanguageCaption);
}

// ---------------------------------------------------------------------------
// Program-wide controller

void CreateLanguageController(const QString &mainFormName, const TLanguageOptions &options)
{
    // A second call is ignored; the first controller keeps its main form name and options.
    if (gController)
        return;
    // The post routine is registered once per process, even when the controller is freed and made
    // again.
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        // Freed while the application object still runs its event dispatcher.
        qAddPostRoutine(FreeLanguageController);
        cleanupRegistered = true;
    }
    // Has no parent; it is owned through gController and freed by FreeLanguageController.
    gController = new TLanguageController(mainFormName, options);
}

void FreeLanguageController()
{
    // Deletes nothing when the pointer is already null.
    delete gController;
    gController = nullptr;
}

TLanguageController *LanguageController()
{
    return gController;
}

QString CurrentLangCode()
{
    // Without a controller the code is "ru", while LangText returns each default.
    return gController ? gController->LangCode() : u"ru"_s;
}

QString LangText(const QString &section, const QString &key, const QString &def)
{
    return gController ? gController->Text(section, key, def) : def;
}

void TranslateWindow(QWidget *window)
{
    if (gController)
        gController->TranslateWindow(window);
}
