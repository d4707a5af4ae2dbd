/*
 * Turns the calculated labels and window texts into a one-page report and writes it as a PDF.
 * ReportLines and ResultTable both read a TReportData, test the result words against the Russian
 * labels and show them through ShownLabels. DrawReportPage draws the ReportLines texts on a 595 x
 * 842 RGB picture in Liberation Sans. WriteReportPdf encodes that picture as JPEG, JpegPdfBytes
 * wraps it in a minimal PDF, and SaveJpegAsPdf writes it to a temporary file and renames it over
 * the target. ResultsClipboardText turns ResultTable into tab-separated text, and the three
 * artwork loaders register the built-in resources before their first read.
 */
#include "UTrenovaReport.h"

#include "LocalTimeText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Resources of a static library have to be registered by name once.
static void InitTrenovaArtwork()
{
    // The initialiser of a function-local static runs only once, even when several threads call at
    // the same time, so the resources are registered a single time however many images are loaded.
    static const bool done = [] {
        Q_INIT_RESOURCE(trenova);
        return true;
    }();
    Q_UNUSED(done);
}

QImage TrenovaHeaderImage()
{
    InitTrenovaArtwork();
    // Each loader registers first, so any of the three may be called first; if a resource name is
    // absent the QImage is null, and DrawReportPage then skips the header.
    return QImage(u":/trenova/header.png"_s);
}

QImage TrenovaSplashImage()
{
    InitTrenovaArtwork();
    return QImage(u":/trenova/splash.png"_s);
}

QImage TrenovaIconImage()
{
    InitTrenovaArtwork();
    return QImage(u":/trenova/icon.png"_s);
}

TReportText DefaultReportText()
{
    // The key is ignored, so every lookup returns the Russian text passed in and the report reads
    // in Russian.
    return [](const QString &, const QString &russianDefault) { return russianDefault; };
}

QList<TReportLine> ReportLines(const TReportData &data, const TReportText &text)
{
    // Turns the char16_t literals into QStrings for the lookup; the key names match the "Report"
    // keys of the language files.
    auto t = [&](const char16_t *key, const char16_t *def) {
        return text(QString::fromUtf16(key), QString::fromUtf16(def));
    };
    auto labelled = [](const QString &label, const QString &value) { return label + u": "_s + value; };
    auto withUnit = [](const QString &value, const QString &unit) { return value + u' ' + unit; };

    // When the product carries the stack, the force and load values get no unit, and the formula
    // line is replaced by the "not performed" line.
    const bool carries = data.ProductSupportsStack;
    QList<TReportLine> lines;
    lines.append({t(u"InputData", u"Исходные данные"), true});
    lines.append({labelled(t(u"Length", u"Длина гофроящика, мм"), data.Edit1)});
    lines.append({labelled(t(u"Width", u"Ширина гофроящика, мм"), data.Edit2)});
    lines.append({labelled(t(u"Height", u"Высота гофроящика, мм"), data.Edit3)});
    lines.append({labelled(t(u"GrossWeight", u"Масса брутто упаковки с продукцией, кг"), data.Edit4)});
    lines.append({labelled(t(u"BoxCount", u"Число ящиков в штабеле, шт"), data.Edit5)});
    // The product-load case is tested first, so HeightCutouts is not shown when
    // ProductSupportsStack is also set; with neither set the K=3,0 text is used.
    const QString storage =
        carries ? t(u"StorageProductLoad", u"Продукция воспринимает нагрузку штабеля")
        : data.HeightCutouts ? t(u"StorageCutouts", u"Ящик с высеченными элементами по высоте (K=0,6)")
                             : t(u"StorageNoLoad", u"Продукция не воспринимает нагрузку штабеля (K=3,0)");
    lines.append({labelled(t(u"DesignCoefficient", u"Расчетный коэффициент K"), storage)});
    lines.append({data.HighHumidityStorage ? t(u"HumidityHigh", u"K0: 1,86 (влажность 75-80%)")
                                           : t(u"HumidityNormal", u"K0: 1,0")});
    lines.append({carries ? t(u"NoCompression",
                              u"Сжатие и штабелирование: не проводятся, продукция воспринимает нагрузку")
                          : t(u"Formula", u"Формула: P = 9,8 * K * K0 * m * (n - 1)")});
    lines.append({labelled(t(u"BoardType", u"Тип гофрокартона"), data.BoardType)});
    lines.append({t(u"Results", u"Результаты расчета"), true});
    // Compared as calculated; shown in the user's language.
    const TTrenovaLabels &l = data.Labels;
    // `l` keeps the Russian result words for the comparisons below against TextNotRequired and
    // TextExperimental, while `shown` holds the same labels in the user's language for display.
    const TTrenovaLabels shown = ShownLabels(l, data.Words);
    lines.append({labelled(t(u"CompressionForce", u"Усилие сопротивления сжатию ящика"),
                           carries ? shown.Label10 : withUnit(shown.Label10, t(u"UnitNewton", u"Н")))});
    lines.append({labelled(t(u"StackLoad", u"Масса груза при штабелировании"),
                           carries ? shown.Label11 : withUnit(shown.Label11, t(u"UnitKg", u"кг")))});
    // Three cases for edge crush: a fixed sentence for "not required", another for "experimental",
    // otherwise the number with its kN/m unit.
    if (l.Label14 == TextNotRequired)
        lines.append({t(u"EdgeNotRequired", u"Сопротивление торцевому сжатию: не требуется для выбранного сценария")});
    else if (l.Label14 == TextExperimental)
        lines.append({t(u"EdgeExperimental",
                        u"Сопротивление торцевому сжатию: определяется экспериментально (P > 5000 Н)")});
    else
        lines.append({labelled(t(u"EdgeResistance", u"Сопротивление торцевому сжатию"),
                               withUnit(l.Label14, t(u"UnitKNPerM", u"кН/м")))});
    lines.append({t(u"Conditioning", u"Выдержка при испытании на штабелирование: 24 ч, если не указано в ТД")});
    lines.append({labelled(t(u"BurstResistance", u"Сопротивление продавливанию"),
                           withUnit(l.Label15, t(u"UnitMPa", u"МПа")))});
    lines.append({labelled(t(u"CreaseResistance", u"Сопротивление разрыву по линии рилевки"),
                           withUnit(l.Label17, t(u"UnitKNPerM", u"кН/м")))});
    lines.append({labelled(t(u"BoardGrade", u"Марка гофрокартона"), shown.Label19)});
    return lines;
}

// The same texts as ReportLines, but as cells: headings are one-cell rows, inputs two cells,
// results label, value and unit. The board type comes before the coefficient here, unlike in the
// page lines.
QList<QStringList> ResultTable(const TReportData &data, const TReportText &text)
{
    auto t = [&](const char16_t *key, const char16_t *def) {
        return text(QString::fromUtf16(key), QString::fromUtf16(def));
    };
    // "K0: 1,0" as two cells
    auto split = [](const QString &line) {
        // Splits at the first ": " only: "K0: 1,86 (влажность 75-80%)" gives "K0" and "1,86
        // (влажность 75-80%)". A translation without ": " stays a single cell.
        const qsizetype colon = line.indexOf(u": "_s);
        return colon < 0 ? QStringList{line} : QStringList{line.left(colon), line.mid(colon + 2)};
    };
    const bool carries = data.ProductSupportsStack;
    const TTrenovaLabels &l = data.Labels;
    const TTrenovaLabels shown = ShownLabels(l, data.Words);
    const QString newton = t(u"UnitNewton", u"Н"), kg = t(u"UnitKg", u"кг"), knm = t(u"UnitKNPerM", u"кН/м");
    // The kN/m unit goes into the edge crush row only when the label holds a number, not one of
    // the two result words.
    const bool edgeValue = l.Label14 != TextNotRequired && l.Label14 != TextExperimental;

    QList<QStringList> rows;
    rows.append({t(u"InputData", u"Исходные данные")});
    rows.append({t(u"Length", u"Длина гофроящика, мм"), data.Edit1});
    rows.append({t(u"Width", u"Ширина гофроящика, мм"), data.Edit2});
    rows.append({t(u"Height", u"Высота гофроящика, мм"), data.Edit3});
    rows.append({t(u"GrossWeight", u"Масса брутто упаковки с продукцией, кг"), data.Edit4});
    rows.append({t(u"BoxCount", u"Число ящиков в штабеле, шт"), data.Edit5});
    rows.append({t(u"BoardType", u"Тип гофрокартона"), data.BoardType});
    rows.append({t(u"DesignCoefficient", u"Расчетный коэффициент K"),
                 carries ? t(u"StorageProductLoad", u"Продукция воспринимает нагрузку штабеля")
                 : data.HeightCutouts ? t(u"StorageCutouts", u"Ящик с высеченными элементами по высоте (K=0,6)")
                                      : t(u"StorageNoLoad", u"Продукция не воспринимает нагрузку штабеля (K=3,0)")});
    rows.append(split(data.HighHumidityStorage ? t(u"HumidityHigh", u"K0: 1,86 (влажность 75-80%)")
                                               : t(u"HumidityNormal", u"K0: 1,0")));
    rows.append({t(u"Results", u"Результаты расчета")});
    rows.append({t(u"CompressionForce", u"Усилие сопротивления сжатию ящика"), shown.Label10, carries ? QString() : newton});
    rows.append({t(u"StackLoad", u"Масса груза при штабелировании"), shown.Label11, carries ? QString() : kg});
    rows.append({t(u"EdgeResistance", u"Сопротивление торцевому сжатию"), shown.Label14, edgeValue ? knm : QString()});
    rows.append({t(u"BurstResistance", u"Сопротивление продавливанию"), shown.Label15, t(u"UnitMPa", u"МПа")});
    rows.append({t(u"CreaseResistance", u"Сопротивление разрыву по линии рилевки"), shown.Label17, knm});
    rows.append({t(u"BoardGrade", u"Марка гофрокартона"), shown.Label19});
    return rows;
}

QString ResultsClipboardText(const TReportData &data, const TReportText &text)
{
    QString out;
    for (QStringList row : ResultTable(data, text)) {
        // Trailing empty unit cells are dropped, so a row such as {label, value, ""} when the
        // product carries the stack becomes two cells. A row is never shortened below one cell.
        while (row.size() > 1 && row.last().isEmpty())
            row.removeLast();
        // a tab or line break inside a cell would split it
        for (QString &cell : row)
            cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        // Every row, the last one too, ends with a line break.
        out += row.join(u'\t') + u'\n';
    }
    return out;
}

QRect ReportHeaderRect(const QSize &picture)
{
    // Example: a 1190 x 200 picture gives width 78 * 1190 / 200 = 464 at height 78, placed at x =
    // (595 - 464) / 2 = 65. A 1190 x 100 picture would need 928 pixels of width, so it is limited
    // to 595 x 50 at x = 0.
    constexpr int band = 78;
    // An empty size gives a null rectangle; DrawReportPage does not call this for a null picture.
    if (picture.isEmpty())
        return {};
    const QSize size = picture.scaled(ReportPageWidth, band, Qt::KeepAspectRatio);
    return QRect(QPoint((ReportPageWidth - size.width()) / 2, 0), size);
}

QFont ReportFont(const QString &family, qreal points, bool bold)
{
    QFont font(family);
    // With font merging off, no other family supplies missing glyphs. The QFontInfo check then
    // catches a substituted family and raises with both names instead of drawing in a look-alike.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setPointSizeF(points);
    font.setBold(bold);
    const QFontInfo info(font);
    if (info.family() != family)
        throw ETrenovaError(TrenovaText::ReportFontMissing, {family, info.family()});
    return font;
}

QString ReportDateLine(const TReportData &data, const TReportText &text)
{
    return text(u"GeneratedAt"_s, u"Дата формирования:"_s) + u' ' + LocalDateTimeText(data.GeneratedAt, data.Locale);
}

QImage DrawReportPage(const TReportData &data, const TReportText &text)
{
    // A format without alpha, matching the DeviceRGB image that JpegPdfBytes declares.
    QImage page(ReportPageWidth, ReportPageHeight, QImage::Format_RGB888);
    // 96 pixels per inch, so that point sizes give the pixel sizes of the page
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);

    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!data.Header.isNull())
        painter.drawImage(ReportHeaderRect(data.Header.size()), data.Header);
    painter.setPen(Qt::black);

    // The left margin is 36 pixels. The text rectangle is four page widths wide and single-line,
    // so a long line is neither wrapped nor clipped by the rectangle; it is only cut at the page
    // edge.
    constexpr int x = 36;
    auto drawAt = [&](int y, const QString &line, const QFont &font) {
        painter.setFont(font);
        painter.drawText(QRect(x, y, ReportPageWidth * 4, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         line);
    };
    // All four fonts are checked before any text is drawn; a missing family raises here and no
    // page is returned.
    const QFont title = ReportFont(ReportFontFamily, 15, true);
    const QFont date = ReportFont(ReportFontFamily, 9, false);
    const QFont heading = ReportFont(ReportFontFamily, 12, true);
    const QFont regular = ReportFont(ReportFontFamily, 10, false);

    drawAt(104, text(u"ReportTitle"_s, u"Отчет расчета по ГОСТ 9142-2014"_s), title);
    drawAt(128, ReportDateLine(data, text), date);

    // Headings get 8 extra pixels above them, and every line advances 18. The first heading lands
    // at y 172 and the first input at 190. The 18 lines of ReportLines, two of them headings, end
    // with the last line at y 486.
    int y = 164;
    for (const TReportLine &line : ReportLines(data, text)) {
        if (line.Heading) {
            y += 8;
            drawAt(y, line.Text, heading);
        } else {
            drawAt(y, line.Text, regular);
        }
        y += 18;
    }
    return page;
}

void WriteReportPdf(const TReportData &data, const TReportText &text, const QString &fileName)
{
    const QImage page = DrawReportPage(data, text);
    // The JPEG is built in memory; an encoder failure raises with the writer's reason, and no file
    // is touched.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(page))
        throw ETrenovaError(TrenovaText::ReportJpegFailed, {writer.errorString()});
    // The page size in pixels is passed as the PDF size in points, so one pixel maps to one point.
    SaveJpegAsPdf(jpeg, fileName, ReportPageWidth, ReportPageHeight);
}

// Five objects follow in order: catalog, page tree, page, image and content stream. The offset
// recorded before each one is the byte position of its "N 0 obj" line, which the cross-reference
// table lists.
QByteArray JpegPdfBytes(const QByteArray &jpeg, int width, int height)
{
    const QByteArray crlf = "\r\n";
    const QByteArray w = QByteArray::number(width);
    const QByteArray h = QByteArray::number(height);
    QByteArray pdf;
    QList<qsizetype> offsets;
    pdf += "%PDF-1.4" + crlf;

    offsets << pdf.size();
    pdf += "1 0 obj" + crlf + "<< /Type /Catalog /Pages 2 0 R >>" + crlf + "endobj" + crlf;
    offsets << pdf.size();
    pdf += "2 0 obj" + crlf + "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" + crlf + "endobj" + crlf;
    offsets << pdf.size();
    pdf += "3 0 obj" + crlf + "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h
           + "] /Resources << /XObject << /Im1 4 0 R >> >> /Contents 5 0 R >>" + crlf + "endobj" + crlf;
    offsets << pdf.size();
    pdf += "4 0 obj" + crlf + "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h
           + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length "
           + QByteArray::number(jpeg.size()) + " >>" + crlf + "stream" + crlf;
    pdf += jpeg;
    pdf += crlf + "endstream" + crlf + "endobj" + crlf;
    offsets << pdf.size();
    // The matrix scales the unit-square image to the page, for example "595 0 0 842 0 0 cm", so
    // the picture fills the MediaBox.
    const QByteArray content = "q" + crlf + w + " 0 0 " + h + " 0 0 cm" + crlf + "/Im1 Do" + crlf + "Q" + crlf;
    pdf += "5 0 obj" + crlf + "<< /Length " + QByteArray::number(content.size()) + " >>" + crlf + "stream"
           + crlf + content + "endstream" + crlf + "endobj" + crlf;

    // The byte position of the "xref" keyword, written after "startxref" so a reader can find the
    // table from the end of the file.
    const qsizetype xref = pdf.size();
    // Entry 0 is the free head of the list; the five recorded offsets follow as objects 1 to 5,
    // padded to ten digits with generation 0.
    pdf += "xref" + crlf + "0 6" + crlf + "0000000000 65535 f " + crlf;
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n " + crlf;
    pdf += "trailer" + crlf + "<< /Size 6 /Root 1 0 R >>" + crlf + "startxref" + crlf
           + QByteArray::number(xref) + crlf + "%%EOF";
    return pdf;
}

namespace {

QString SystemText(int error)
{
    // The system's text for an errno value, converted from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::system_category().message(error));
}

// Writes all bytes to a descriptor; false with errno set on a failure.
bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances by what was written and
        // retries after an interruption by a signal.
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

void SaveJpegAsPdf(const QByteArray &jpeg, const QString &fileName, int width, int height)
{
    // Only a regular file or a new name: a report written over a folder, a FIFO or a device
    // (/dev/null as root) would replace it with a file.
    QFileInfo info(QFileInfo(fileName).absoluteFilePath());
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    // stat follows links, so `exists` and `st` describe the file a link names, while isSymLink
    // looks at the link itself. A link without a target therefore gets its own message.
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        throw ETrenovaError(TrenovaText::ReportTargetRefused, {fileName, SystemText(EISDIR)});
    if (exists && !S_ISREG(st.st_mode))
        throw ETrenovaError(TrenovaText::ReportTargetNotRegular, {fileName});
    if (!exists && info.isSymLink())
        throw ETrenovaError(TrenovaText::ReportTargetDanglingLink, {fileName});
    if (info.isSymLink())
        info = QFileInfo(info.canonicalFilePath()); // the link stays; the file it names is replaced
    const QString target = info.absoluteFilePath();
    const QByteArray pdf = JpegPdfBytes(jpeg, width, height);
    const auto fail = [&](int error) {
        return ETrenovaError(TrenovaText::ReportWriteFailed, {fileName, SystemText(error)});
    };

    // Written beside the target and renamed over it once complete.
    const QString temporary = target + u'.' + QString::number(QRandomGenerator::system()->generate64(), 16) + u".tmp"_s;
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    int fd = ::open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // A writable file in a folder we may not create files in is written in place.
        if (!exists || (error != EACCES && error != EPERM && error != EROFS))
            throw ETrenovaError(TrenovaText::ReportCreateFailed, {fileName, SystemText(error)});
        fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            throw ETrenovaError(TrenovaText::ReportCreateFailed, {fileName, SystemText(errno)});
        const bool written = WriteAll(fd, pdf) && ::fsync(fd) == 0;
        // errno is kept before close can overwrite it. A close failure reports the close error;
        // otherwise the write or fsync error is reported.
        const int writeError = errno;
        if (::close(fd) != 0 || !written)
            throw fail(written ? errno : writeError);
        return;
    }
    if (exists)
        (void)::fchmod(fd, st.st_mode & 07777); // the old file's permissions where we may set them
    // On any failure the temporary file is removed, so no half-written file is left next to the
    // target.
    if (!WriteAll(fd, pdf) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(nativeTemporary.constData());
        throw fail(error);
    }
    // Closing before the rename also catches write errors that are reported only on close. The
    // rename replaces the target in one step, so readers see either the old file or the complete
    // new one.
    if (::close(fd) != 0 || ::rename(nativeTemporary.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(nativeTemporary.constData());
        throw fail(error);
    }
    // If the folder cannot be opened, the flush is skipped and the call still succeeds.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder); // the rename reaches the disk too
        ::close(folder);
    }
}

QString ReportFileNameProposal(const QDateTime &now)
{
    // Digits without separators on a 24-hour clock, so the proposals sort by time.
    return u"Trenova_"_s + now.toString(u"yyyyMMdd_HHmmss"_s) + u".pdf"_s;
}
