// The text form of the report: its layout, the text a reader gets back from it, and the
// drawings after the lines.
#include "StressCalcFlow.h"
#include "StressData.h"
#include "StressDefaults.h"
#include "StressLocalization.h"
#include "StressModel.h"
#include "StressRandom.h"
#include "StressReport.h"
#include "StressTextPdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ReportPdf;

namespace {

int fakeWidth(const QString &text, bool bold)
{
    return int(text.size()) * (bold ? 20 : 10);
}

TEST(TextPdfLayout, ALineIsStyledAsAWhole)
{
    // A long line without a colon: every piece body text (the picture form makes its short
    // last piece a heading); a heading too wide for one line: every piece a heading.
    const QString warning = u"- Нагрузка по ГОСТ 9142-2014 меньше веса ящиков сверху и ящик в штабеле "_s
                            u"держит только за счёт продукции внутри него в этом случае"_s;
    QString heading;
    while (heading.size() < 64)
        heading += u"Жжжж "_s;
    heading = heading.trimmed();
    const QList<TPagePlan> text = LayoutTextLines({u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s, warning, heading}, fakeWidth, false);
    const QList<TPlacedPiece> &pieces = text.first().Pieces;
    ASSERT_EQ(pieces.size(), 1 + 2 + 2);
    EXPECT_FALSE(pieces[1].Heading || pieces[2].Heading || pieces[2].Bold);
    EXPECT_TRUE(pieces[3].Heading && pieces[4].Heading && pieces[4].Colour == HeadingColour);
    const QList<TPagePlan> picture = LayoutReport({u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s, warning}, fakeWidth, false);
    EXPECT_TRUE(picture.first().Pieces.last().Heading) << "the picture form keeps its piece rule";

    // Otherwise the pages are those of the picture form: same tops, same breaks, same footers.
    QStringList lines{u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s};
    for (int i = 0; i < 120; ++i)
        lines << (i % 9 ? u"Показатель "_s + QString::number(i) + u": 1.5"_s : QString());
    const QList<TPagePlan> a = LayoutTextLines(lines, fakeWidth, true), b = LayoutReport(lines, fakeWidth, true);
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype p = 0; p < a.size(); ++p) {
        ASSERT_EQ(a[p].Pieces.size(), b[p].Pieces.size());
        for (qsizetype i = 0; i < a[p].Pieces.size(); ++i)
            EXPECT_EQ(a[p].Pieces[i].Box, b[p].Pieces[i].Box);
        EXPECT_EQ(a[p].FooterText, b[p].FooterText);
    }
}

QString runTool(const QString &program, const QStringList &args, int *status = nullptr)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    if (status)
        *status = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Words and whole numbers, the way a reader searches them; the bidi marks a text extractor
// puts around right-to-left runs separate them like spaces.
QStringList words(const QString &text)
{
    QStringList out;
    static const QRegularExpression word(u"\\p{L}[\\p{L}\\p{M}]*|\\p{Nd}+"_s);
    for (auto it = word.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    return out;
}

class TextReport : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        store = std::make_unique<TStressData>(QString(), userDir.path());
        engine.fdm = store.get();
        ApplyDefaults(engine);
        store->Raw.SetFilter(u"Sel = True"_s);
        store->Raw.SetFiltered(true);
    }
    void TearDown() override { SetLanguage(u"ru"_s); }

    QTemporaryDir userDir;
    std::unique_ptr<TStressData> store;
    TStressEngine engine;
};

TEST_P(TextReport, ReaderGetsBackEveryLineAndTheDrawings)
{
    const QString language = QString::fromLatin1(GetParam());
    SetLanguage(language);
    const bool series = language == u"en";
    engine.Edit1.Text = u"400"_s;
    engine.Edit2.Text = u"300"_s;
    engine.Edit3.Text = u"250"_s;
    engine.Edit6.Text = u"8"_s;
    engine.Edit32.Text = u"300"_s;
    engine.Edit24.Text = u"0.5"_s;
    TCalcFlowOptions flow;
    flow.Series = series;
    flow.PalletLText = u"1200"_s;
    flow.PalletBText = u"1000"_s;
    SetRandSeed(7);
    const TCalcFlowResult result = RunCalculationFlow(engine, flow);
    const QStringList lines =
        BuildReportLines(ReportInputFor(engine, flow, result, QDateTime(QDate(2025, 1, 31), QTime(14, 25))));
    const TReportDrawings drawings = ReportDrawingsFor(engine, result, series);
    ASSERT_TRUE(drawings.Stack.has_value());
    ASSERT_EQ(drawings.Spread.has_value(), series);

    const QByteArray pdf = BuildTextReportPdf(lines, drawings, language == u"he");
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.pdf"_s);
    WriteFileWhole(file, pdf);
    int status = -1;
    const QString check = runTool(u"qpdf"_s, {u"--check"_s, file}, &status);
    EXPECT_EQ(status, 0) << check.toStdString();
    EXPECT_TRUE(pdf.contains("/FontFile2")) << "the report font is embedded";
    EXPECT_FALSE(pdf.contains("/DCTDecode")) << "no page pictures";

    // The extracted text without the page footers: first the report lines word for word,
    // then the drawings' texts.
    QString text = runTool(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, file, u"-"_s}, &status);
    ASSERT_EQ(status, 0);
    text.remove(QRegularExpression(u"^Page \\d+$"_s, QRegularExpression::MultilineOption));
    const QStringList expected = words(lines.join(u'\n'));
    const QStringList got = words(text);
    ASSERT_GE(got.size(), expected.size());
    if (language == u"he") {
        // Right-to-left runs mixed with numbers come back in an order of the extractor's
        // choosing: every word, as often as the lines hold it.
        QHash<QString, int> count;
        for (const QString &w : got)
            ++count[w];
        for (const QString &w : expected)
            EXPECT_GE(count[w]--, 1) << w.toStdString();
    } else {
        EXPECT_EQ(got.mid(0, expected.size()), expected);
    }
    for (const QString &figure : {u"Ящиков в слое"_s, u"Слоёв на поддоне"_s}) {
        EXPECT_TRUE(text.contains(Translate(figure))) << figure.toStdString();
    }
    if (series) {
        EXPECT_TRUE(text.contains(Translate(u"Число ящиков в штабеле"_s)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextReport, ::testing::Values("ru", "en", "he"));

TEST(TextReportSize, TwoPagesOfTextAtLeastFiveTimesSmallerThanPictures)
{
    QStringList lines{u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s};
    for (int i = 0; i < 70; ++i)
        lines << u"Показатель номер "_s + QString::number(i) + u", Н: "_s + QString::number(1000 + i * 3.5);
    const QByteArray picture = BuildReportPdf(lines, false);
    const QByteArray text = BuildTextReportPdf(lines, {}, false);
    ASSERT_EQ(picture.count("/Type /Page "), 2);
    EXPECT_LE(text.size() * 5, picture.size()) << text.size() << " vs " << picture.size();
}

} // namespace
