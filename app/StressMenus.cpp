/*
 * Builds the main window's menu bar and tray menu, and later sets which item of each choice group
 * is checked. BuildMenus makes every menu and item with an object name and returns their pointers
 * in a TMainMenus for the window to connect. Items of the GOST edition, language and currency
 * groups are checkable and carry data (edition year, language index, sign). The Check functions
 * match a value against that data to check the right item. Menus, groups and actions are parented
 * to the bar, the window or their menu, so Qt's object tree frees them.
 */
#include "StressMenus.h"

#include "StressDesign.h"
#include "StressLocalization.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// The menu's own action gets the name plus "Item", e.g. "HelpMenu" gives "HelpMenuItem", so it can
// be found by name apart from the menu.
QMenu *menu(QWidget *parent, const QString &name, const QString &title)
{
    auto *m = new QMenu(title, parent);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name + u"Item"_s);
    return m;
}

// An empty name leaves the action without an object name.
QAction *item(QMenu *menu, const QString &name, const QString &text)
{
    QAction *a = menu->addAction(text);
    if (!name.isEmpty())
        a->setObjectName(name);
    return a;
}

// Checkable action in the group; its data is what the Check functions compare and what the window
// reads back on a click.
QAction *radioItem(QMenu *menu, QActionGroup *group, const QString &name, const QString &text, const QVariant &data)
{
    QAction *a = item(menu, name, text);
    a->setCheckable(true);
    a->setData(data);
    group->addAction(a);
    return a;
}

} // namespace

TMainMenus BuildMenus(QMainWindow *window)
{
    TMainMenus m;
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(u"AppMenu"_s);

    m.ProgramMenu = menu(bar, u"ProgramMenu"_s, u"Программа"_s);
    m.GostEditionMenu = menu(m.ProgramMenu, u"GostEditionMenu"_s, u"Редакция ГОСТ для максимальной нагрузки"_s);
    auto *editions = new QActionGroup(m.GostEditionMenu);
    m.GostLoad1990 = radioItem(m.GostEditionMenu, editions, u"GostLoad1990"_s, u"ГОСТ 9142-90"_s, 1990);
    m.GostLoad2014 = radioItem(m.GostEditionMenu, editions, u"GostLoad2014"_s, u"ГОСТ 9142-2014"_s, 2014);
    // The edition group is exclusive by default, so checking 2014 later unchecks this one.
    m.GostLoad1990->setChecked(true);
    m.ProgramMenu->addMenu(m.GostEditionMenu);
    m.RefreshCompanions = item(m.ProgramMenu, u"RefreshCompanions"_s, u"Обновить связанные программы"_s);
    m.ProgramMenu->addSeparator();
    m.Exit = item(m.ProgramMenu, u"ExitItem"_s, u"Выход"_s);
    bar->addMenu(m.ProgramMenu);

    m.CalculationMenu = menu(bar, u"CalculationMenu"_s, u"Расчёт"_s);
    m.CalculateItem = item(m.CalculationMenu, u"CalculateItem"_s, u"Расчёт"_s);
    m.CalculateItem->setShortcut(QKeySequence(Qt::Key_F9));
    m.ReportItem = item(m.CalculationMenu, u"ReportItem"_s, u"Отчёт"_s);
    m.ReportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m.SeriesItem = item(m.CalculationMenu, u"SeriesItem"_s, u"Серия стат. испытаний"_s);
    m.SeriesItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    bar->addMenu(m.CalculationMenu);

    m.LanguageMenu = menu(bar, u"LanguageMenu"_s, u"Язык"_s);
    auto *languages = new QActionGroup(m.LanguageMenu);
    for (int i = 0; i < LanguageNames().size(); ++i) {
        // Object names join "Language" and the upper-cased code, e.g. "en" gives "LanguageEN"; the
        // data is the index i into LanguageCodes().
        m.LanguageItems << radioItem(m.LanguageMenu, languages, u"Language"_s + LanguageCodes().at(i).toUpper(),
                                     LanguageNames().at(i), i);
        // A user who cannot read the language of the moment still finds their own.
        m.LanguageItems.last()->setProperty("corvaneRuntimeText", true);
    }
    bar->addMenu(m.LanguageMenu);

    m.CurrencyMenu = menu(bar, u"CurrencyMenu"_s, u"Знак валюты"_s);
    // One group for the signs and "Другой знак…", which may also have none checked: a sign
    // from elsewhere that is none of the listed ones leaves every item unchecked.
    auto *signs = new QActionGroup(m.CurrencyMenu);
    signs->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int i = 0; i < CurrencySigns().size(); ++i)
        m.CurrencyItems << radioItem(m.CurrencyMenu, signs, u"Currency"_s + QString::number(i),
                                     CurrencySigns().at(i), CurrencySigns().at(i));
    m.CurrencyMenu->addSeparator();
    // Kept out of CurrencyItems, so CheckCurrency's match loop never compares its empty data; it
    // is checked only through otherWhenUnlisted.
    m.OtherCurrency = radioItem(m.CurrencyMenu, signs, u"OtherCurrency"_s, u"Другой знак…"_s, QVariant());
    bar->addMenu(m.CurrencyMenu);

    m.HelpMenu = menu(bar, u"HelpMenu"_s, u"Помощь"_s);
    m.About = item(m.HelpMenu, u"AboutItem"_s, u"О программе"_s);
    m.Manual = item(m.HelpMenu, u"ManualItem"_s, u"Руководство пользователя"_s);
    m.Manual->setShortcut(QKeySequence(Qt::Key_F1));
    // ApplicationShortcut lets F1 open the manual from any window of the application, not only
    // this one.
    m.Manual->setShortcutContext(Qt::ApplicationShortcut);
    bar->addMenu(m.HelpMenu);

    // Parented to the window and never added to the bar, so it appears only where the tray shows
    // it; its title stays empty.
    m.TrayMenu = menu(window, u"TrayMenu"_s, QString());
    m.TrayOpen = item(m.TrayMenu, u"TrayOpen"_s, u"Открыть"_s);
    m.TrayExit = item(m.TrayMenu, u"TrayExit"_s, u"Выход"_s);
    return m;
}

// Any edition other than 2014 checks the 1990 item; the exclusive group unchecks the other one.
void CheckGostEdition(const TMainMenus &menus, int edition)
{
    (edition == 2014 ? menus.GostLoad2014 : menus.GostLoad1990)->setChecked(true);
}

void CheckLanguage(const TMainMenus &menus, const QString &code)
{
    // A code not in LanguageCodes() gives index -1, so every language item ends unchecked.
    const qsizetype index = LanguageCodes().indexOf(code);
    for (qsizetype i = 0; i < menus.LanguageItems.size(); ++i)
        menus.LanguageItems.at(i)->setChecked(i == index);
}

void CheckCurrency(const TMainMenus &menus, const QString &sign, bool otherWhenUnlisted)
{
    bool listed = false;
    for (QAction *a : menus.CurrencyItems) {
        const bool match = a->data().toString() == sign;
        listed = listed || match;
        a->setChecked(match);
    }
    // With "€" listed, that item is checked and this one unchecked; an unlisted sign with
    // otherWhenUnlisted false leaves every item unchecked, which the group's ExclusiveOptional
    // policy allows.
    menus.OtherCurrency->setChecked(!listed && otherWhenUnlisted);
}
