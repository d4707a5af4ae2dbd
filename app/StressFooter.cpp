/*
 * Builds the window's footer as a column of bars: a command bar of buttons, two labelled boxes, a
 * check box and a progress bar, then a hidden bar of companion-program buttons, the verdict and
 * result views, and a status line with an undo button. Controls come from the design table through
 * the TControls factories, so each one carries its design name and caption. The two upper bars use
 * TFlowLayout, so they wrap onto further lines when the window is narrow. The integration bar
 * stays hidden until SetIntegrationVisible shows it.
 */
#include "StressFooter.h"

#include "StressArtwork.h"
#include "StressControls.h"
#include "StressDesign.h"
#include "StressFlowLayout.h"
#include "StressResultView.h"
#include "StressVerdictView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const TDesignControl &design(const QString &name)
{
    // Dereferences the lookup directly, so every name passed here must be present in the design
    // table.
    return *FindDesignControl(name);
}

// A label and its text box that stay together on one line of a bar.
QWidget *labelledBox(TControls &controls, const QString &name, int width, QWidget *parent)
{
    const TDesignControl &d = design(name);
    auto *pair = new QWidget(parent);
    auto *row = new QHBoxLayout(pair);
    // No margins, so the pair lines up with the plain buttons beside it in the bar.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *label = new QLabel(d.Caption, pair);
    label->setObjectName(name + u"Label"_s);
    QLineEdit *box = CreateTextBox(controls, name, d.DesignText, pair);
    box->setFixedWidth(width);
    // The label's mnemonic moves focus to the box.
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    AddInputHint(controls, box, row);
    return pair;
}

} // namespace

TFooter::TFooter(TControls &controls, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"Footer"_s);
    // Always the height its parts need: the pages give way first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Command bar: calculate, report, series; the series options, the inverse task, progress.
    ActionBar = new QWidget(this);
    ActionBar->setObjectName(u"ActionBar"_s);
    auto *actions = new TFlowLayout(ActionBar, 6);
    actions->setContentsMargins(8, 5, 8, 5);
    // The three command buttons share one minimum size, so they line up whatever their captions.
    for (const QString &name : {u"Button1"_s, u"Button8"_s, u"Button9"_s}) {
        QPushButton *button = CreateButton(controls, design(name), ActionBar);
        button->setMinimumSize(150, 30);
        actions->addWidget(button);
    }
    // The gaps set the groups apart; each applies to the next widget added.
    actions->AddGap(18);
    actions->addWidget(labelledBox(controls, u"Edit31"_s, 85, ActionBar));
    actions->AddGap(10);
    actions->addWidget(labelledBox(controls, u"Edit32"_s, 95, ActionBar));
    actions->AddGap(10);
    actions->addWidget(CreateCheckBox(controls, design(u"CheckBox8"_s), ActionBar));
    actions->AddGap(10);
    ProgressBar1 = new QProgressBar(ActionBar);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setAccessibleName(u"Ход расчёта"_s);
    // The range 0 to 100 lets the value be set as a percentage.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedSize(180, 22);
    actions->addWidget(ProgressBar1);
    // Copied to the engine and saved like the others, never shown.
    QCheckBox *minimum = CreateCheckBox(controls, design(u"CheckBox9"_s), this);
    minimum->hide();
    layout->addWidget(ActionBar);

    // Integration bar: one button per companion program, shown when the program was found.
    IntegrationPanel = new QWidget(this);
    IntegrationPanel->setObjectName(u"IntegrationPanel"_s);
    auto *companions = new TFlowLayout(IntegrationPanel, 6);
    companions->setContentsMargins(8, 5, 8, 5);
    // The icon and name arrays are paired by index, and the loop below reads the first four
    // entries of each.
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
        // Each button starts hidden, and so takes no room in the flow layout until it is shown.
        button->hide();
        companions->addWidget(button);
    }
    // Wider than the companion buttons; hidden like them until shown.
    QPushButton *standards = CreateButton(controls, design(u"StandardsButton"_s), IntegrationPanel);
    standards->setMinimumSize(220, 30);
    standards->setProperty("corvaneRuntimeToolTip", true);
    standards->hide();
    companions->addWidget(standards);
    // The whole bar starts hidden; SetIntegrationVisible below is the only switch for it here.
    IntegrationPanel->hide();
    layout->addWidget(IntegrationPanel);

    Verdict = new TVerdictView(this);
    layout->addWidget(Verdict);

    ResultList = new TResultView(this);
    layout->addWidget(ResultList);

    auto *status = new QHBoxLayout;
    status->setSpacing(4);
    Edit37 = CreateTextBox(controls, u"Edit37"_s, QString(), this);
    Edit37->setReadOnly(true);
    Edit37->setFixedHeight(28);
    Edit37->setAccessibleName(u"Строка состояния"_s);
    // Stretch 1 gives the status box all the width the undo button leaves.
    status->addWidget(Edit37, 1);
    UndoButton = new QPushButton(u"Отменить"_s, this);
    UndoButton->setObjectName(u"UndoButton"_s);
    UndoButton->setFixedHeight(26);
    // Hidden at start; the status box then fills the whole line.
    UndoButton->hide();
    status->addWidget(UndoButton);
    layout->addLayout(status);
}

void TFooter::SetIntegrationVisible(bool visible)
{
    // Hides or shows the bar as a whole; the buttons inside keep their own visibility.
    IntegrationPanel->setVisible(visible);
}
