#include "StressErrors.h"
#include "StressFiles.h"
#include "StressLocalization.h"
#include "StressPdf.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;
using namespace ReportPdf;

namespace {

// Fixed widths keep the layout rules independent of the font: 10 px per character
// regular, 20 px bold.
int fakeWidth(const QString &text, bool bold)
{
    return int(text.size()) * (bold ? 20 : 10);
}

QString repeat(QChar c, int n)
{
    return QString(n, c);
}

QList<int> tops(const TPagePlan &page)
{
    QList<int> result;
    for (const TPlacedPiece &piece : page.Pieces)
        result.append(piece.Box.top());
    return result;
}

// Darkest pixel (sum of channels) inside a rectangle of the page.
int darkest(const QImage &image, const QRect &area)
{
    int best = 3 * 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            best = std::min(best, qRed(p) + qGreen(p) + qBlue(p));
        }
    return best;
}

bool inked(const QImage &image, const QRect &area)
{
    return darkest(image, area) < 3 * 200;
}

// Renders the lines and keeps the page pictures instead of encoding them.
QList<QImage> renderPages(const QStringList &lines, bool rightToLeft)
{
    QList<QImage> pages;
    BuildReportPdf(lines, rightToLeft, [&](const QImage &page) {
        pages.append(page.copy());
        return QByteArray("JPEG");
    });
    return pages;
}

int runTool(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Checks the cross-reference table and trailer of a written file; returns the page count.
int checkFileStructure(const QByteArray &pdf)
{
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4\n% Corvane report\n1 0 obj\n"));
    EXPECT_TRUE(pdf.endsWith("\n%%EOF\n"));
    const QRegularExpression countRe(u"/Type /Pages /Count (\\d+) /Kids"_s);
    const auto count = countRe.match(QString::fromLatin1(pdf.left(300)));
    EXPECT_TRUE(count.hasMatch());
    const int n = count.captured(1).toInt();

    const qsizetype start = pdf.lastIndexOf("\nstartxref\n");
    const qsizetype xref = pdf.mid(start + 11).split('\n').first().toLongLong();
    EXPECT_TRUE(pdf.mid(xref).startsWith("xref\n0 " + QByteArray::number(3 * n + 3) + "\n"));
    EXPECT_NE(pdf.indexOf("trailer\n<< /Size " + QByteArray::number(3 * n + 3) + " /Root 1 0 R >>\nstartxref\n"), -1);

    const qsizetype entries = xref + pdf.mid(xref).indexOf("\n0 ") + 1;
    const qsizetype first = pdf.indexOf('\n', entries) + 1;
    EXPECT_EQ(pdf.mid(first, 20), QByteArray("0000000000 65535 f \n"));
    for (int object = 1; object < 3 * n + 3; ++object) {
        const QByteArray entry = pdf.mid(first + 20 * object, 20);
        EXPECT_TRUE(entry.endsWith(" 00000 n \n")) << entry.constData();
        const qint64 offset = entry.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n")) << object;
    }
    EXPECT_EQ(pdf.count("<< /Length 36 >>\nstream\nq\n595.28 0 0 841.89 0 0 cm\n/Im0 Do\nQ\nendstream"), n);
    return n;
}

} // namespace

TEST(StressPdfWrap, SplitsLinesIntoPieces)
{
    const QString w317 = repeat(u'a', 317), w316 = repeat(u'b', 316), w700 = repeat(u'x', 700);
    struct Case { QString line; QStringList pieces; };
    // clang-format off
    const QList<Case> cases{
        {u""_s,                 {u""_s}},
        {u"     "_s,            {}},
        {u"  a   b  "_s,        {u"a b"_s}},
        {u"a\tb  c"_s,          {u"a\tb c"_s}},                // only U+0020 separates words
        {w317 + u' ' + w316,    {w317 + u' ' + w316}},         // exactly 1268 px still fits
        {w317 + u' ' + w316 + u'b', {w317, w316 + u'b'}},      // 1270 px does not
        {u"ab "_s + w700 + u" cd"_s, {u"ab"_s, w700, u"cd"_s}}, // a too-wide word stands alone
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(WrapLine(c.line, [](const QString &t) { return int(t.size()) * 2; }), c.pieces)
            << c.line.left(20).toStdString();
}

TEST(StressPdfWrap, HeadingRule)
{
    struct Case { QString piece; bool heading; };
    // clang-format off
    const QList<Case> cases{
        {u""_s,                       false},
        {u"Исходные данные"_s,        true},
        {u"Длина, мм: 380"_s,         false},
        {u":"_s,                      false},
        {repeat(u'ж', 64),            true},
        {repeat(u'ж', 65),            false},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(IsHeadingPiece(c.piece), c.heading) << c.piece.toStdString();
}

TEST(StressPdfLayout, EmptyListGivesOnePageWithFooterOnly)
{
    const QList<TPagePlan> pages = LayoutReport({}, fakeWidth, false);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].Pieces.isEmpty());
    EXPECT_EQ(pages[0].FooterText, u"Page 1"_s);
    EXPECT_FALSE(pages[0].FooterBold);
}

TEST(StressPdfLayout, TitleEmptyAndSpaceLinesAdvance)
{
    // The title wraps into two pieces (10 px a character: 126 fit).
    const QString title = repeat(u'T', 100) + u' ' + repeat(u'U', 40);
    const QList<TPagePlan> pages = LayoutReport(
        {title, u"Длина, мм: 380"_s, u""_s, u"    "_s, u"Результаты"_s}, fakeWidth, false);
    ASSERT_EQ(pages.size(), 1);
    const QList<TPlacedPiece> &p = pages[0].Pieces;
    EXPECT_EQ(tops(pages[0]), (QList<int>{130, 198, 266, 304, 350}));

    EXPECT_TRUE(p[0].Title && p[1].Title);
    EXPECT_EQ(p[0].PixelSize, TitlePixels);
    EXPECT_TRUE(p[0].Bold);
    EXPECT_EQ(p[0].Colour, BodyColour); // 100 characters: body text, bold only as a title
    EXPECT_EQ(p[1].Colour, HeadingColour); // its short tail is a heading
    EXPECT_EQ(p[2].PixelSize, BodyPixels);
    EXPECT_FALSE(p[2].Bold);
    EXPECT_EQ(p[2].Colour, BodyColour);
    EXPECT_TRUE(p[3].Text.isEmpty());
    EXPECT_TRUE(p[4].Heading && p[4].Bold && !p[4].Title);
    EXPECT_EQ(p[4].Box, QRect(QPoint(110, 350), QPoint(1377, 350 + 76 - 1)));
    EXPECT_TRUE(pages[0].FooterBold); // the weight of the last piece
}

TEST(StressPdfLayout, PageBreaksBelow1995)
{
    QStringList lines{u"Title"_s};
    for (int i = 0; i < 100; ++i)
        lines.append(u"Значение: "_s + QString::number(i));
    lines.append(u"Результаты"_s);
    const QList<TPagePlan> pages = LayoutReport(lines, fakeWidth, false);
    ASSERT_EQ(pages.size(), 3);
    // After the title (130 + 68) the body runs down to the last top at which a piece ends
    // no lower than 1995.
    EXPECT_EQ(pages[0].Pieces.size(), 1 + 47);
    EXPECT_EQ(pages[0].Pieces.last().Box.top(), 198 + 46 * 38);
    EXPECT_EQ(pages[1].Pieces.size(), 49);
    EXPECT_EQ(pages[1].Pieces.first().Box.top(), 130);
    EXPECT_EQ(pages[1].Pieces.last().Box.top(), 1954);
    EXPECT_EQ(pages[2].Pieces.size(), 101 - 47 - 49);
    // The heading that closes the report keeps its style on the new page.
    EXPECT_EQ(pages[2].Pieces.last().Colour, HeadingColour);
    EXPECT_EQ(pages[1].FooterText, u"Page 2"_s);
    EXPECT_FALSE(pages[1].FooterBold);
    EXPECT_EQ(pages[2].FooterText, u"Page 3"_s);
    EXPECT_TRUE(pages[2].FooterBold);
}

TEST(StressPdfLayout, TwoHundredPagesAtMost)
{
    // 48 pieces on the title page and 49 on every further one: 200 pages hold 9799 lines.
    QStringList lines{u"Title"_s};
    while (lines.size() < 48 + 199 * 49)
        lines.append(u"a"_s);
    EXPECT_EQ(LayoutReport(lines, fakeWidth, false).size(), MaxPages);
    lines.append(u"a"_s);
    EXPECT_THROW(LayoutReport(lines, fakeWidth, false), EDataError);

    // One long line of words is refused as soon as its pieces pass the last page, and is
    // wrapped without copying its rest for every word.
    QString words;
    for (int i = 0; i < 400000; ++i)
        words += u"слово "_s;
    try {
        LayoutReport({u"Title"_s, words}, fakeWidth, false);
        ADD_FAILURE() << "a report of 400000 words was laid out";
    } catch (const EDataError &e) {
        EXPECT_EQ(e.message(), u"Отчёт длиннее 200 страниц: такой отчёт не строится."_s);
    }
}

TEST(StressPdfLayout, WrapMeasuresWithTheWeightOfThePreviousPiece)
{
    const QString words = (u"слово "_s).repeated(30).trimmed(); // 179 characters
    const QList<TPagePlan> afterBody =
        LayoutReport({u"Title: x"_s, u"a: b"_s, words}, fakeWidth, false);
    const QList<TPagePlan> afterHeading =
        LayoutReport({u"Title: x"_s, u"Итоги"_s, words}, fakeWidth, false);
    // 126 regular characters fit in a piece, but only 63 bold ones.
    EXPECT_EQ(afterBody[0].Pieces.size(), 2 + 2);
    EXPECT_EQ(afterHeading[0].Pieces.size(), 2 + 3);
}

TEST(StressPdfLayout, RightToLeftMarksEveryPiece)
{
    for (bool rtl : {false, true}) {
        const QList<TPagePlan> pages =
            LayoutReport({u"דו\"ח"_s, u"אורך: 380"_s, u""_s}, fakeWidth, rtl);
        for (const TPlacedPiece &piece : pages[0].Pieces)
            EXPECT_EQ(piece.RightToLeft, rtl);
    }
}

TEST(StressPdfRender, PiecesFooterAndClipping)
{
    const QString wide = repeat(u'W', 120);
    const QList<QImage> pages =
        renderPages({u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s, u"Длина, мм: 380"_s, wide, u"Итоги"_s}, false);
    ASSERT_EQ(pages.size(), 1);
    const QImage &page = pages[0];
    EXPECT_EQ(page.size(), QSize(1488, 2105));

    // Title at the top left, 60 px high; nothing above the first line or left of the margin.
    EXPECT_TRUE(inked(page, QRect(110, 130, 200, 70)));
    EXPECT_FALSE(inked(page, QRect(0, 0, 1488, 125)));
    EXPECT_FALSE(inked(page, QRect(0, 0, 105, 2105)));
    // The word wider than the text box is cut at its right edge.
    EXPECT_TRUE(inked(page, QRect(1300, 198 + 38, 78, 30)));
    EXPECT_FALSE(inked(page, QRect(1378, 0, 110, 2105)));
    // Heading in its colour: the darkest pixels of its glyphs are #164E63.
    const QRect heading(110, 198 + 2 * 38, 200, 38);
    const int d = darkest(page, heading);
    EXPECT_NEAR(d, 0x16 + 0x4E + 0x63, 12);
    // Footer at the left, 2017 px down.
    EXPECT_TRUE(inked(page, QRect(110, 2017, 120, 35)));
    EXPECT_FALSE(inked(page, QRect(0, 1995, 1488, 20)));
}

TEST(StressPdfRender, RightToLeftAlignsAtTheRightEdgeButNotTheFooter)
{
    const QStringList lines{u"דו\"ח עומס"_s, u"אורך, מ\"מ: 380"_s};
    const QList<QImage> ltr = renderPages(lines, false);
    const QList<QImage> rtl = renderPages(lines, true);
    const QRect leftHalf(110, 198, 600, 38), rightEnd(1300, 198, 78, 38);
    EXPECT_TRUE(inked(ltr[0], leftHalf));
    EXPECT_FALSE(inked(ltr[0], rightEnd));
    EXPECT_FALSE(inked(rtl[0], leftHalf));
    EXPECT_TRUE(inked(rtl[0], rightEnd));
    EXPECT_TRUE(inked(rtl[0], QRect(110, 2017, 120, 35)));
    EXPECT_FALSE(inked(rtl[0], QRect(600, 2017, 888, 40)));
}

TEST(StressPdfFile, OnePageByteForByte)
{
    const QByteArray expected =
        "%PDF-1.4\n% Corvane report\n"
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Count 1 /Kids [ 3 0 R ] >>\nendobj\n"
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject "
        "<< /Im0 5 0 R >> >> /Contents 4 0 R >>\nendobj\n"
        "4 0 obj\n<< /Length 36 >>\nstream\nq\n595.28 0 0 841.89 0 0 cm\n/Im0 Do\nQ\nendstream\nendobj\n"
        "5 0 obj\n<< /Type /XObject /Subtype /Image /Width 1488 /Height 2105 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /DCTDecode /Length 4 >>\nstream\nJPEG\nendstream\nendobj\n"
        "xref\n0 6\n"
        "0000000000 65535 f \n"
        "0000000026 00000 n \n"
        "0000000075 00000 n \n"
        "0000000134 00000 n \n"
        "0000000270 00000 n \n"
        "0000000356 00000 n \n"
        "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n527\n%%EOF\n";
    EXPECT_EQ(BuildPdfFile({TPageImage{"JPEG", 1488, 2105}}), expected);
}

TEST(StressPdfFile, SeveralPagesAndEmptyPictures)
{
    const QList<TPageImage> pages{{"A", 1488, 2105}, {QByteArray(), 1488, 2105}, {"CCC", 1488, 2105}};
    const QByteArray pdf = BuildPdfFile(pages);
    EXPECT_EQ(checkFileStructure(pdf), 3);
    EXPECT_NE(pdf.indexOf("<< /Type /Pages /Count 3 /Kids [ 3 0 R 6 0 R 9 0 R ] >>"), -1);
    EXPECT_NE(pdf.indexOf("/Im0 11 0 R >> >> /Contents 10 0 R >>"), -1);
    EXPECT_NE(pdf.indexOf("/Length 0 >>\nstream\n\nendstream"), -1);
    EXPECT_NE(pdf.indexOf("/Length 3 >>\nstream\nCCC\nendstream"), -1);
    EXPECT_EQ(pdf.indexOf('\r'), -1);
}

TEST(StressPdfJpeg, BaselineColourAtQuality93)
{
    QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QByteArray jpeg = EncodePageJpeg(page);
    // SOF0 (baseline): 8 bits, 2105 rows, 1488 columns, three components; no progressive SOF2.
    EXPECT_NE(jpeg.indexOf(QByteArray("\xFF\xC0\x00\x11\x08\x08\x39\x05\xD0\x03", 10)), -1);
    EXPECT_EQ(jpeg.indexOf("\xFF\xC2"), -1);

    // The luminance table is the standard one scaled for quality 93 (factor 14 %).
    // clang-format off
    const int standard[64] = {
        16, 11, 10, 16, 24, 40, 51, 61,     12, 12, 14, 19, 26, 58, 60, 55,
        14, 13, 16, 24, 40, 57, 69, 56,     14, 17, 22, 29, 51, 87, 80, 62,
        18, 22, 37, 56, 68, 109, 103, 77,   24, 35, 55, 64, 81, 104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    // clang-format on
    QList<int> expected, actual;
    for (int v : standard)
        expected.append(std::max(1, (v * 14 + 50) / 100));
    const qsizetype dqt = jpeg.indexOf(QByteArray("\xFF\xDB\x00\x43\x00", 5));
    ASSERT_NE(dqt, -1);
    for (int i = 0; i < 64; ++i)
        actual.append(quint8(jpeg.at(dqt + 5 + i)));
    // The file stores the table in zigzag order; the values as a set suffice here.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
}

// The picture form stays as it was: report lines of a direct calculation (ru, he) and a
// series (en) give the very bytes they gave before the text form existed.
TEST(StressPdfFile, PictureFormKeepsItsBytes)
{
    const struct
    {
        const char *lines;
        bool rightToLeft;
        QByteArray sha256;
    } cases[] = {
        {"ru.txt", false, "f211c51c70b766c3a0a76cc1c32e63bd6bfb324fe655d2c8958c8c41ed7be087"},
        {"en.txt", false, "146d7196383e29426bb91dca85cb6d7997c15f87af11097a860c349f2faadb85"},
        {"he.txt", true, "70e5bbd5a53fb42b635e1d90c248875cc2f87d1c796d9e0fcf3c500635ce84b4"},
    };
    for (const auto &c : cases) {
        QFile file(QStringLiteral(TEST_SOURCE_DIR "/picture/") + QString::fromLatin1(c.lines));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeLast(); // the break after the last line
        const QByteArray pdf = BuildReportPdf(lines, c.rightToLeft);
        EXPECT_EQ(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex(), c.sha256) << c.lines;
    }
}

class StressPdfSave : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

TEST_F(StressPdfSave, WrittenFileIsReadByQpdfAndPoppler)
{
    QStringList lines{u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s, u"Режим: прямая задача"_s};
    for (int i = 0; i < 60; ++i)
        lines.append(u"Строка отчёта номер "_s + QString::number(i) + u": значение & примечание"_s);
    const QString file = path(u"новая/папка/отчёт.pdf"_s);
    SaveReportPdf(lines, file);

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray pdf = written.readAll();
    EXPECT_EQ(checkFileStructure(pdf), 2);
    // Every picture is a baseline (SOF0) JPEG with three 8-bit components of 1488 x 2105.
    const QByteArray sof0("\xFF\xC0\x00\x11\x08\x08\x39\x05\xD0\x03", 10);
    EXPECT_EQ(pdf.count(sof0), 2);
    EXPECT_EQ(pdf.count("\xFF\xC2"), 0);

    QByteArray output;
    EXPECT_EQ(runTool(u"qpdf"_s, {u"--check"_s, file}, &output), 0) << output.constData();
    const QString prefix = path(u"page"_s);
    ASSERT_EQ(runTool(u"pdftoppm"_s, {u"-scale-to-x"_s, u"1488"_s, u"-scale-to-y"_s, u"2105"_s, u"-png"_s, file, prefix}, &output), 0)
        << output.constData();
    for (int page = 1; page <= 2; ++page) {
        const QImage image(prefix + u"-"_s + QString::number(page) + u".png"_s);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1488, 2105));
        // The picture fills the page: the footer lands where it was drawn.
        EXPECT_TRUE(inked(image, QRect(110, 2017, 120, 35)));
        EXPECT_FALSE(inked(image, QRect(1400, 0, 88, 2105)));
    }
}

TEST_F(StressPdfSave, RelativeNameAndOverwrite)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    SaveReportPdf(QStringList{u"Первый"_s}, u"sub/r.pdf"_s);
    const qint64 first = QFileInfo(path(u"sub/r.pdf"_s)).size();
    SaveReportPdf(QStringList{}, u"sub/r.pdf"_s);
    QDir::setCurrent(previous);
    EXPECT_GT(first, 0);
    EXPECT_NE(QFileInfo(path(u"sub/r.pdf"_s)).size(), first);
}

TEST_F(StressPdfSave, MissingLinesFailWithLines)
{
    const QString file = path(u"r.pdf"_s);
    try {
        SaveReportPdf(nullptr, file);
        FAIL() << "no error";
    } catch (const EInvalidArgument &e) {
        EXPECT_EQ(e.message(), u"Lines"_s);
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(StressPdfSave, UnwritableTargetsLeaveNoFile)
{
    QFile blocker(path(u"plain"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir().mkpath(path(u"folder.pdf"_s)));
    struct Case { QString file; QString systemText; };
    // clang-format off
    const QList<Case> cases{
        {path(u"plain/sub/r.pdf"_s), u"Not a directory"_s}, // a file stands where a folder must be
        {path(u"folder.pdf"_s),      u""_s},                // the target is a folder
    };
    // clang-format on
    for (const Case &c : cases) {
        try {
            SaveReportPdf(QStringList{u"Отчёт"_s}, c.file);
            ADD_FAILURE() << "no error for " << c.file.toStdString();
        } catch (const EDataError &e) {
            EXPECT_TRUE(e.message().contains(c.systemText)) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo(path(u"plain"_s)).isDir());
    EXPECT_TRUE(QDir(path(u"folder.pdf"_s)).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
}

TEST_F(StressPdfSave, OnlyARegularFileOrANewNameIsWritten)
{
    // Writing a report over a FIFO or a device would replace it with a file (as root even
    // /dev/null); a private device node stands in for that here.
    const QString fifo = path(u"fifo.pdf"_s), device = path(u"null.pdf"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const QString &file : {fifo, device}) {
        if (file == device && !haveDevice)
            continue;
        try {
            SaveReportPdf(QStringList{u"Отчёт"_s}, file);
            ADD_FAILURE() << file.toStdString();
        } catch (const EDataError &e) {
            EXPECT_EQ(e.message(), u"Нельзя записать файл %1: это не обычный файл (канал, устройство или сокет)"_s.arg(file));
        }
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    if (haveDevice) {
        EXPECT_TRUE(QFileInfo(device).exists() && !QFileInfo(device).isFile());
    }
    // A link to a regular file stays a link.
    SaveReportPdf(QStringList{u"Первый"_s}, path(u"real.pdf"_s));
    ASSERT_TRUE(QFile::link(path(u"real.pdf"_s), path(u"link.pdf"_s)));
    const qint64 first = QFileInfo(path(u"real.pdf"_s)).size();
    SaveReportPdf(QStringList{u"Второй, длиннее"_s, u"ещё строка"_s}, path(u"link.pdf"_s));
    EXPECT_TRUE(QFileInfo(path(u"link.pdf"_s)).isSymLink());
    EXPECT_NE(QFileInfo(path(u"real.pdf"_s)).size(), first);
}

TEST_F(StressPdfSave, AFailedWriteCarriesTheSystemsReason)
{
    const QString file = path(u"r.pdf"_s);
    // A file size limit fails the write as a full disk does: the reason is the system's, not
    // "Unknown error".
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 10000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        SaveReportPdf(QStringList{u"Отчёт"_s}, file);
    } catch (const EDataError &e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(message, u"Не удалось записать файл %1: %2"_s.arg(file, SystemErrorText(EFBIG))); // "File too large"
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(StressPdfSave, PagesGoStraightIntoTheFile)
{
    // The document assembled page by page equals the file built from the kept pictures.
    QStringList lines(120, u"Значение: 1"_s);
    QList<TPageImage> kept;
    const auto keep = [&](const QImage &page) {
        kept.append(TPageImage{EncodePageJpeg(page), page.width(), page.height()});
        return kept.last().Bytes;
    };
    const QByteArray pdf = BuildReportPdf(lines, false, keep);
    EXPECT_EQ(kept.size(), 3);
    EXPECT_EQ(pdf, BuildPdfFile(kept));
}

TEST_F(StressPdfSave, EncodingFailureLeavesNoFileAndKeepsTheOldOne)
{
    const QString fresh = path(u"new/r.pdf"_s), existing = path(u"old.pdf"_s);
    SaveReportPdf(QStringList{u"Старый"_s}, existing);
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();

    QStringList lines(120, u"Значение: 1"_s);
    auto failOnSecondPage = [pages = 0](const QImage &page) mutable {
        if (++pages == 2)
            throw EStressError(u"encoder failed"_s);
        return EncodePageJpeg(page);
    };
    for (const QString &file : {fresh, existing})
        EXPECT_THROW(WriteReportPdf(&lines, file, false, failOnSecondPage), EStressError);
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_FALSE(QFile::exists(path(u"new"_s))); // not even its folder
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
}

TEST_F(StressPdfSave, ActiveHebrewTurnsTheLinesRightToLeft)
{
    // The first page picture of a written file.
    auto firstPage = [](const QString &file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        const qsizetype start = pdf.indexOf("/DCTDecode");
        const qsizetype data = pdf.indexOf("stream\n", start) + 7;
        return QImage::fromData(pdf.mid(data, pdf.indexOf("\nendstream", data) - data), "JPEG");
    };
    const QStringList lines{u"דו\"ח"_s, u"אורך, מ\"מ: 380"_s};
    SetLanguage(u"HE"_s);
    EXPECT_EQ(CurrentLanguage(), u"he"_s);
    SaveReportPdf(lines, path(u"he.pdf"_s));
    SetLanguage(u"xx"_s);
    EXPECT_EQ(CurrentLanguage(), u"ru"_s);
    SaveReportPdf(lines, path(u"ru.pdf"_s));

    const QRect rightEnd(1300, 198, 78, 38);
    const QImage he = firstPage(path(u"he.pdf"_s)), ru = firstPage(path(u"ru.pdf"_s));
    ASSERT_FALSE(he.isNull());
    EXPECT_TRUE(inked(he, rightEnd));
    EXPECT_FALSE(inked(ru, rightEnd));
}

// Runs in a second copy of this test program that sees no fonts at all (an empty
// fontconfig setup), so that another family would have to stand in for the report font.
TEST(StressPdfFont, MissingReportFontIsRefused)
{
    const QByteArray childDir = qgetenv("CORVANE_TEST_NO_FONTS");
    if (!childDir.isEmpty()) {
        const QString file = QString::fromLocal8Bit(childDir) + u"/r.pdf"_s;
        try {
            SaveReportPdf(QStringList{u"Отчёт"_s}, file);
            ADD_FAILURE() << "written with another font";
        } catch (const EStressError &e) {
            EXPECT_TRUE(e.message().contains(u"Liberation Sans"_s)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(file));
        return;
    }
    QTemporaryDir dir;
    QFile config(dir.filePath(u"fonts.conf"_s));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" + QFile::encodeName(dir.path())
                 + "</dir><cachedir>" + QFile::encodeName(dir.path()) + "</cachedir></fontconfig>\n");
    config.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"FONTCONFIG_FILE"_s, config.fileName());
    env.insert(u"CORVANE_TEST_NO_FONTS"_s, dir.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=StressPdfFont.MissingReportFontIsRefused"_s});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}
