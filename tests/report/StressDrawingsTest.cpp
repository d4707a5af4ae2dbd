// The painters of the stack and of a series' spread on a plain image.
#include "StressTestEngine.h"

#include "StressCalcFlow.h"
#include "StressRandom.h"
#include "StressSpreadPainter.h"
#include "StressStackPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The image is 80 × 60 larger than the area, leaving a margin of 40 px on each side and 30 px
// above and below.
const QRect Area(40, 30, 1000, 520);
// Magenta background: any pixel painted outside the area stands out against it.
const QRgb Outside = qRgb(255, 0, 255);

// Runs the flow with a 1200 × 1000 pallet; series selects a series run instead of a single one.
TCalcFlowResult runFlow(TStressEngine &e, bool series = false)
{
    TCalcFlowOptions o;
    o.Series = series;
    o.PalletLText = u"1200"_s;
    o.PalletBText = u"1000"_s;
    return RunCalculationFlow(e, o);
}

QImage paintOnImage(const std::function<void(QPainter &)> &paint)
{
    QImage image(Area.size() + QSize(80, 60), QImage::Format_RGB32);
    image.fill(Outside);
    QPainter p(&image);
    paint(p);
    return image;
}

// Pixels that stay as they were outside the area.
bool untouchedOutside(const QImage &image)
{
    // Checks every pixel of the 1080 × 580 image that lies outside the area.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!Area.contains(x, y) && image.pixel(x, y) != Outside)
                return false;
    return true;
}

// Counts the pixels of the bottom box's fill: red where the box fails, green where it holds,
// grey-blue where nothing is judged.
struct TFills
{
    int Red = 0, Green = 0, Grey = 0;
};
// Only pixels inside the area are classified. For example, (220, 80, 80) counts as red, (80, 200,
// 90) as green, and (210, 220, 235) as grey-blue. Pixels matching none of these, such as outlines
// and text, are not counted.
TFills fills(const QImage &image)
{
    TFills f;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - c.green() > 60 && std::abs(c.green() - c.blue()) < 20)
                ++f.Red;
            else if (c.green() - c.red() > 40 && std::abs(c.red() - c.blue()) < 15)
                ++f.Green;
            else if (c.blue() > c.red() + 10 && c.blue() > 200 && c.green() > 200)
                ++f.Grey;
        }
    return f;
}

TEST(StackPainter, TheBottomBoxInTheVerdictsColourAndNothingOutsideItsArea)
{
    TTestEngine t;
    TStressEngine &e = t.Engine;
    // The defaults hold; 400 × 300 × 250 with 8 kg fails.
    std::optional<TStackPlan> holds = BuildStackPlan(e, runFlow(e));
    e.Edit1.Text = u"400"_s;
    e.Edit2.Text = u"300"_s;
    e.Edit3.Text = u"250"_s;
    e.Edit6.Text = u"8"_s;
    std::optional<TStackPlan> fails = BuildStackPlan(e, runFlow(e));
    ASSERT_TRUE(holds && fails);
    ASSERT_TRUE(holds->Verdict->Pass);
    ASSERT_FALSE(fails->Verdict->Pass);
    // A copy of the failing plan without a verdict, so the box is drawn unjudged.
    std::optional<TStackPlan> unjudged = fails;
    unjudged->Verdict.reset();

    const auto paintPlan = [](const TStackPlan &plan) {
        return paintOnImage([&](QPainter &p) { PaintStack(p, Area, plan); });
    };
    const QImage green = paintPlan(*holds), red = paintPlan(*fails), grey = paintPlan(*unjudged);
    EXPECT_TRUE(untouchedOutside(green));
    EXPECT_TRUE(untouchedOutside(red));
    // Requiring more than 100 pixels means the bottom box is actually filled, not just touched by
    // an edge.
    EXPECT_GT(fills(green).Green, 100);
    EXPECT_EQ(fills(green).Red, 0);
    EXPECT_GT(fills(red).Red, 100);
    EXPECT_EQ(fills(red).Green, 0);
    EXPECT_GT(fills(grey).Grey, 100);
    EXPECT_EQ(fills(grey).Red + fills(grey).Green, 0);
    EXPECT_TRUE(BottomBoxText(*fails).contains(u"1001.8"_s)) << BottomBoxText(*fails).toStdString();
    // Without a verdict no text is produced for the bottom box.
    EXPECT_TRUE(BottomBoxText(*unjudged).isEmpty());

    // A pallet the box does not fit on, a layer with too many boxes to show: the figures stay.
    for (const auto &[L, B] : {std::pair{1300.0, 900.0}, std::pair{3.0, 2.0}}) {
        TStackPlan odd = *holds;
        odd.Layer = PalletLayerPattern(1200, 1000, L, B);
        EXPECT_TRUE(odd.Layer.Placements.isEmpty());
        EXPECT_TRUE(untouchedOutside(paintPlan(odd)));
    }
}

TEST(SpreadPainter, BothChartsInTheirArea)
{
    TTestEngine t;
    TStressEngine &e = t.Engine;
    e.Edit32.Text = u"300"_s;
    e.Edit24.Text = u"0.5"_s;
    // A fixed seed makes the series' random trials, and so the charts, the same on every run.
    SetRandSeed(5);
    const TCalcFlowResult result = runFlow(e, true);
    const TSeriesSpreadCharts charts = SeriesSpreadCharts(e.LastTrials().get(), result.Verdict);
    const QImage image = paintOnImage([&](QPainter &p) { PaintSeriesSpread(p, Area, charts, FileDrawingStyle()); });
    EXPECT_TRUE(untouchedOutside(image));
    // The compression chart takes three fifths, its plot within it.
    const QRect left(Area.left(), Area.top(), (Area.width() - 12) * 3 / 5, Area.height());
    const QRect plot = SpreadChartPlotRect(left, charts.Compression, FileDrawingStyle().Font);
    EXPECT_TRUE(left.contains(plot));
    EXPECT_GT(plot.height(), Area.height() / 2);
    // The quantile's x position must fall strictly inside the plot.
    const double x = SpreadChartX(left, charts.Compression, FileDrawingStyle().Font, charts.Compression.Spread.Quantile);
    EXPECT_TRUE(x > plot.left() && x < plot.right());
}

} // namespace
