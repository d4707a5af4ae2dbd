/*
 * Checks that TranslateForm, called after SetLanguage, puts every caption, tooltip, tab text,
 * group title, action text, window title and table header back to the text the widget had before
 * the first call, so that texts the program changes in between are overwritten on each later
 * switch. Widgets marked with the corvaneRuntimeText or corvaneRuntimeToolTip property keep what
 * the program wrote instead. The test switches away to "en" and back to "ru", and only then
 * compares the results against the design texts.
 */
#include "StressTranslateForm.h"

#include "StressLocalization.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Captions come back from the design texts whatever the program wrote meanwhile; texts the
// program writes at run time stay.
TEST(StressTranslateForm, EverySwitchStartsFromTheDesignTexts)
{
    QWidget window;
    window.setWindowTitle(u"Предельная нагрузка"_s);
    auto *layout = new QVBoxLayout(&window);
    auto *caption = new QLabel(u"Фактор печати"_s, &window);
    // The line break in this caption must survive both switches unchanged.
    auto *twoLines = new QLabel(u"Марка (для расч. ст-ти\nи обратной задачи)"_s, &window);
    auto *value = new QLabel(u"0"_s, &window);
    // Marks this label's text as written at run time, so the value set after the first translation
    // must survive both switches.
    value->setProperty("corvaneRuntimeText", true);
    auto *button = new QPushButton(u"Расчёт"_s, &window);
    button->setToolTip(u"Расчёт по введённым данным"_s);
    auto *companion = new QPushButton(u"Развертка"_s, &window);
    // Only the tooltip is marked: the button text still returns to its design text, while the
    // tooltip set later is kept.
    companion->setProperty("corvaneRuntimeToolTip", true);
    auto *group = new QGroupBox(u"Профиль"_s, &window);
    auto *pages = new QTabWidget(&window);
    pages->addTab(new QWidget, u"Цены"_s);
    auto *list = new QTableWidget(0, 1, &window);
    // The table has no header items of its own; its column caption comes from this property, and
    // the check below dereferences horizontalHeaderItem(0), so translation must leave an item
    // there.
    list->setProperty("corvaneDesign.columns", QStringList{u"Значение"_s});
    // The action is parented to the window but never added to a layout, and its text must still
    // come back.
    auto *action = new QAction(u"Выход"_s, &window);
    for (QWidget *w : std::initializer_list<QWidget *>{caption, twoLines, value, button, companion, group, pages, list})
        layout->addWidget(w);

    SetLanguage(u"ru"_s);
    TranslateForm(&window);

    // Overwrites the captions after the first translation; these are the changes the later
    // switches must undo.
    caption->setText(u"changed"_s);
    button->setText(u"changed"_s);
    button->setToolTip(u"changed"_s);
    group->setTitle(u"changed"_s);
    pages->setTabText(0, u"changed"_s);
    action->setText(u"changed"_s);
    window.setWindowTitle(u"changed"_s);
    value->setText(u"1.05"_s);
    companion->setToolTip(u"/usr/bin/unfold"_s);

    // A switch away and back again; the check after returning to Russian compares directly against
    // the design texts.
    SetLanguage(u"en"_s);
    TranslateForm(&window);
    SetLanguage(u"ru"_s);
    TranslateForm(&window);

    EXPECT_EQ(caption->text(), u"Фактор печати");
    EXPECT_EQ(twoLines->text(), u"Марка (для расч. ст-ти\nи обратной задачи)");
    EXPECT_EQ(button->text(), u"Расчёт");
    EXPECT_EQ(button->toolTip(), u"Расчёт по введённым данным");
    EXPECT_EQ(group->title(), u"Профиль");
    EXPECT_EQ(pages->tabText(0), u"Цены");
    EXPECT_EQ(action->text(), u"Выход");
    EXPECT_EQ(window.windowTitle(), u"Предельная нагрузка");
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), u"Значение");
    EXPECT_EQ(value->text(), u"1.05");
    EXPECT_EQ(companion->toolTip(), u"/usr/bin/unfold");
    EXPECT_EQ(companion->text(), u"Развертка");
}
