#pragma once

// The two forms of the PDF report: page pictures (the form the report always had) or text
// that can be selected, searched and copied, with the drawings as vectors. Chosen by the
// setting Interface/ReportFormat, the window's menu "Программа → Формат отчёта" and
// corvane-cli's --pdf-format.

#include <QString>

#include <optional>

enum class TReportFormat
{
    Picture, // "picture": every page one JPEG picture
    Text     // "text": real text, embedded fonts, vector drawings
};

// "picture" or "text".
QString ReportFormatText(TReportFormat format);
// The format of such a text (letter case ignored); none for any other text.
std::optional<TReportFormat> ReportFormatFromText(const QString &text);
