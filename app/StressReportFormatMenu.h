#pragma once

// "Программа → Формат отчёта": the form the "Отчёт" button and the duty mode write their PDF
// reports in, text (searchable, with the drawings) or page pictures.

#include "StressReportFormat.h"

class QAction;
class QMenu;

struct TReportFormatMenu
{
    QMenu *Menu = nullptr;
    QAction *Text = nullptr;    // data "text"
    QAction *Picture = nullptr; // data "picture"
};

// The submenu, put into `programMenu` before `before` (appended when that is none).
TReportFormatMenu AddReportFormatMenu(QMenu *programMenu, QAction *before);
// Checks the item of this form.
void CheckReportFormat(const TReportFormatMenu &menu, TReportFormat format);
