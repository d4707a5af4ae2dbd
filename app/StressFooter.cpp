#include "StressFooter.h"

#include "StressArtwork.h"
#include "StressControls.h"
#include "StressDesign.h"
#include "StressResultView.h"
#include "StressVerdictView.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int FooterHeight = 325;
constexpr int BarHeight = 42;

const TDesignControl &design(const QString &name)
{
    return *FindDesignControl(name);
}

QWidget *bar(QWidget *parent, const QString &name, int height)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setFixedHeight(height);
    return w;
}

} // namespace

TFooter::TFooter(TControls &controls, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"Footer"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Action bar: calculate, report, series.
    ActionBar = bar(this, u"ActionBar"_s, BarHeight);
    auto *actions = new QHBoxLayout(ActionBar);
    actions->setContentsMargins(8, 5, 8, 5);
    actions->setSpacing(6);
    for (const QString &name : {u"Button1"_s, u"Button8"_s, u"Button9"_s}) {
        QPushButton *button = CreateButton(controls, design(name), ActionBar);
        button->setMinimumSize(150, 30);
        actions->addWidget(button);
    }
    actions->addStretch(1);
    layout->addWidget(ActionBar);

    // Integration bar: one button per companion program, shown when the program was found.
    IntegrationPanel = bar(this, u"IntegrationPanel"_s, BarHeight);
    auto *companions = new QHBoxLayout(IntegrationPanel);
    companions->setContentsMargins(8, 5, 8, 5);
    companions->setSpacing(6);
    const QString icons[] = {u"INTEGRATION_GOST"_s, u"INTEGRATION_PALLETIZER"_s, u"INTEGRATION_TECHCARD"_s,
                             u"INTEGRATION_CALCULATOR"_s};
    const QString names[] = {u"Button7"_s, u"Button5"_s, u"Button6"_s, u"CalculatorButton"_s};
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = CreateButton(controls, design(names[i]), IntegrationPanel);
        button->setMinimumSize(170, 30);
        button->setIcon(QIcon(CorvanePicture(icons[i])));
        button->setIconSize(QSize(24, 24));
        // The path of the companion stands in the hint; a language switch keeps it.
        button->setProperty("corvaneRuntimeToolTip", true);
        button->hide();
        companions->addWidget(button);
    }
    QPushButton *standards = CreateButton(controls, design(u"StandardsButton"_s), IntegrationPanel);
    standards->setMinimumSize(220, 30);
    standards->setProperty("corvaneRuntimeToolTip", true);
    standards->hide();
    companions->addWidget(standards);
    companions->addStretch(1);
    IntegrationPanel->hide();
    layout->addWidget(IntegrationPanel);

    // Options bar: the series options, the inverse task and the progress of a series.
    OptionsBar = bar(this, u"OptionsBar"_s, 40);
    auto *options = new QHBoxLayout(OptionsBar);
    options->setContentsMargins(14, 6, 8, 6);
    options->setSpacing(8);
    for (const QString &name : {u"Edit31"_s, u"Edit32"_s}) {
        const TDesignControl &d = design(name);
        auto *label = new QLabel(d.Caption, OptionsBar);
        label->setObjectName(name + u"Label"_s);
        QLineEdit *box = CreateTextBox(controls, name, d.DesignText, OptionsBar);
        box->setFixedWidth(name == u"Edit31" ? 85 : 95);
        label->setBuddy(box);
        options->addWidget(label);
        options->addWidget(box);
        options->addSpacing(14);
    }
    QCheckBox *inverse = CreateCheckBox(controls, design(u"CheckBox8"_s), OptionsBar);
    options->addWidget(inverse);
    options->addSpacing(14);
    ProgressBar1 = new QProgressBar(OptionsBar);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setAccessibleName(u"Ход расчёта"_s);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedSize(180, 22);
    options->addWidget(ProgressBar1);
    options->addStretch(1);
    // Copied to the engine and saved like the others, never shown.
    QCheckBox *minimum = CreateCheckBox(controls, design(u"CheckBox9"_s), OptionsBar);
    minimum->hide();
    layout->addWidget(OptionsBar);

    Verdict = new TVerdictView(this);
    layout->addWidget(Verdict);
    connect(Verdict, &TVerdictView::Changed, this, &TFooter::FitHeight);
    if (parent)
        parent->installEventFilter(this); // the window's height decides the verdict's room

    ResultList = new TResultView(this);
    layout->addWidget(ResultList, 1);

    Edit37 = CreateTextBox(controls, u"Edit37"_s, QString(), this);
    Edit37->setReadOnly(true);
    Edit37->setFixedHeight(28);
    Edit37->setAccessibleName(u"Строка состояния"_s);
    layout->addWidget(Edit37);

    setFixedHeight(DesignHeight());
}

int TFooter::DesignHeight() const
{
    const int height = FooterHeight + (IntegrationPanel->isVisibleTo(this) ? BarHeight : 0);
    return height * logicalDpiY() / 96;
}

void TFooter::SetIntegrationVisible(bool visible)
{
    IntegrationPanel->setVisible(visible);
    FitHeight();
}

void TFooter::FitHeight()
{
    int height = DesignHeight();
    QWidget *parent = parentWidget();
    if (Verdict->isVisibleTo(this) && parent) {
        const int verdict = Verdict->hasHeightForWidth() ? Verdict->heightForWidth(width()) : Verdict->sizeHint().height();
        int others = 0; // the least the other parts of the window's layout take
        if (QLayout *layout = parent->layout())
            for (int i = 0; i < layout->count(); ++i)
                if (QLayoutItem *item = layout->itemAt(i); item->widget() != this && !item->isEmpty())
                    others += item->minimumSize().height() + std::max(0, layout->spacing());
        height += std::clamp(parent->height() - others - height, 0, verdict);
    }
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

bool TFooter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FitHeight();
    return QWidget::eventFilter(watched, event);
}
