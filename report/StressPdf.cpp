#include "StressPdf.h"

#include "StressErrors.h"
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
#include <QSaveFile>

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
    QString rest = line;
    while (!rest.isEmpty()) {
        const qsizetype space = rest.indexOf(u' ');
        const QString word = space < 0 ? rest : rest.left(space);
        qsizetype next = space < 0 ? rest.size() : space + 1;
        while (next < rest.size() && rest.at(next) == u' ')
            ++next;
        rest = rest.mid(next);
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

QByteArray BuildPdfFile(const QList<TPageImage> &pages)
{
    const qint64 n = pages.size();
    const qint64 objects = 3 * n + 3; // entry 0 is the free entry
    QList<qint64> offsets(objects, 0);
    QByteArray out;
    qint64 reserve = 4096 + 400 * n;
    for (const TPageImage &page : pages)
        reserve += page.Bytes.size();
    out.reserve(reserve);

    auto object = [&](qint64 number, const QByteArray &body) {
        offsets[number] = out.size();
        put(out, number);
        out += " 0 obj\n";
        out += body;
        out += "\nendobj\n";
    };

    out += "%PDF-1.4\n% Corvane report\n";
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids = "<< /Type /Pages /Count " + QByteArray::number(n) + " /Kids [";
    for (qint64 i = 0; i < n; ++i)
        kids += ' ' + QByteArray::number(3 * i + 3) + " 0 R";
    kids += " ] >>";
    object(2, kids);

    // Scales the unit image to the whole A4 page (points).
    const QByteArray content = "q\n595.28 0 0 841.89 0 0 cm\n/Im0 Do\nQ";
    for (qint64 i = 0; i < n; ++i) {
        const TPageImage &page = pages.at(i);
        object(3 * i + 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] "
                          "/Resources << /XObject << /Im0 " + QByteArray::number(3 * i + 5)
                              + " 0 R >> >> /Contents " + QByteArray::number(3 * i + 4) + " 0 R >>");
        object(3 * i + 4, "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n"
                              + content + "\nendstream");
        // The image is written straight into the output to avoid a second copy of the JPEG.
        offsets[3 * i + 5] = out.size();
        put(out, 3 * i + 5);
        out += " 0 obj\n<< /Type /XObject /Subtype /Image /Width ";
        put(out, page.Width);
        out += " /Height ";
        put(out, page.Height);
        out += " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ";
        put(out, page.Bytes.size());
        out += " >>\nstream\n";
        out += page.Bytes;
        out += "\nendstream\nendobj\n";
    }

    const qint64 xref = out.size();
    out += "xref\n0 ";
    put(out, objects);
    out += "\n0000000000 65535 f \n";
    for (qint64 number = 1; number < objects; ++number)
        out += QByteArray::number(offsets.at(number)).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size ";
    put(out, objects);
    out += " /Root 1 0 R >>\nstartxref\n";
    put(out, xref);
    out += "\n%%EOF\n";
    return out;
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

    QList<TPageImage> pages;
    pages.reserve(plans.size());
    QImage canvas(PageWidth, PageHeight, QImage::Format_RGB32);
    // 2.5 pixels per point: 180 pixels per inch.
    canvas.setDotsPerMeterX(7087);
    canvas.setDotsPerMeterY(7087);
    for (const TPagePlan &plan : plans) {
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::TextAntialiasing);
            for (const TPlacedPiece &piece : plan.Pieces) {
                painter.setFont(reportFont(piece.PixelSize, piece.Bold));
                painter.setPen(QColor::fromRgb(piece.Colour));
                painter.setClipRect(piece.Box);
                painter.setLayoutDirection(piece.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                const int align = piece.RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
                painter.drawText(piece.Box, Qt::TextSingleLine | Qt::AlignTop | Qt::AlignAbsolute | align,
                                 piece.Text);
            }
            // The footer reads left to right in every language.
            painter.setClipping(false);
            painter.setLayoutDirection(Qt::LeftToRight);
            painter.setFont(reportFont(FooterPixels, plan.FooterBold));
            painter.setPen(QColor::fromRgb(FooterColour));
            painter.drawText(QRect(Margin, FooterTop, PageWidth - Margin, PageHeight - FooterTop),
                             Qt::TextSingleLine | Qt::AlignTop | Qt::AlignLeft | Qt::AlignAbsolute,
                             plan.FooterText);
        }
        pages.append(TPageImage{encode(canvas), canvas.width(), canvas.height()});
    }
    return BuildPdfFile(pages);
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

    // Replaced only once the new file is complete, so a failed write leaves no broken PDF.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EDataError(u"Не удалось создать файл \"%1\": %2"_s.arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EDataError(u"Не удалось записать файл \"%1\": %2"_s.arg(path, file.errorString()));
}

void WriteReportPdf(const QStringList *lines, const QString &fileName, bool rightToLeft,
                    const TPageEncoder &encode)
{
    if (!lines)
        throw EInvalidArgument(u"Lines"_s);
    // Nothing touches the disk before the whole document exists in memory.
    const QByteArray document = BuildReportPdf(*lines, rightToLeft, encode);
    WriteFileWhole(fileName, document);
}

} // namespace ReportPdf

void SaveReportPdf(const QStringList *Lines, const QString &FileName)
{
    ReportPdf::WriteReportPdf(Lines, FileName, CurrentLanguage() == u"he");
}

void SaveReportPdf(const QStringList &Lines, const QString &FileName)
{
    SaveReportPdf(&Lines, FileName);
}
