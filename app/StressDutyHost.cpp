#include "StressDutyHost.h"

#include "StressDuty.h"
#include "StressErrors.h"
#include "StressIniFile.h"
#include "StressLocalization.h"
#include "StressMain.h"
#include "StressMenus.h"
#include "StressPaths.h"
#include "StressReport.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace {

const QString DutyItemText = u"Дежурство по папке"_s;

// Reads the [Duty] section; a file without it (or with keys missing) gets the values in use
// written back, so that the user finds every setting there. Writing is a courtesy: a
// settings file that cannot be written does not keep duty from running.
TDutySettings ReadWindowDutySettings(TFStackingStrength &w)
{
    const QString file = w.Paths().SettingsFile();
    TIniFile ini = TIniFile::load(file);
    const TDutySettings settings = ReadDutySettings(ini);
    bool complete = true;
    for (const QString &key : {u"Enabled"_s, u"MoveSource"_s, u"InputDir"_s, u"FileName"_s, u"ReportDir"_s,
                               u"ArchiveDir"_s, u"Seconds"_s})
        complete = complete && ini.value(u"Duty"_s, key).has_value();
    if (!complete) {
        try {
            // A new file is written whole first, so that its sections come in their usual order.
            if (!QFileInfo::exists(file)) {
                w.SaveSettings();
                ini = TIniFile::load(file);
            }
            StoreDutySettings(settings, ini);
            ini.save(file);
        } catch (const EStressError &) {
        }
    }
    return settings;
}

void UpdateDutyItem(TFStackingStrength &w)
{
    if (w.DutyItem)
        w.DutyItem->setChecked(w.DutyWatcher && w.DutyWatcher->Settings.Enabled);
}

void ShowDutyState(TFStackingStrength &w)
{
    UpdateDutyItem(w);
    const TDutyWatcher &watcher = *w.DutyWatcher;
    if (watcher.Settings.Enabled)
        w.SetStatus(Translate(u"Дежурство включено. Каталог наблюдения: "_s)
                    + QDir::toNativeSeparators(ResolveDutyFolder(watcher.Settings.InputDir, watcher.BaseDir)));
    else
        w.SetStatus(Translate(u"Дежурство выключено."_s));
}

// Runs after the poll has returned (the watcher delivers it through the event loop).
void ShowDutyError(TFStackingStrength &w, const QString &text)
{
    w.SetStatus(text);
    UpdateDutyItem(w);
    if (w.Tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        w.Tray->show();
        w.Tray->showMessage(u"Предельная нагрузка"_s, text, QSystemTrayIcon::Warning);
        return;
    }
    w.RestoreWindow();
    w.ShowMessage(QMessageBox::Critical, text);
}

void ApplyDuty(TFStackingStrength &w, bool forceOn)
{
    TDutySettings settings = ReadWindowDutySettings(w);
    if (forceOn)
        settings.Enabled = true;
    CreateDefaultDutyFolders(settings, w.DutyWatcher->BaseDir);
    w.DutyWatcher->Apply(settings);
}

// Switches duty off for this session, or on again with the settings as they now stand
// (which also resumes duty after a suspension).
void DutyItemClick(TFStackingStrength &w, bool on)
{
    try {
        if (on) {
            ApplyDuty(w, true);
        } else {
            TDutySettings settings = w.DutyWatcher->Settings;
            settings.Enabled = false;
            w.DutyWatcher->Apply(settings);
        }
        ShowDutyState(w);
    } catch (...) {
        UpdateDutyItem(w);
        const QString text = u"Дежурство приостановлено: "_s + CurrentFailureMessage();
        w.SetStatus(text);
        w.ShowMessage(QMessageBox::Critical, text);
    }
}

void AddDutyItem(TFStackingStrength &w)
{
    if (w.DutyItem)
        return;
    auto *item = new QAction(Translate(DutyItemText), w.Menus.ProgramMenu);
    item->setObjectName(u"DutyItem"_s);
    item->setCheckable(true);
    item->setProperty("corvaneDesign.text", DutyItemText); // translated again with the window
    // Above the separator that precedes "Выход".
    const QList<QAction *> items = w.Menus.ProgramMenu->actions();
    const qsizetype exit = items.indexOf(w.Menus.Exit);
    QAction *before = exit > 0 && items.at(exit - 1)->isSeparator() ? items.at(exit - 1) : w.Menus.Exit;
    w.Menus.ProgramMenu->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, &w, [&w](bool on) { DutyItemClick(w, on); });
    w.DutyItem = item;
}

} // namespace

void StartWindowDuty(TFStackingStrength &w)
{
    if (!w.DutyWatcher) {
        auto *watcher = new TDutyWatcher(&w);
        watcher->setObjectName(u"DutyWatcher"_s);
        watcher->BaseDir = w.Paths().DutyBaseDir();
        // A failure of the request or its calculation propagates: duty stops with its message.
        watcher->Calculate = [&w](const QString &request) {
            w.ApplyBoxInput(request);
            return w.CalculationReport();
        };
        // In the form the window's report has, with the drawings of the request just calculated.
        watcher->ReportBytes = [&w](const QStringList &lines) {
            return ReportBytes(TReportDocument{lines, w.LastDrawings}, w.ReportFormat);
        };
        watcher->MayPoll = [&w] { return !w.ModalDialogOpen(); };
        watcher->OnError = [&w](const QString &text) { ShowDutyError(w, text); };
        watcher->OnNotice = [&w](const QString &text) { w.SetStatus(text); };
        w.DutyWatcher = watcher;
    }
    ApplyDuty(w, false);
    w.DutyMode = true;
    AddDutyItem(w);
    if (w.Tray)
        w.Tray->show();
    ShowDutyState(w);
}
