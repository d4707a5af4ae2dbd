#pragma once

// The one-page Trenova report: the page drawn as a 595 x 842 picture, JPEG-encoded and
// wrapped in a six-object PDF 1.4 file.

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QRect>
#include <QString>

#include <functional>

#include "UTrenovaCalc.h"

// Looks a "Report" key up in the active language; returns the default when it has none.
using TReportText = std::function<QString(const QString &key, const QString &russianDefault)>;

// Russian default texts only (no language file).
TReportText DefaultReportText();

// What the report shows: the window's texts right after a calculation.
struct TReportData
{
    QImage Header;                   // header picture; may be null
    QString Edit1, Edit2, Edit3, Edit4, Edit5;
    bool HeightCutouts = false;
    bool ProductSupportsStack = false;
    bool HighHumidityStorage = false;
    QString BoardType;               // text of the selected board-type item, empty if none
    TTrenovaLabels Labels;           // as calculated: the result words in Russian
    TTextLookup Words;               // the result words in the user's language; unset: as calculated
    QDateTime GeneratedAt;           // the date line's time
    QLocale Locale;                  // its short date and long time format
};

inline constexpr int ReportPageWidth = 595;
inline constexpr int ReportPageHeight = 842;
inline const QString ReportFontFamily = QStringLiteral("Liberation Sans"); // metric twin of Arial

// The report font at a size in points; raises ETrenovaError when the family is not installed
// rather than drawing with a look-alike.
QFont ReportFont(const QString &family, qreal points, bool bold);

// The report's text lines, in drawing order: `heading` marks a heading line.
struct TReportLine
{
    QString Text;
    bool Heading = false;
};
QList<TReportLine> ReportLines(const TReportData &data, const TReportText &text);

// The creation line: label, the short date and the long time of the report's locale.
QString ReportDateLine(const TReportData &data, const TReportText &text);

// The inputs and results as a table of rows (label, value, unit), headings as rows of one
// cell, with the report's texts; values as the window shows them.
QList<QStringList> ResultTable(const TReportData &data, const TReportText &text);
// ResultTable as tab-separated lines, for the clipboard: a spreadsheet takes it cell by cell.
QString ResultsClipboardText(const TReportData &data, const TReportText &text);

// Where the header picture goes on the page: as wide as the page and as tall as its proportions
// ask, within the band of the top 78 pixels (a picture too tall for that is centred, keeping
// its proportions too).
QRect ReportHeaderRect(const QSize &picture);

// Draws the page. Raises ETrenovaError when the report font is not installed.
QImage DrawReportPage(const TReportData &data, const TReportText &text);

// Draws the page, encodes it as JPEG (quality 95) and writes the PDF file.
void WriteReportPdf(const TReportData &data, const TReportText &text, const QString &fileName);

// The six-object PDF around one JPEG picture; width and height are pixels and points.
QByteArray JpegPdfBytes(const QByteArray &jpeg, int width, int height);
// Writes JpegPdfBytes to a file; raises ETrenovaError with the system's reason when it cannot
// be written. An existing file is replaced only once the new one is complete (in a folder where
// no file may be created, a writable existing file is written in place). Only a regular file or
// a new name is written: a folder, a device or a FIFO at the path is refused.
void SaveJpegAsPdf(const QByteArray &jpeg, const QString &fileName, int width, int height);

// Proposed file name of the save dialog: "Trenova_yyyymmdd_hhnnss.pdf".
QString ReportFileNameProposal(const QDateTime &now);

// The program's artwork, built into the core library: header strip, splash picture, icon.
QImage TrenovaHeaderImage();
QImage TrenovaSplashImage();
QImage TrenovaIconImage();

// The board-type item texts, as the window shows them in Russian.
inline const QString BoardTypeThreeLayer = QStringLiteral("Трехслойный");
inline const QString BoardTypeFiveLayer = QStringLiteral("Пятислойный");
