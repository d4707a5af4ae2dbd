/*
 * Builds the report format submenu: two checkable items in an exclusive action group, each with
 * the ReportFormatText of its format as data. Picture is checked at the start. CheckReportFormat
 * checks one item, and the group unchecks the other, so exactly one form is checked at any time.
 */
#include "StressReportFormatMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

using namespace Qt::StringLiterals;

TReportFormatMenu AddReportFormatMenu(QMenu *programMenu, QAction *before)
{
    TReportFormatMenu m;
    m.Menu = new QMenu(u"Формат отчёта"_s, programMenu);
    m.Menu->setObjectName(u"ReportFormatMenu"_s);
    m.Menu->menuAction()->setObjectName(u"ReportFormatMenuItem"_s);
    auto *group = new QActionGroup(m.Menu);
    const auto item = [&](const QString &name, const QString &text, TReportFormat format) {
        QAction *a = m.Menu->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setData(ReportFormatText(format));
        group->addAction(a);
        return a;
    };
    m.Text = item(u"ReportFormatText"_s, u"Текст с рисунками (поиск и копирование)"_s, TReportFormat::Text);
    m.Picture = item(u"ReportFormatPicture"_s, u"Изображения страниц"_s, TReportFormat::Picture);
    m.Picture->setChecked(true);
    programMenu->insertMenu(before, m.Menu);
    return m;
}

void CheckReportFormat(const TReportFormatMenu &menu, TReportFormat format)
{
    (format == TReportFormat::Text ? menu.Text : menu.Picture)->setChecked(true);
}
