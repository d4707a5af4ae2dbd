#pragma once

// The menu bar of the main window and the tray menu: program (GOST edition, companions, exit),
// calculation (calculate, report, series, with their shortcut keys), language (each language
// under its own name, whatever the language of the moment), currency sign and help. The window
// connects the items to its handlers.

#include <QList>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

struct TMainMenus
{
    QMenu *ProgramMenu = nullptr;
    QMenu *GostEditionMenu = nullptr;
    QAction *GostLoad1990 = nullptr;   // data 1990
    QAction *GostLoad2014 = nullptr;   // data 2014
    QAction *RefreshCompanions = nullptr;
    QAction *Exit = nullptr;
    QMenu *CalculationMenu = nullptr; // "Расчёт": the actions of the command bar with their keys
    QAction *CalculateItem = nullptr;  // F9
    QAction *ReportItem = nullptr;     // Ctrl+R
    QAction *SeriesItem = nullptr;     // Ctrl+Shift+S
    QMenu *LanguageMenu = nullptr;
    QList<QAction *> LanguageItems;    // data: index into LanguageCodes()
    QMenu *CurrencyMenu = nullptr;
    QList<QAction *> CurrencyItems;    // data: the sign
    QAction *OtherCurrency = nullptr;  // "Другой знак…"
    QMenu *HelpMenu = nullptr;
    QAction *About = nullptr;
    QAction *Manual = nullptr;         // F1
    QMenu *TrayMenu = nullptr;
    QAction *TrayOpen = nullptr;
    QAction *TrayExit = nullptr;
};

TMainMenus BuildMenus(QMainWindow *window);

// Checks the edition item of this edition (1990 or 2014).
void CheckGostEdition(const TMainMenus &menus, int edition);
// Checks the language item of this code and unchecks the others.
void CheckLanguage(const TMainMenus &menus, const QString &code);
// Checks the currency item whose sign is `sign`; when none is, checks "Другой знак…" if
// `otherWhenUnlisted`, else nothing. Exactly one item or none is checked afterwards.
void CheckCurrency(const TMainMenus &menus, const QString &sign, bool otherWhenUnlisted);
