#include "WindowFixture.h"

#include "StressHistogram.h"
#include "StressModel.h"
#include "StressRandom.h"
#include "StressSeries.h"
#include "StressFooter.h"
#include "StressVerdictView.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class SeriesWindow : public WindowFixture
{
protected:
    void Series() { Find<QPushButton>(u"Button9"_s)->click(); }
    // Spreads on the load inputs, so that the trials differ, and 500 trials.
    void SpreadInputs()
    {
        for (const auto &[name, text] :
             {std::pair{u"Edit26"_s, u"3"_s}, {u"Edit12"_s, u"30"_s}, {u"Edit19"_s, u"5"_s}, {u"Edit24"_s, u"0.3"_s},
              {u"Edit22"_s, u"3"_s}, {u"Edit30"_s, u"0.1"_s}, {u"Edit27"_s, u"0.01"_s}, {u"Edit25"_s, u"1"_s},
              {u"Edit32"_s, u"500"_s}})
            SetText(name, text);
    }
};

// Counts the paints of one widget.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

TEST_F(SeriesWindow, SeriesFromASeedFillsTheListAsTheCommandLineDoes)
{
    TFStackingStrength &w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w)); // the bar paints only on a shown window
    SpreadInputs();
    SetText(u"Edit31"_s, u"0.9"_s);

    // Only the bar is painted meanwhile; no event (a timer here) is handled before the end.
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    TPaintCounter bar;
    w.ProgressBar1->installEventFilter(&bar);
    const qint32 seed = 20240611;
    SetRandSeed(seed);
    Series();
    w.ProgressBar1->removeEventFilter(&bar);
    EXPECT_FALSE(timerRan);
    EXPECT_GE(bar.Paints, 2); // the first position and the last; between them at most every 40 ms
    EXPECT_EQ(w.ProgressBar1->value(), 100);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_EQ(w.Status(), u"Серия завершена. Показаны квантили; факторы относятся к последнему испытанию.");

    // The same inputs and seed through corvane-cli.
    w.SaveSettings();
    w.Store->Save();
    const auto [status, out] = RunCli({u"series"_s, u"--userdata"_s, UserDir(), u"--settings"_s,
                                       QDir(UserDir()).filePath(u"settings.ini"_s), u"--seed"_s, QString::number(seed)});
    ASSERT_EQ(status, 0) << out.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(out).object().value(u"rows").toArray();
    const QList<TResultListRow> rows = FWindow->ResultList->Rows();
    ASSERT_EQ(rows.size(), expected.size()) << out.toStdString();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Caption, expected.at(i).toArray().at(0).toString());
        EXPECT_EQ(rows[i].Value, expected.at(i).toArray().at(1).toString()) << rows[i].Caption.toStdString();
    }
    EXPECT_EQ(QJsonDocument::fromJson(out).object().value(u"seed").toInteger(), seed);

    // The spread page shows the same series: its trials, and the list's value as the quantile.
    TSeriesSpreadPage *page = w.SpreadPage();
    ASSERT_TRUE(page->Trials());
    EXPECT_EQ(page->Trials(), w.Engine->LastTrials());
    EXPECT_EQ(Find<QLabel>(u"SpreadTrials"_s)->text(), u"500");
    EXPECT_EQ(Find<QLabel>(u"SpreadAlpha"_s)->text(), u"0.9");
    EXPECT_EQ(Find<QLabel>(u"SpreadSeed"_s)->text(), QString::number(seed));
    const TSpread &box = page->CompressionChart->Spread();
    EXPECT_EQ(box.Quantile, w.Engine->LastBox);
    qint32 total = 0;
    for (const TSpreadBin &bin : box.Bins)
        total += bin.Count;
    EXPECT_EQ(total, 500);
    // The verdict's lower quantile is marked beside it, and the trials that failed are counted.
    const std::optional<TVerdict> &verdict = FWindow->Footer->Verdict->Verdict();
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(box.HasLowerQuantile);
    EXPECT_EQ(box.LowerQuantile, verdict->CapacityN);
    EXPECT_EQ(box.Failed, qRound(verdict->FailureShare * 500));
    qint32 failed = 0;
    for (const TSpreadBin &bin : box.Bins)
        failed += bin.Failed;
    EXPECT_EQ(failed, box.Failed);
    EXPECT_TRUE(Find<QLabel>(u"VerdictLine"_s)->text().contains(u"; разрушение в "));
    Find<QRadioButton>(u"SpreadLabChoice"_s)->click();
    EXPECT_EQ(page->CompressionChart->Spread().Quantile, w.Engine->LastLab);
    EXPECT_FALSE(page->CompressionChart->Spread().HasLowerQuantile);
    EXPECT_TRUE(page->StackChart->Spread().Discrete);
    EXPECT_GT(page->StackChart->Spread().Bins.size(), 1); // the layer count was drawn
}

TEST_F(SeriesWindow, FailedSeriesChangesNothing)
{
    TFStackingStrength &w = Open();
    SpreadInputs();
    Series();
    const QList<TResultListRow> rows = FWindow->ResultList->Rows();
    const QStringList report = w.LastReport;
    const auto trials = w.SpreadPage()->Trials();
    ASSERT_TRUE(trials);

    // A spread of the layer count that draws an empty column stops the series at a trial.
    SetText(u"Edit22"_s, u"40"_s);
    Series();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(u"Серия не выполнена: Испытание ")) << Messages[0].toStdString();
    EXPECT_EQ(w.Status(), Messages[0]);
    EXPECT_EQ(FWindow->ResultList->Rows(), rows);
    EXPECT_EQ(w.LastReport, report);
    EXPECT_EQ(w.SpreadPage()->Trials(), trials);
    EXPECT_TRUE(Find<QPushButton>(u"Button9"_s)->isEnabled());
}

} // namespace
