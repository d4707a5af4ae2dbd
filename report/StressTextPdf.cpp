/*
 * Lays out report lines and optional drawings onto A4 pages and writes them as one PDF.
 * layoutDocument feeds each line through TTextLayout, which wraps it by measured widths and moves
 * a pixel cursor down, opening a page whenever a piece would pass the bottom margin. The drawings
 * are then reserved after all text, each under its own heading. BuildTextReportPdf paints every
 * page plan with DrawPagePlan and each drawing at its box, scaled by DrawingScale, into a memory
 * buffer. LayoutTextLines gives the text layout alone, and SaveTextReportPdf writes the bytes to a
 * file.
 */
#include "StressTextPdf.h"

#include "StressErrors.h"
#include "StressFiles.h"
#include "StressLocalization.h"
#include "StressSpreadPainter.h"
#include "StressStackPainter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace ReportPdf {

namespace {

// One drawing placed on a page, in page pixels.
struct TPlacedDrawing
{
    // Kind picks the painter used for Box: PaintStack or PaintSeriesSpread.
    enum TKind { Stack, Spread } Kind = Stack;
    QRect Box;
};

struct TTextPage
{
    TPagePlan Text;
    QList<TPlacedDrawing> Drawings;
};

// The cursor over the pages: lines as the picture form places them, drawings below them.
class TTextLayout
{
public:
    TTextLayout(const TTextWidth &width, bool rightToLeft) : FWidth(width), FRightToLeft(rightToLeft) {}

    // A whole line in one style: a heading (short, no colon) on every piece, the title
    // (the first line) in the large type; wrapped with the width of its own weight.
    void addLine(const QString &line, bool title)
    {
        // The heading test is made once for the whole line and applies to every wrapped piece. The
        // width callback is told the weight, so wrapping measures the type that will be used.
        const bool heading = IsHeadingPiece(line);
        const bool bold = heading || title;
        for (const QString &text : WrapLine(line, [&](const QString &t) { return FWidth(t, bold); }))
            addPiece(text, heading, title);
    }

    // Room for a drawing of this height under a heading line, on a new page where this one
    // has too little left.
    QRect addDrawing(const QString &heading, int height)
    {
        // A drawing needs an empty line and a heading line (two advances), the empty line's extra
        // and its own height. It moves to a new page only when the cursor is past FirstTop, so a
        // drawing taller than a page stays on a fresh page instead of opening another.
        const int needed = 2 * LineAdvance + EmptyExtra + height;
        if (FCursor + needed > PageHeight - Margin && FCursor > FirstTop)
            newPage();
        addPiece(QString(), false, false);
        addPiece(heading, true, false);
        // The box starts 8 pixels under the heading's line; the cursor then goes one pixel past
        // the box plus one line.
        const QRect box(Margin, FCursor + 8, TextWidth, height);
        FCursor = box.bottom() + 1 + LineAdvance;
        return box;
    }

    // Appends to the last page, which is the page addDrawing ended on, so this must follow that
    // call directly.
    void addDrawingTo(TPlacedDrawing::TKind kind, const QRect &box)
    {
        FPages.last().Drawings.append({kind, box});
    }

    QList<TTextPage> finish()
    {
        // The last page gets its footer here; earlier pages get theirs in newPage.
        finishPage();
        return FPages;
    }

private:
    void addPiece(const QString &text, bool heading, bool title)
    {
        // A page break comes before a piece whose line advance would cross the bottom margin.
        if (FCursor + LineAdvance > PageHeight - Margin)
            newPage();
        TPlacedPiece piece;
        piece.Text = text;
        // An empty piece is never a heading, so blank lines keep the body colour.
        piece.Heading = heading && !text.isEmpty();
        piece.Title = title;
        piece.Bold = piece.Heading || title;
        piece.PixelSize = title ? TitlePixels : BodyPixels;
        piece.Colour = piece.Heading ? HeadingColour : BodyColour;
        piece.RightToLeft = FRightToLeft;
        // Each piece's box is two line advances tall, taller than the step to the next piece.
        piece.Box = QRect(QPoint(Margin, FCursor), QPoint(PageWidth - Margin - 1, FCursor + 2 * LineAdvance - 1));
        FPages.last().Text.Pieces.append(piece);
        // The cursor moves one line, plus TitleExtra for the title and EmptyExtra for a blank
        // line.
        FCursor += LineAdvance + (title ? TitleExtra : 0) + (text.isEmpty() ? EmptyExtra : 0);
    }

    void finishPage()
    {
        // The footer numbers pages by the count made so far and is not translated.
        FPages.last().Text.FooterText = u"Page "_s + QString::number(FPages.size());
    }

    void newPage()
    {
        finishPage();
        FPages.append(TTextPage{});
        FCursor = FirstTop;
    }

    TTextWidth FWidth;
    bool FRightToLeft = false;
    // The layout starts with one empty page, so last() is valid from the first piece on.
    QList<TTextPage> FPages{TTextPage{}};
    int FCursor = FirstTop;
};

TTextWidth reportWidths()
{
    // Both font metrics are built once and captured in the lambda, not rebuilt for each
    // measurement.
    return [regular = QFontMetrics(ReportFont(BodyPixels, false)),
            bold = QFontMetrics(ReportFont(BodyPixels, true))](const QString &text, bool isBold) {
        return (isBold ? bold : regular).horizontalAdvance(text);
    };
}

QList<TTextPage> layoutDocument(const QStringList &lines, const TReportDrawings &drawings, const TTextWidth &width,
                                bool rightToLeft)
{
    TTextLayout layout(width, rightToLeft);
    for (qsizetype k = 0; k < lines.size(); ++k)
        layout.addLine(lines.at(k), k == 0);
    // A drawing's page height is its painting height times DrawingScale, the same scale applied
    // when it is painted.
    const auto drawingHeight = [](int pixels) { return int(pixels * DrawingScale); };
    if (drawings.Stack)
        layout.addDrawingTo(TPlacedDrawing::Stack,
                            layout.addDrawing(Translate(u"Штабель"_s), drawingHeight(StackDrawingHeight)));
    if (drawings.Spread)
        layout.addDrawingTo(TPlacedDrawing::Spread,
                            layout.addDrawing(Translate(u"Разброс серии"_s), drawingHeight(SpreadDrawingHeight)));
    return layout.finish();
}

} // namespace

QList<TPagePlan> LayoutTextLines(const QStringList &lines, const TTextWidth &width, bool rightToLeft)
{
    QList<TPagePlan> plans;
    // An empty drawing set is passed, so only the text pages come out.
    for (const TTextPage &page : layoutDocument(lines, {}, width, rightToLeft))
        plans.append(page.Text);
    return plans;
}

QByteArray BuildTextReportPdf(const QStringList &lines, const TReportDrawings &drawings, bool rightToLeft)
{
    RequireReportFont();
    // The layout measures with the report fonts that RequireReportFont has just checked.
    const QList<TTextPage> pages = layoutDocument(lines, drawings, reportWidths(), rightToLeft);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner scope, so it is destroyed before bytes is returned.
        QPdfWriter pdf(&buffer);
        pdf.setCreator(u"Corvane"_s);
        pdf.setTitle(lines.value(0));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(180); // page pixels as the picture form lays them out
        QPainter painter;
        if (!painter.begin(&pdf))
            throw EStressError(u"Не удалось начать документ PDF."_s);
        const TDrawingStyle style = FileDrawingStyle();
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // newPage comes between pages, not before the first one.
            if (i > 0)
                pdf.newPage();
            const TTextPage &page = pages.at(i);
            DrawPagePlan(painter, page.Text);
            for (const TPlacedDrawing &drawing : page.Drawings) {
                painter.save();
                // As the window shows them, which keeps its layout in every language.
                painter.setLayoutDirection(Qt::LeftToRight);
                painter.translate(drawing.Box.topLeft());
                painter.scale(DrawingScale, DrawingScale);
                // The area is in drawing units: the box divided by the scale, so after scaling it
                // fills the box. For example, with a scale of 1.5, a 900-pixel-wide box gives a
                // 600-wide area.
                const QRect area(0, 0, int(drawing.Box.width() / DrawingScale), int(drawing.Box.height() / DrawingScale));
                if (drawing.Kind == TPlacedDrawing::Stack)
                    PaintStack(painter, area, *drawings.Stack, style);
                else
                    PaintSeriesSpread(painter, area, *drawings.Spread, style);
                painter.restore();
            }
        }
        painter.end();
    }
    return bytes;
}

} // namespace ReportPdf

void SaveTextReportPdf(const QStringList &lines, const TReportDrawings &drawings, const QString &fileName)
{
    // The target is checked on its absolute path before anything is built.
    RequireRegularTarget(QFileInfo(fileName).absoluteFilePath());
    // Right-to-left layout is chosen only when the current language code is "he".
    const QByteArray document = ReportPdf::BuildTextReportPdf(lines, drawings, CurrentLanguage() == u"he");
    ReportPdf::WriteFileWhole(fileName, document);
}
