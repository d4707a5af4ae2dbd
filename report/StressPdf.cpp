#include "StressPdf.h"

#include "StressErrors.h"
#include "StressFiles.h"
#include "StressLocalization.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace ReportPdf {

namespace {

const QString FontFamily = u"Liberation Sans"_s; // metric-compatible with Arial

// The report font at an em height in pixels, so that the layout does not depend on the
// screen resolution. Unhinted, unkerned advances keep the measured widths the same on every
// platform plugin and close to the widths the pages were designed with.
QFont reportFont(int pixelSize, bool bold)
{
    QFont font(FontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

// Text needs a GUI application and the report font; refuse rather than draw another family.
void requireReportFont()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw EStressError(u"Для построения отчёта PDF нужен графический режим приложения "
                           u"(QGuiApplication)."_s);
    for (bool bold : {false, true}) {
        const QFontInfo info(reportFont(BodyPixels, bold));
        if (info.family() != FontFamily)
            throw EStressError(u"Шрифт \"%1\" не найден (вместо него система предлагает \"%2\"); "
                               u"установите пакет fonts-liberation2."_s
                                   .arg(FontFamily, info.family()));
    }
}

// Appends the decimal text of a number.
void put(QByteArray &out, qint64 n)
{
    out += QByteArray::number(n);
}

} // namespace

bool IsHeadingPiece(const QString &piece)
{
    return !piece.isEmpty() && !piece.contains(u':') && piece.size() < HeadingMaxLength;
}

QStringList WrapLine(const QString &line, const std::function<int(const QString &)> &width)
{
    if (line.isEmpty())
        return {QString()};
    QStringList pieces;
    QString current;
    // Words are taken by position: a long line costs no copies of its rest.
    qsizetype from = 0;
    while (from < line.size()) {
        const qsizetype space = line.indexOf(u' ', from);
        const qsizetype end = space < 0 ? line.size() : space;
        const QString word = line.mid(from, end - from);
        from = end;
        while (from < line.size() && line.at(from) == u' ')
            ++from;
        if (!current.isEmpty() && width(current + u' ' + word) > TextWidth) {
            pieces.append(current);
            current = word;
        } else if (current.isEmpty()) {
            current = word;
        } else {
            current += u' ' + word;
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

QList<TPagePlan> LayoutReport(const QStringList &lines, const TTextWidth &width, bool rightToLeft)
{
    QList<TPagePlan> pages(1);
    int cursor = FirstTop;
    bool bold = false; // the weight left on the canvas by the last piece drawn
    auto finishPage = [&] {
        TPagePlan &page = pages.last();
        page.FooterText = u"Page "_s + QString::number(pages.size());
        page.FooterBold = bold;
    };

    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Wrapping measures with the canvas font as the previous line left it.
        const QStringList pieces =
            WrapLine(lines.at(k), [&](const QString &text) { return width(text, bold); });
        for (const QString &text : pieces) {
            if (cursor + LineAdvance > PageHeight - Margin) {
                if (pages.size() >= MaxPages)
                    throw EDataError(u"Отчёт длиннее %1 страниц: такой отчёт не строится."_s.arg(MaxPages));
                finishPage();
                pages.append(TPagePlan{});
                cursor = FirstTop;
            }
            TPlacedPiece piece;
            piece.Text = text;
            piece.Heading = IsHeadingPiece(text);
            piece.Title = k == 0;
            piece.Bold = piece.Heading || piece.Title;
            piece.PixelSize = piece.Title ? TitlePixels : BodyPixels;
            piece.Colour = piece.Heading ? HeadingColour : BodyColour;
            piece.RightToLeft = rightToLeft;
            piece.Box = QRect(QPoint(Margin, cursor),
                              QPoint(PageWidth - Margin - 1, cursor + 2 * LineAdvance - 1));
            pages.last().Pieces.append(piece);
            bold = piece.Bold;

            cursor += LineAdvance;
            if (piece.Title)
                cursor += TitleExtra;
            if (text.isEmpty())
                cursor += EmptyExtra;
        }
    }
    finishPage();
    return pages;
}

QByteArray EncodePageJpeg(const QImage &page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(JpegQuality);
    // Baseline, not progressive: every PDF reader's DCTDecode filter takes it.
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    if (!writer.write(page))
        throw EStressError(u"Не удалось закодировать страницу отчёта в JPEG: "_s + writer.errorString());
    return bytes;
}

namespace {

// Assembles the PDF file in one buffer, page by page: a page picture is copied into the file
// as soon as it is encoded and then dropped, so the file is the only full copy in memory.
class TPdfAssembler
{
public:
    explicit TPdfAssembler(qint64 pageCount) : FPages(pageCount), FOffsets(3 * pageCount + 3, 0)
    {
        FOut += "%PDF-1.4\n% Corvane report\n";
        object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        QByteArray kids = "<< /Type /Pages /Count " + QByteArray::number(pageCount) + " /Kids [";
        for (qint64 i = 0; i < pageCount; ++i)
            kids += ' ' + QByteArray::number(3 * i + 3) + " 0 R";
        kids += " ] >>";
        object(2, kids);
    }

    void addPage(const QByteArray &jpeg, int width, int height)
    {
        const qint64 i = FAdded++;
        // Scales the unit image to the whole A4 page (points).
        const QByteArray content = "q\n595.28 0 0 841.89 0 0 cm\n/Im0 Do\nQ";
        object(3 * i + 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] "
                          "/Resources << /XObject << /Im0 " + QByteArray::number(3 * i + 5)
                              + " 0 R >> >> /Contents " + QByteArray::number(3 * i + 4) + " 0 R >>");
        object(3 * i + 4, "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n"
                              + content + "\nendstream");
        FOffsets[3 * i + 5] = FOut.size();
        put(FOut, 3 * i + 5);
        FOut += " 0 obj\n<< /Type /XObject /Subtype /Image /Width ";
        put(FOut, width);
        FOut += " /Height ";
        put(FOut, height);
        FOut += " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ";
        put(FOut, jpeg.size());
        FOut += " >>\nstream\n";
        FOut += jpeg;
        FOut += "\nendstream\nendobj\n";
    }

    QByteArray finish()
    {
        Q_ASSERT(FAdded == FPages);
        const qint64 objects = FOffsets.size(); // entry 0 is the free entry
        const qint64 xref = FOut.size();
        FOut += "xref\n0 ";
        put(FOut, objects);
        FOut += "\n0000000000 65535 f \n";
        for (qint64 number = 1; number < objects; ++number)
            FOut += QByteArray::number(FOffsets.at(number)).rightJustified(10, '0') + " 00000 n \n";
        FOut += "trailer\n<< /Size ";
        put(FOut, objects);
        FOut += " /Root 1 0 R >>\nstartxref\n";
        put(FOut, xref);
        FOut += "\n%%EOF\n";
        return std::move(FOut);
    }

private:
    void object(qint64 number, const QByteArray &body)
    {
        FOffsets[number] = FOut.size();
        put(FOut, number);
        FOut += " 0 obj\n";
        FOut += body;
        FOut += "\nendobj\n";
    }

    qint64 FPages;
    qint64 FAdded = 0;
    QList<qint64> FOffsets;
    QByteArray FOut;
};

} // namespace

QByteArray BuildPdfFile(const QList<TPageImage> &pages)
{
    TPdfAssembler pdf(pages.size());
    for (const TPageImage &page : pages)
        pdf.addPage(page.Bytes, page.Width, page.Height);
    return pdf.finish();
}

QFont ReportFont(int pixelSize, bool bold)
{
    return reportFont(pixelSize, bold);
}

void RequireReportFont()
{
    requireReportFont();
}

void DrawPagePlan(QPainter &painter, const TPagePlan &plan)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const TPlacedPiece &piece : plan.Pieces) {
        painter.setFont(reportFont(piece.PixelSize, piece.Bold));
        painter.setPen(QColor::fromRgb(piece.Colour));
        painter.setClipRect(piece.Box);
        painter.setLayoutDirection(piece.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const int align = piece.RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(piece.Box, Qt::TextSingleLine | Qt::AlignTop | Qt::AlignAbsolute | align, piece.Text);
    }
    // The footer reads left to right in every language.
    painter.setClipping(false);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.setFont(reportFont(FooterPixels, plan.FooterBold));
    painter.setPen(QColor::fromRgb(FooterColour));
    painter.drawText(QRect(Margin, FooterTop, PageWidth - Margin, PageHeight - FooterTop),
                     Qt::TextSingleLine | Qt::AlignTop | Qt::AlignLeft | Qt::AlignAbsolute, plan.FooterText);
    painter.restore();
}

QByteArray BuildReportPdf(const QStringList &lines, bool rightToLeft, const TPageEncoder &encode)
{
    requireReportFont();
    const QFontMetrics regular(reportFont(BodyPixels, false));
    const QFontMetrics bold(reportFont(BodyPixels, true));
    const QList<TPagePlan> plans = LayoutReport(
        lines,
        [&](const QString &text, bool isBold) {
            return (isBold ? bold : regular).horizontalAdvance(text);
        },
        rightToLeft);

    TPdfAssembler pdf(plans.size());
    QImage canvas(PageWidth, PageHeight, QImage::Format_RGB32);
    // 2.5 pixels per point: 180 pixels per inch.
    canvas.setDotsPerMeterX(7087);
    canvas.setDotsPerMeterY(7087);
    for (const TPagePlan &plan : plans) {
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            DrawPagePlan(painter, plan);
        }
        pdf.addPage(encode(canvas), canvas.width(), canvas.height());
    }
    return pdf.finish();
}

void WriteFileWhole(const QString &fileName, const QByteArray &bytes)
{
    const QFileInfo target(fileName); // relative names against the current directory
    const QString path = target.absoluteFilePath();
    const QString folder = target.absolutePath();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                        error);
    if (error)
        throw EDataError(u"Не удалось создать папку \"%1\": %2"_s.arg(
            folder, QString::fromLocal8Bit(error.message())));

    // Replaced only once the new file is complete, so a failed write leaves no broken PDF; a
    // folder, a device or a FIFO at the path is refused rather than replaced by a file.
    WriteFileAtomically(path, bytes);
}

void WriteReportPdf(const QStringList *lines, const QString &fileName, bool rightToLeft,
                    const TPageEncoder &encode)
{
    if (!lines)
        throw EInvalidArgument(u"Lines"_s);
    // Refused before the pages are drawn; checked again when the file is written.
    RequireRegularTarget(QFileInfo(fileName).absoluteFilePath());
    // Nothing touches the disk before the whole document exists in memory.
    const QByteArray document = BuildReportPdf(*lines, rightToLeft, encode);
    WriteFileWhole(fileName, document);
}

} // namespace ReportPdf

QByteArray ReportPdfBytes(const QStringList &Lines)
{
    return ReportPdf::BuildReportPdf(Lines, CurrentLanguage() == u"he");
}

void SaveReportPdf(const QStringList *Lines, const QString &FileName)
{
    ReportPdf::WriteReportPdf(Lines, FileName, CurrentLanguage() == u"he");
}

void SaveReportPdf(const QStringList &Lines, const QString &FileName)
{
    SaveReportPdf(&Lines, FileName);
}
