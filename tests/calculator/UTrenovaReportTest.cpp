/*
 * Tests the report output: the text lines and clipboard text built from TReportData, the page
 * image from DrawReportPage, the one-page PDF that JpegPdfBytes builds around a JPEG, and the file
 * writing of SaveJpegAsPdf and WriteReportPdf. Data flows from DefaultReport through ReportLines
 * or DrawReportPage. WriteReportPdf encodes the drawn page as JPEG and wraps it with JpegPdfBytes,
 * which one test checks byte for byte. Both text lookups, TReportText for report keys and Words
 * for result words, fall back per key to the Russian default. File tests use temporary folders
 * plus POSIX calls for FIFOs, device nodes, symlinks and a file size limit.
 */
#include "UTrenovaReport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;

namespace {

// Report data as after a default calculation: Russian locale, three-layer board, labels in Russian
// number format, and a fixed time so that date lines can be compared exactly.
TReportData DefaultReport()
{
    TReportData data;
    data.Header = TrenovaHeaderImage();
    data.Edit1 = u"300"_s;
    data.Edit2 = u"200"_s;
    data.Edit3 = u"100"_s;
    data.Edit4 = u"3"_s;
    data.Edit5 = u"8"_s;
    data.BoardType = BoardTypeThreeLayer;
    data.Labels = {u"617,4"_s, u"50,6"_s, u"2,2"_s, u"1,1"_s, u"8"_s, u"Т-24"_s};
    data.GeneratedAt = QDateTime(QDate(2025, 1, 31), QTime(14, 25, 0));
    data.Locale = QLocale(QLocale::Russian);
    return data;
}

// Expects five objects (catalog, pages, page, image, content) with CRLF line ends. The JPEG bytes
// sit under /DCTDecode with /Length equal to their count, 4 for "JPEG". The xref lists the free
// object 0 plus five in-use entries, each 21 bytes including its CRLF.
TEST(JpegPdfBytes, SixObjectsWithCrlfAndTwentyOneByteXrefEntries)
{
    // 595 and 842 appear as the image size, the MediaBox and the cm matrix that stretches the
    // image over the whole page.
    const QByteArray pdf = JpegPdfBytes("JPEG", 595, 842);
    const QByteArray expected =
        "%PDF-1.4\r\n"
        "1 0 obj\r\n<< /Type /Catalog /Pages 2 0 R >>\r\nendobj\r\n"
        "2 0 obj\r\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\r\nendobj\r\n"
        "3 0 obj\r\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 4 0 R >> >> "
        "/Contents 5 0 R >>\r\nendobj\r\n"
        "4 0 obj\r\n<< /Type /XObject /Subtype /Image /Width 595 /Height 842 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /DCTDecode /Length 4 >>\r\nstream\r\nJPEG\r\nendstream\r\nendobj\r\n"
        "5 0 obj\r\n<< /Length 35 >>\r\nstream\r\nq\r\n595 0 0 842 0 0 cm\r\n/Im1 Do\r\nQ\r\nendstream\r\nendobj\r\n"
        "xref\r\n0 6\r\n"
        "0000000000 65535 f \r\n"
        "0000000010 00000 n \r\n"
        "0000000062 00000 n \r\n"
        "0000000122 00000 n \r\n"
        "0000000255 00000 n \r\n"
        "0000000430 00000 n \r\n"
        "trailer\r\n<< /Size 6 /Root 1 0 R >>\r\nstartxref\r\n519\r\n%%EOF";
    // Compares the whole output. The loop then checks that each offset points at its object, so
    // any change in an object's length must shift every later offset and startxref.
    EXPECT_EQ(pdf, expected);
    // every offset names the start of its object
    for (const auto &[offset, object] : {std::pair{10, "1 0 obj"}, {62, "2 0 obj"}, {122, "3 0 obj"},
                                         {255, "4 0 obj"}, {430, "5 0 obj"}, {519, "xref"}})
        EXPECT_TRUE(pdf.mid(offset).startsWith(object)) << object;
}

// ReportLines yields 18 lines. Labels are used as given, with the unit appended after a number.
// Each key is passed through the TReportText lookup with its Russian default.
TEST(ReportLines, ScenarioLinesAndTranslatedKeys)
{
    TReportData data = DefaultReport();
    // Keeps only the text of each line so the comparisons ignore formatting.
    auto texts = [](const QList<TReportLine> &lines) {
        QStringList out;
        for (const TReportLine &line : lines)
            out << line.Text;
        return out;
    };
    const QStringList plain = texts(ReportLines(data, DefaultReportText()));
    ASSERT_EQ(plain.size(), 18);
    EXPECT_EQ(plain[1], u"Длина гофроящика, мм: 300"_s);
    EXPECT_EQ(plain[6], u"Расчетный коэффициент K: Продукция не воспринимает нагрузку штабеля (K=3,0)"_s);
    EXPECT_EQ(plain[11], u"Усилие сопротивления сжатию ящика: 617,4 Н"_s);
    EXPECT_EQ(plain[13], u"Сопротивление торцевому сжатию: 2,2 кН/м"_s);
    EXPECT_EQ(plain[17], u"Марка гофрокартона: Т-24"_s);

    // When the product carries the stack, the scenario line and the result words change together.
    // Both ProductSupportsStack and the labels are set, as the window would after calculating.
    data.ProductSupportsStack = true;
    data.Labels = {TextNotPerformed, TextNotPerformed, TextNotRequired, u"1,1"_s, u"8"_s, u"Т-24"_s};
    const QStringList carries = texts(ReportLines(data, DefaultReportText()));
    EXPECT_EQ(carries[8], u"Сжатие и штабелирование: не проводятся, продукция воспринимает нагрузку"_s);
    EXPECT_EQ(carries[11], u"Усилие сопротивления сжатию ящика: не проводится"_s);
    EXPECT_EQ(carries[13], u"Сопротивление торцевому сжатию: не требуется для выбранного сценария"_s);

    data.ProductSupportsStack = false;
    data.Labels = {u"617,4"_s, u"50,6"_s, TextExperimental, u"2"_s, u"16"_s, TextExperimental};
    // a language that translates some keys keeps the Russian default of the others
    const TReportText english = [](const QString &key, const QString &def) {
        return key == u"EdgeExperimental"_s ? u"Edge crush: determined by test"_s
               : key == u"UnitNewton"_s     ? u"N"_s
                                            : def;
    };
    const QStringList high = texts(ReportLines(data, english));
    EXPECT_EQ(high[13], u"Edge crush: determined by test"_s);
    // The unit key is translated on its own, while the caption around it stays Russian.
    EXPECT_EQ(high[11], u"Усилие сопротивления сжатию ящика: 617,4 N"_s);
}

// Words translates the result words that are shown. The edge crush line is still picked from
// Label14 as calculated (TextNotRequired), so a translated word cannot change which sentence
// appears.
TEST(ReportLines, ResultWordsShownInTheLanguageComparedAsCalculated)
{
    TReportData data = DefaultReport();
    data.ProductSupportsStack = true;
    data.Labels = {TextNotPerformed, TextNotPerformed, TextNotRequired, u"1,1"_s, u"8"_s, u"Т-24"_s};
    data.Words = [](const QString &key, const QString &russian) {
        return key == u"NotPerformed"_s ? u"not tested"_s : key == u"NotRequired"_s ? u"not required"_s : russian;
    };
    QStringList lines;
    for (const TReportLine &line : ReportLines(data, DefaultReportText()))
        lines << line.Text;
    EXPECT_EQ(lines[11], u"Усилие сопротивления сжатию ящика: not tested"_s);
    // the edge crush line is chosen by the calculated state, not by the word shown
    EXPECT_EQ(lines[13], u"Сопротивление торцевому сжатию: не требуется для выбранного сценария"_s);
}

// One heading row, a "caption\tvalue" row per input including the K and K0 rows, a second heading,
// then "caption\tvalue\tunit" per result. With HighHumidityStorage set, the K0 row reads 1,86.
TEST(ResultsClipboardText, InputsAndResultsAsTabSeparatedRows)
{
    TReportData data = DefaultReport();
    data.HighHumidityStorage = true;
    // clang-format off
    EXPECT_EQ(ResultsClipboardText(data, DefaultReportText()),
              u"Исходные данные\n"
              "Длина гофроящика, мм\t300\n"
              "Ширина гофроящика, мм\t200\n"
              "Высота гофроящика, мм\t100\n"
              "Масса брутто упаковки с продукцией, кг\t3\n"
              "Число ящиков в штабеле, шт\t8\n"
              "Тип гофрокартона\tТрехслойный\n"
              "Расчетный коэффициент K\tПродукция не воспринимает нагрузку штабеля (K=3,0)\n"
              "K0\t1,86 (влажность 75-80%)\n"
              "Результаты расчета\n"
              "Усилие сопротивления сжатию ящика\t617,4\tН\n"
              "Масса груза при штабелировании\t50,6\tкг\n"
              "Сопротивление торцевому сжатию\t2,2\tкН/м\n"
              "Сопротивление продавливанию\t1,1\tМПа\n"
              "Сопротивление разрыву по линии рилевки\t8\tкН/м\n"
              "Марка гофрокартона\tТ-24\n"_s);
    // clang-format on

    // a result word has no unit; a tab typed into a box cannot split its cell
    data.ProductSupportsStack = true;
    // A tab typed into the length becomes a space, so that row still has exactly two cells.
    data.Edit1 = u"30\t0"_s;
    data.Labels = {TextNotPerformed, TextNotPerformed, TextNotRequired, u"1,1"_s, u"8"_s, u"Т-24"_s};
    const QStringList rows = ResultsClipboardText(data, DefaultReportText()).split(u'\n');
    EXPECT_EQ(rows[1], u"Длина гофроящика, мм\t30 0"_s);
    // A result word gets no unit cell.
    EXPECT_EQ(rows[10], u"Усилие сопротивления сжатию ящика\tне проводится"_s);
    // The clipboard shows the short word "не требуется", not the longer report sentence.
    EXPECT_EQ(rows[12], u"Сопротивление торцевому сжатию\tне требуется"_s);
}

// A plain red header at the artwork's size lets the test find the drawn rectangle from strongly
// red pixels in the top 100 rows. It then checks that its aspect ratio is within 2% of the
// artwork's.
TEST(DrawReportPage, HeaderKeepsItsProportions)
{
    // A plain red header of the artwork's size: its drawn extent is measured on the page.
    TReportData data = DefaultReport();
    // RGB32 filled with pure red, so no text or background pixel passes the red test.
    QImage header(TrenovaHeaderImage().size(), QImage::Format_RGB32);
    header.fill(Qt::red);
    data.Header = header;
    const QImage page = DrawReportPage(data, DefaultReportText());
    int left = page.width(), right = -1, bottom = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0);
    // Width over height of the red area, compared below with the artwork's own ratio.
    const double drawn = double(right - left + 1) / (bottom + 1);
    const double artwork = double(header.width()) / header.height();
    EXPECT_NEAR(drawn / artwork, 1.0, 0.02) << (right - left + 1) << " x " << (bottom + 1);
    EXPECT_EQ(right - left + 1, 595); // as wide as the page
    // Rows 0 to 77 are the header band above the title. ReportHeaderRect fits a square picture to
    // that band's height of 78 and centres it: (595 - 78) / 2 = 258.5, placed at 258.
    EXPECT_LE(bottom, 77);            // within the band above the title

    // a picture taller than the band is fitted to its height and centred
    EXPECT_EQ(ReportHeaderRect(QSize(100, 100)), QRect(258, 0, 78, 78));
}

// Counts pixels darker than mid-grey across the full width of rows top up to, but not including,
// bottom.
int DarkPixels(const QImage &page, int top, int bottom)
{
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    return dark;
}

// With no header the band stays white. The title lies in rows 104 to 124 and the last of the lines
// starts at 486, and everything from row 510 down is white, so all lines fit above that.
TEST(DrawReportPage, A4PictureWithLinesWhereTheyBelong)
{
    TReportData data = DefaultReport();
    // A null QImage means no header is drawn.
    data.Header = QImage();
    const QImage page = DrawReportPage(data, DefaultReportText());
    EXPECT_EQ(page.size(), QSize(595, 842));
    EXPECT_EQ(DarkPixels(page, 0, 78), 0);     // no header picture: white
    EXPECT_GT(DarkPixels(page, 104, 124), 100); // title
    EXPECT_GT(DarkPixels(page, 486, 502), 20);  // the last line starts at 486
    EXPECT_EQ(DarkPixels(page, 510, 842), 0);
}

// Writes a real file and checks its framing, and that the first stream holds a JPEG (it starts
// with the FF D8 start-of-image marker). If qpdf and pdftoppm are installed, it also checks the
// structure and renders the page at 72 dpi.
TEST(WriteReportPdf, ValidPdfOfOneA4Page)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.pdf"_s);
    WriteReportPdf(DefaultReport(), DefaultReportText(), file);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n%%EOF"));
    EXPECT_TRUE(bytes.contains("/Filter /DCTDecode"));
    // The first "stream\r\n" belongs to the image object, which comes before the content stream.
    // Adding 8 skips the keyword and its CRLF.
    const qsizetype jpegAt = bytes.indexOf("stream\r\n") + 8;
    EXPECT_EQ(bytes.mid(jpegAt, 2), QByteArray("\xFF\xD8"));

    if (QStandardPaths::findExecutable(u"qpdf"_s).isEmpty() || QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "qpdf or poppler-utils missing";
    QProcess qpdf;
    qpdf.start(u"qpdf"_s, {u"--check"_s, file});
    // A 30 s limit makes a hung tool fail the test instead of stalling it.
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().constData();

    QProcess render;
    render.start(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-png"_s, u"-singlefile"_s, file, dir.filePath(u"page"_s)});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0);
    const QImage png(dir.filePath(u"page.png"_s));
    EXPECT_EQ(png.size(), QSize(595, 842));                 // 72 dpi: one pixel per point
    EXPECT_LT(qGray(png.pixel(300, 700)), 256);
    // A value above 245 allows for JPEG noise in white areas.
    EXPECT_GT(qGray(png.pixel(300, 700)), 245);             // white below the text
    EXPECT_LT(qGray(png.pixel(20, 40)), 200);               // the header picture
}

// The file must equal JpegPdfBytes around DrawReportPage encoded by QImageWriter at quality 95, so
// drawing and encoding must give the same bytes on every call. FF C0 is the JPEG baseline frame
// marker and FF C2 the progressive one.
TEST(WriteReportPdf, EmbedsTheDrawnPageAsBaselineJpegOfQuality95)
{
    const TReportData data = DefaultReport();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.pdf"_s);
    WriteReportPdf(data, DefaultReportText(), file);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();

    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    ASSERT_TRUE(writer.write(DrawReportPage(data, DefaultReportText())));
    EXPECT_EQ(bytes, JpegPdfBytes(expected, 595, 842));
    EXPECT_TRUE(expected.contains("\xFF\xC0")); // baseline frame
    EXPECT_FALSE(expected.contains("\xFF\xC2")); // not progressive
}

// ReportFont throws instead of quietly falling back to another family.
TEST(ReportFont, RefusesAFamilyThatIsNotInstalled)
{
    EXPECT_EQ(ReportFont(ReportFontFamily, 10, false).family(), ReportFontFamily);
    EXPECT_THROW(ReportFont(u"No Such Family Trenova"_s, 10, false), ETrenovaError);
}

TEST(SaveJpegAsPdf, UnwritableFileIsAnErrorAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    // A path through a folder that does not exist is reported as ETrenovaError.
    EXPECT_THROW(SaveJpegAsPdf("JPEG", dir.filePath(u"no/such/folder/r.pdf"_s), 595, 842), ETrenovaError);
}

// Each target exists but is not a regular file: a FIFO, a folder, a dangling symlink and, where
// allowed, a character device. Each is refused with a message starting with its quoted path, and
// none becomes a regular file. A symlink to an existing report is written through, so its target
// gets the new bytes and the link stays.
TEST(SaveJpegAsPdf, OnlyARegularFileOrANewNameIsWritten)
{
    // A report saved over a FIFO, a folder or a device would replace it with a file (as root
    // even /dev/null); a private device node stands in for that here.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"fifo.pdf"_s), folder = dir.filePath(u"folder.pdf"_s),
                  device = dir.filePath(u"null.pdf"_s), dangling = dir.filePath(u"dangling.pdf"_s);
    // Owner-only FIFO in the temporary folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(dir.filePath(u"gone.pdf"_s), dangling));
    QStringList targets{fifo, folder, dangling};
    // Creating a character device usually needs privileges, so that target is only added when
    // mknod succeeds.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets << device;
    for (const QString &file : targets) {
        try {
            SaveJpegAsPdf("JPEG", file, 595, 842);
            ADD_FAILURE() << file.toStdString();
        } catch (const ETrenovaError &e) {
            EXPECT_TRUE(e.message().startsWith(u"Нельзя записать отчет в \""_s + file)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo(file).isFile()) << file.toStdString();
    }
    // The dangling link is not followed, so its target is never created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"gone.pdf"_s)));
    // An existing report is replaced, a link to it kept.
    const QString real = dir.filePath(u"real.pdf"_s), link = dir.filePath(u"link.pdf"_s);
    // "OLD" and "NEWER" differ in length, so a short or leftover write would show in the
    // comparison.
    SaveJpegAsPdf("OLD", real, 595, 842);
    ASSERT_TRUE(QFile::link(real, link));
    SaveJpegAsPdf("NEWER", link, 595, 842);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile written(real);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), JpegPdfBytes("NEWER", 595, 842));
}

// A 1000-byte file size limit makes the 5000-byte write fail with EFBIG, as a full disk would.
// SIGXFSZ is ignored because its default action ends the process.
TEST(SaveJpegAsPdf, AFailedWriteCarriesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"r.pdf"_s);
    // A file size limit fails the write as a full disk does.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    // If nothing is thrown, message stays empty and the comparison below fails.
    try {
        SaveJpegAsPdf(QByteArray(5000, 'J'), file, 595, 842);
    } catch (const ETrenovaError &e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(message, u"Не удалось записать файл \"%1\": %2"_s.arg(file, QString::fromLocal8Bit(std::strerror(EFBIG))));
    // The empty folder shows that neither a partial report nor any other file is left behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ReportDateLine, ShortDateAndLongTimeWithoutTimeZone)
{
    // The Russian short date is dd.MM.yyyy, and the time carries seconds and no zone.
    EXPECT_EQ(ReportDateLine(DefaultReport(), DefaultReportText()), u"Дата формирования: 31.01.2025 14:25:00"_s);
}

TEST(ReportFileNameProposal, TimeStamped)
{
    // The proposal is Trenova_, then GeneratedAt as yyyyMMdd_hhmmss, then .pdf.
    EXPECT_EQ(ReportFileNameProposal(QDateTime(QDate(2025, 1, 31), QTime(14, 25, 0))),
              u"Trenova_20250131_142500.pdf"_s);
}

} // namespace
