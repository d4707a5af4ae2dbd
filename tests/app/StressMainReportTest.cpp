// The window's report: the lines of its last calculation, the same as corvane-cli prints for
// the same inputs and time, and the "Отчёт" button that saves and opens them.

#include "WindowFixture.h"

#include "StressFooter.h"
#include "StressLocalization.h"
#include "StressStackPage.h"
#include "StressVerdictView.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class WindowReport : public WindowFixture
{
protected:
    QString SeedDir() const { return FWindow->Paths().SeedDir; }

    // The window's inputs as corvane-cli reads them: the settings file it writes.
    QStringList CliReport(const QStringList &more)
    {
        FWindow->SaveSettings();
        const auto [code, out] = RunCli(QStringList{u"report"_s, u"--data"_s, SeedDir(), u"--userdata"_s, UserDir(),
                                                    u"--settings"_s, FWindow->Paths().SettingsFile(), u"--time"_s,
                                                    Clock.toString(Qt::ISODateWithMs)}
                                        + more);
        EXPECT_EQ(code, 0);
        QStringList lines = QString::fromUtf8(out).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(WindowReport, TheWindowAndCorvaneCliGiveTheSameLines)
{
    TFStackingStrength &w = Open();
    SetText(u"Edit33"_s, u"Ящик для яблок"_s);
    SetText(u"Edit1"_s, u"380"_s);
    SetText(u"Edit2"_s, u"285"_s);
    SetText(u"Edit3"_s, u"270"_s);
    SetText(u"Edit19"_s, u"5"_s); // a spread prints " (СКО: 5)"
    Button(u"Button1"_s)->click();
    ASSERT_FALSE(w.LastReport.isEmpty()) << w.Status().toStdString();
    EXPECT_EQ(w.LastReport.at(0), u"ПРЕДЕЛЬНАЯ НАГРУЗКА");
    EXPECT_TRUE(w.LastReport.contains(u"Влажность, %: 50 (СКО: 5)"_s));
    // The results section repeats the list.
    const qsizetype results = w.LastReport.indexOf(u"Результаты"_s);
    ASSERT_GT(results, 0);
    const QList<TResultListRow> rows = w.ResultList->Rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(w.LastReport.value(results + 1 + i), rows.at(i).Caption + u": "_s + rows.at(i).Value);
    EXPECT_EQ(CliReport({}), w.LastReport);

    // A series in English: the seed the window drew, the same quantiles.
    w.Menus.LanguageItems.at(1)->trigger();
    SetText(u"Edit32"_s, u"300"_s);
    Button(u"Button9"_s)->click();
    static const QRegularExpression seedLine(u"^Initial generator state RandSeed: (-?\\d+)$"_s);
    QString seed;
    for (const QString &line : std::as_const(w.LastReport))
        if (const auto m = seedLine.match(line); m.hasMatch())
            seed = m.captured(1);
    ASSERT_FALSE(seed.isEmpty()) << w.LastReport.join(u'\n').toStdString();
    EXPECT_EQ(CliReport({u"--series"_s, u"--seed"_s, seed, u"--language"_s, u"en"_s}), w.LastReport);
    SetLanguage(u"ru"_s);
}

TEST_F(WindowReport, TheButtonSavesUnderTheClocksNameAndOpensTheFile)
{
    TFStackingStrength &w = Open();
    Button(u"Button8"_s)->click();
    EXPECT_EQ(Messages, QStringList{u"Сначала выполните расчёт."_s});
    EXPECT_TRUE(Opened.isEmpty());

    Button(u"Button1"_s)->click();
    Messages.clear();
    Button(u"Button8"_s)->click();
    Button(u"Button8"_s)->click(); // the same millisecond: a counter keeps both
    const QDir reports(w.Paths().ReportsDir());
    const QStringList files{reports.filePath(u"Corvane-20250304-050607-089.pdf"_s),
                            reports.filePath(u"Corvane-20250304-050607-089-1.pdf"_s)};
    EXPECT_EQ(Opened, files);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_TRUE(ReadFile(files.at(0)).startsWith("%PDF-"));

    // The report holds the calculation's date line in the user's format.
    EXPECT_TRUE(w.LastReport.at(1).startsWith(u"Дата и время расчёта: "_s));
    EXPECT_TRUE(w.LastReport.at(1).contains(u"2025")) << w.LastReport.at(1).toStdString();

    // A viewer that cannot be started leaves the file and says where it is.
    OpenSucceeds = false;
    Button(u"Button8"_s)->click();
    const QString third = reports.filePath(u"Corvane-20250304-050607-089-2.pdf"_s);
    EXPECT_EQ(Messages, QStringList{u"PDF сохранён, но не удалось открыть его: "_s + third});
    EXPECT_TRUE(QFileInfo::exists(third));

    // A reports folder that cannot be made: the failure's message, nothing opened.
    OpenSucceeds = true;
    Messages.clear();
    Opened.clear();
    QDir(reports).removeRecursively();
    WriteFile(reports.path(), "not a folder");
    Button(u"Button8"_s)->click();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(WindowReport, TheStackPageAndTheTextForm)
{
    TFStackingStrength &w = Open();
    TStackPage *page = FindStackPage(&w);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->View->Plan().has_value());

    // Every calculation shows its stack: the design box, 10 a layer, 10 layers, 100 a pallet.
    Button(u"Button1"_s)->click();
    ASSERT_TRUE(page->View->Plan().has_value()) << w.Status().toStdString();
    const TStackPlan &plan = *page->View->Plan();
    EXPECT_EQ(plan.Layer.Boxes, 10);
    EXPECT_EQ(plan.Stack.BoxesPerPallet, 100);
    EXPECT_EQ(plan.Stack.BoxesPerPallet, w.Footer->Verdict->Verdict()->Stack.BoxesPerPallet);
    EXPECT_TRUE(page->View->accessibleDescription().contains(u"Ящиков в слое: 10\n"_s))
        << page->View->accessibleDescription().toStdString();

    // The text form is chosen in the menu and kept in the settings at once.
    w.ReportFormatMenu.Text->trigger();
    EXPECT_EQ(w.ReportFormat, TReportFormat::Text);
    EXPECT_TRUE(ReadFile(w.Paths().SettingsFile()).contains("ReportFormat=text"));
    SetText(u"Edit32"_s, u"200"_s);
    Button(u"Button9"_s)->click();
    ASSERT_TRUE(w.LastDrawings.Spread.has_value());
    Button(u"Button8"_s)->click();
    ASSERT_EQ(Opened.size(), 1) << Messages.join(u'|').toStdString();
    const QByteArray pdf = ReadFile(Opened.first());
    EXPECT_TRUE(pdf.contains("/FontFile2") && !pdf.contains("/DCTDecode"));

    // The inverse task has no stack; a failed calculation keeps the stack shown.
    Find<QCheckBox>(u"CheckBox8"_s)->click();
    Button(u"Button1"_s)->click();
    EXPECT_FALSE(page->View->Plan().has_value());
    Find<QCheckBox>(u"CheckBox8"_s)->click();
    Button(u"Button1"_s)->click();
    ASSERT_TRUE(page->View->Plan().has_value());
    SetText(u"Edit1"_s, u"0"_s);
    Button(u"Button1"_s)->click();
    EXPECT_TRUE(page->View->Plan().has_value());

    // The choice comes back with the window.
    ASSERT_TRUE(FWindow->close());
    TFStackingStrength &again = Open();
    EXPECT_TRUE(again.ReportFormatMenu.Text->isChecked());
    EXPECT_EQ(again.ReportFormat, TReportFormat::Text);
    again.Menus.LanguageItems.at(1)->trigger();
    EXPECT_EQ(again.ReportFormatMenu.Menu->menuAction()->text(), u"Report format"_s);
    EXPECT_EQ(again.ReportFormatMenu.Picture->text(), u"Page pictures"_s);
    SetLanguage(u"ru"_s);
}

} // namespace
