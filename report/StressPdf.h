#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// One finished page: the JPEG picture that covers the whole page.
struct TPageImage
{
    QByteArray Bytes;
    int Width = 0;
    int Height = 0;
};

// Writes the report lines (already translated; the first line is the title) as a PDF file
// of page pictures. Relative names are taken against the current directory and missing
// folders are created. The file is written only once the whole document is built.
// Throws EInvalidArgument("Lines") for a missing list, EDataError with the file-system
// message when the folders or the file cannot be created or written (or the path holds no
// regular file: a folder, a device, a FIFO) or when the report would run to more than
// ReportPdf::MaxPages pages, and EStressError when the report font is missing or a page
// cannot be encoded.
void SaveReportPdf(const QStringList *Lines, const QString &FileName);
void SaveReportPdf(const QStringList &Lines, const QString &FileName);
// The bytes SaveReportPdf writes, for a caller that writes the file its own way.
QByteArray ReportPdfBytes(const QStringList &Lines);

// The pieces of the writer, kept apart so that layout and file layout can be checked
// without pictures.
namespace ReportPdf {

// Page bitmap and layout in pixels (A4 at 2.5 pixels per PDF point).
constexpr int PageWidth = 1488;
constexpr int PageHeight = 2105;
constexpr int Margin = 110;
constexpr int FirstTop = 130;
constexpr int LineAdvance = 38;
constexpr int TextWidth = PageWidth - 2 * Margin; // 1268
constexpr int TitleExtra = 30;
constexpr int EmptyExtra = 8;
constexpr int FooterTop = PageHeight - 88; // 2017
constexpr int HeadingMaxLength = 65;       // a heading piece is shorter than this

// Em heights in pixels of 28, 45 and 22 pt at 96 pixels per inch.
constexpr int BodyPixels = 37;
constexpr int TitlePixels = 60;
constexpr int FooterPixels = 29;

constexpr QRgb BodyColour = 0xFF1F2937;
constexpr QRgb HeadingColour = 0xFF164E63;
constexpr QRgb FooterColour = 0xFF6B7280;

constexpr int JpegQuality = 93;

// No report runs longer; the layout refuses one that would (EDataError) before any page is
// drawn, so that a mistaken input never costs minutes and gigabytes.
constexpr int MaxPages = 200;

// One piece as it is drawn: a single line of text in its box.
struct TPlacedPiece
{
    QString Text;
    QRect Box; // left 110, right 1378, top = cursor, two advances high
    int PixelSize = BodyPixels;
    bool Bold = false;
    QRgb Colour = BodyColour;
    bool Heading = false;
    bool Title = false;
    bool RightToLeft = false; // right-aligned with right-to-left reading order
};

struct TPagePlan
{
    QList<TPlacedPiece> Pieces;
    QString FooterText; // "Page N"
    bool FooterBold = false; // the weight the last piece left on the canvas
};

// Width in pixels of a text in the 28 pt report font, bold or regular.
using TTextWidth = std::function<int(const QString &text, bool bold)>;

// Splits one report line into pieces that fit the text width.
QStringList WrapLine(const QString &line, const std::function<int(const QString &)> &width);

bool IsHeadingPiece(const QString &piece);

// Lays the lines out on pages; there is always at least one page, and never more than
// MaxPages.
QList<TPagePlan> LayoutReport(const QStringList &lines, const TTextWidth &width, bool rightToLeft);

// The report font (Liberation Sans, metric-compatible with Arial) at an em height in pixels,
// unhinted and unkerned, as every page is drawn with it.
QFont ReportFont(int pixelSize, bool bold);
// Refuses (EStressError) without a GUI application or without the report font.
void RequireReportFont();
// Draws the pieces and the footer of one page.
void DrawPagePlan(QPainter &painter, const TPagePlan &plan);

// The PDF 1.4 file whose pages are the given pictures.
QByteArray BuildPdfFile(const QList<TPageImage> &pages);

// Encodes one page picture; the default encoder writes a baseline colour JPEG.
using TPageEncoder = std::function<QByteArray(const QImage &page)>;
QByteArray EncodePageJpeg(const QImage &page);

// Builds the whole document in memory: layout, rasterising, encoding and file layout.
QByteArray BuildReportPdf(const QStringList &lines, bool rightToLeft,
                          const TPageEncoder &encode = EncodePageJpeg);

// Writes the bytes as the named file in one piece, creating missing folders first. Only a
// regular file or a new name is written: a folder, device or FIFO at the path is refused.
void WriteFileWhole(const QString &fileName, const QByteArray &bytes);

// SaveReportPdf with the reading direction and the page encoder given.
void WriteReportPdf(const QStringList *lines, const QString &fileName, bool rightToLeft,
                    const TPageEncoder &encode = EncodePageJpeg);

} // namespace ReportPdf
