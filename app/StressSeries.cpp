/*
 * Shows the spread of the last trial series. A header gives the trials count, the significance
 * level and the seed. Three radio buttons choose which compression sequence the left histogram
 * plots, and the right histogram shows the stack. ShowSeries stores the trials and verdict and
 * redraws both charts, while a change of choice redraws only the left one. With no series the
 * choices are disabled and the figures show a dash.
 */
#include "StressSeries.h"

#include "StressControls.h"
#include "StressHistogram.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressSpreadCharts.h"
#include "StressValidation.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>


using namespace Qt::StringLiterals;

namespace {

const QString BoxTitle = u"Несущая способность ящика, Н"_s;
const QString LabTitle = u"Лабораторное сжатие, Н"_s;
const QString McKeeTitle = u"Предельное сжатие по МакКи, Н"_s;

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    // A runtime label in bold, for the figures the program writes.
    QLabel *label = CreateRuntimeLabel(name, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TSeriesSpreadPage::TSeriesSpreadPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"SpreadPage"_s);
    auto *layout = new QVBoxLayout(this);
    // Tight around the charts: on a small screen the footer leaves the page little height.
    layout->setContentsMargins(14, 6, 14, 6);
    layout->setSpacing(5);

    // Which series: its trials, level and seed (the seed repeats it).
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    // Each figure is a caption tied to its value as buddy, followed by an 18-pixel gap.
    const auto figure = [this, header](const QString &caption, QLabel *value) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(value);
        header->addWidget(label);
        header->addWidget(value);
        header->addSpacing(18);
    };
    FTrialsValue = valueLabel(u"SpreadTrials"_s, this);
    FAlphaValue = valueLabel(u"SpreadAlpha"_s, this);
    FSeedValue = valueLabel(u"SpreadSeed"_s, this);
    // The captions of the series options, and the state the generator started from.
    figure(u"Количество испытаний"_s, FTrialsValue);
    figure(u"Уровень значимости"_s, FAlphaValue);
    figure(u"Начальное состояние генератора"_s, FSeedValue);
    header->addStretch(1);

    auto *charts = new QHBoxLayout;
    charts->setSpacing(12);
    CompressionChart = new THistogram(this);
    CompressionChart->setObjectName(u"CompressionHistogram"_s);
    StackChart = new THistogram(this);
    StackChart->setObjectName(u"StackHistogram"_s);
    // Stretch 3 : 2 gives the compression chart three fifths of the spare width.
    charts->addWidget(CompressionChart, 3);
    charts->addWidget(StackChart, 2);

    // Which compression the left chart shows.
    auto *choices = new QHBoxLayout;
    choices->setSpacing(18);
    auto *group = new QButtonGroup(this);
    const auto choice = [this, choices, group](const QString &name, const QString &title) {
        auto *button = new QRadioButton(title, this);
        button->setObjectName(name);
        group->addButton(button);
        choices->addWidget(button);
        // Only the button being switched on redraws; the exclusive group also toggles the other
        // one off, so one change draws only once.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                showCompression();
        });
        return button;
    };
    BoxChoice = choice(u"SpreadBoxChoice"_s, BoxTitle);
    LabChoice = choice(u"SpreadLabChoice"_s, LabTitle);
    McKeeChoice = choice(u"SpreadMcKeeChoice"_s, McKeeTitle);
    // Checking Box here already draws the left chart, still without trials.
    BoxChoice->setChecked(true);
    choices->addStretch(1);

    layout->addLayout(header);
    layout->addLayout(choices);
    layout->addLayout(charts, 1);
    // Starts empty: disabled choices, dashes and charts without data.
    ShowSeries(nullptr);
}

void TSeriesSpreadPage::ShowSeries(std::shared_ptr<const TSeriesTrials> trials, const std::optional<TVerdict> &verdict)
{
    FTrials = std::move(trials);
    // A verdict is kept only together with trials.
    FVerdict = FTrials ? verdict : std::nullopt;
    const bool any = FTrials != nullptr;
    for (QRadioButton *button : {BoxChoice, LabChoice, McKeeChoice})
        button->setEnabled(any);
    FTrialsValue->setText(any ? QString::number(FTrials->Count) : u"—"_s);
    FAlphaValue->setText(any ? NumberText(FTrials->Alpha) : u"—"_s);
    FSeedValue->setText(any ? QString::number(FTrials->Seed) : u"—"_s);
    showCompression();
    showStack();
}

void TSeriesSpreadPage::showCompression()
{
    // Box is the fallback whenever neither Lab nor McKee is checked.
    const TSeriesTrials::TSequence sequence = LabChoice->isChecked()     ? TSeriesTrials::sLab
                                              : McKeeChoice->isChecked() ? TSeriesTrials::sMcKee
                                                                         : TSeriesTrials::sBox;
    CompressionChart->SetChart(CompressionSpreadChart(FTrials.get(), FVerdict, sequence));
}

void TSeriesSpreadPage::showStack()
{
    StackChart->SetChart(StackSpreadChart(FTrials.get()));
}
