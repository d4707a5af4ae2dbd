/*
 * Builds the grade choice page and runs its three actions. The page holds the margin box with
 * three buttons, two text lines, a table over a sort proxy of TGradeTableModel, and a note.
 * CompareClick copies the window's controls into the engine and stores the comparison in the
 * model; FHasComparison then enables texts, rechoosing on margin edits, and ComparisonFor.
 * Selected rows are mapped through the proxy back to model rows, and with nothing selected the
 * chosen row stands in. Each button handler runs inside a wrapper that turns any exception into a
 * status line and an error box.
 */
#include "StressGradePage.h"

#include "StressBinding.h"
#include "StressCalculation.h"
#include "StressControls.h"
#include "StressDuty.h"
#include "StressErrors.h"
#include "StressGradeModel.h"
#include "StressLocalization.h"
#include "StressMain.h"
#include "StressModel.h"
#include "StressVerdict.h"
#include "StressVerdictView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shown in ForceLine until the first comparison, and translated each time it is shown.
const QString NoComparison = u"Нажмите «Сравнить марки»: каждая марка картона будет рассчитана для ящика с текущими "
                             u"исходными данными."_s;
// This becomes the exception text when a series is asked for after the inputs changed.
const QString Stale = u"Исходные данные изменились после сравнения марок. Сравните марки заново."_s;

QPushButton *pageButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    return button;
}

} // namespace

TGradeChoicePage::TGradeChoicePage(TFStackingStrength &window, QWidget *parent) : QWidget(parent), FWindow(window)
{
    setObjectName(u"GradeChoicePage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    auto *marginLabel = new QLabel(u"Требуемый запас, %"_s, this);
    RequiredMarginEdit = CreateTextBox(window.Controls, u"RequiredMarginEdit"_s, u"0"_s, this);
    // The width fits about eight average characters plus 12 pixels.
    RequiredMarginEdit->setFixedWidth(RequiredMarginEdit->fontMetrics().averageCharWidth() * 8 + 12);
    marginLabel->setBuddy(RequiredMarginEdit);
    CompareButton = pageButton(u"GradeCompareButton"_s, u"Сравнить марки"_s, this);
    TakeButton = pageButton(u"GradeTakeButton"_s, u"Взять марку и рассчитать"_s, this);
    SeriesButton = pageButton(u"GradeSeriesButton"_s, u"Серия для марки"_s, this);
    actions->addWidget(marginLabel);
    actions->addWidget(RequiredMarginEdit);
    actions->addSpacing(12);
    for (QPushButton *button : {CompareButton, TakeButton, SeriesButton})
        actions->addWidget(button);
    actions->addStretch(1);
    layout->addLayout(actions);

    ForceLine = CreateRuntimeLabel(u"GradeForceLine"_s, this);
    ForceLine->setWordWrap(true);
    ChoiceLine = CreateRuntimeLabel(u"GradeChoiceLine"_s, this);
    ChoiceLine->setAccessibleName(u"Выбор картона"_s);
    ChoiceLine->setWordWrap(true);
    ChoiceLine->setContentsMargins(8, 2, 8, 2);
    QFont bold = ChoiceLine->font();
    bold.setBold(true);
    ChoiceLine->setFont(bold);
    layout->addWidget(ForceLine);
    layout->addWidget(ChoiceLine);

    Model = new TGradeTableModel(this);
    FSorted = new QSortFilterProxyModel(this);
    FSorted->setSourceModel(Model);
    // Sorting by SortRole makes numeric columns sort by value and puts rows without a number last.
    FSorted->setSortRole(TGradeTableModel::SortRole);
    Table = new QTableView(this);
    Table->setObjectName(u"GradeTable"_s);
    Table->setAccessibleName(u"Марки картона"_s);
    Table->setModel(FSorted);
    // The grade table's order until the user sorts by a column.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Table->setSortingEnabled(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 8);
    Table->setWordWrap(false); // one line per grade; a long composition shows whole in its tooltip
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(Table, 1);

    auto *note = new QLabel(u"Несущая способность каждой марки рассчитана, как в обратной задаче: по прочности марки "
                            u"при заданных размерах ящика, условиях хранения и штабеле. Нагрузка — по выбранной "
                            u"редакции ГОСТ, стоимость — по таблице цен."_s,
                            this);
    note->setObjectName(u"GradeNote"_s);
    note->setWordWrap(true);
    layout->addWidget(note);

    // Wraps a member function in a slot that catches every exception and reports
    // CurrentFailureMessage through fail.
    const auto guarded = [this](void (TGradeChoicePage::*action)()) {
        return [this, action] {
            try {
                (this->*action)();
            } catch (...) {
                fail(CurrentFailureMessage());
            }
        };
    };
    connect(CompareButton, &QPushButton::clicked, this, guarded(&TGradeChoicePage::CompareClick));
    connect(TakeButton, &QPushButton::clicked, this, guarded(&TGradeChoicePage::TakeClick));
    connect(SeriesButton, &QPushButton::clicked, this, guarded(&TGradeChoicePage::SeriesClick));
    connect(Table, &QTableView::doubleClicked, this, guarded(&TGradeChoicePage::TakeClick));
    // Which buttons are enabled depends on the current row, which follows the selection.
    connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateButtons(); });
    // Another margin chooses again at once; nothing is calculated for it.
    connect(RequiredMarginEdit, &QLineEdit::textChanged, this, [this] {
        // Before any comparison there is nothing to choose from.
        if (!FHasComparison)
            return;
        try {
            // requiredMargin throws on a half-typed number; the catch leaves the previous choice
            // and texts in place.
            Model->Rechoose(requiredMargin());
            showTexts();
        } catch (...) {
            // a margin being typed: the comparison button reports it
        }
    });
    // A language switch asks the table for its titles again; the cells and lines follow.
    connect(FSorted, &QAbstractItemModel::headerDataChanged, this, [this] {
        Model->Retranslate();
        showTexts();
    });
    // Initially the page shows the NoComparison text with ChoiceLine hidden, and Take is disabled
    // because currentRow returns -1.
    showTexts();
    updateButtons();
}

double TGradeChoicePage::requiredMargin() const
{
    return ReadRequiredMargin(RequiredMarginEdit->text());
}

void TGradeChoicePage::CompareClick()
{
    try {
        // The margin is read first, so an invalid value fails before any calculation.
        const double margin = requiredMargin();
        // The engine takes the window's inputs; the window's own boxes are not changed.
        ControlsToSlots(FWindow.Controls, *FWindow.Engine);
        const TGradeComparison comparison = CompareGrades(*FWindow.Engine, WindowFlowOptions(FWindow, false), margin);
        Model->SetComparison(comparison);
        FHasComparison = true;
    } catch (...) {
        // On failure, the model and FHasComparison keep the previous comparison.
        fail(GradeChoiceFailurePrefix() + CurrentFailureMessage());
        return;
    }
    // The chosen grade stands out in view; nothing is selected, so that it shows as chosen.
    Table->clearSelection();
    const int chosen = Model->Comparison().Choice;
    if (chosen >= 0)
        Table->scrollTo(FSorted->mapFromSource(Model->index(chosen, 0)));
    Table->resizeColumnsToContents();
    showTexts();
    updateButtons();
    FWindow.SetStatus(GradeChoiceText(Model->Comparison()));
}

void TGradeChoicePage::TakeClick()
{
    const QString grade = CurrentGrade();
    if (grade.isEmpty())
        return;
    {
        // Loading is true only around the write into Edit16 and is back to its previous value
        // before the calculation starts.
        const QScopedValueRollback loading(FWindow.Loading, true);
        SetBoxText(FWindow.Controls.Edit(u"Edit16"_s), grade);
    }
    FWindow.Button1Click();
}

void TGradeChoicePage::SeriesClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString grade = Model->Comparison().Rows.at(row).Grade;
    TGradeSeriesOutcome outcome;
    try {
        ControlsToSlots(FWindow.Controls, *FWindow.Engine);
        const TCalcFlowOptions options = WindowFlowOptions(FWindow, true);
        // The series runs only for a comparison made from the current inputs; otherwise the Stale
        // message is raised.
        if (!ComparisonFor(*FWindow.Engine, options))
            throw EInvalidArgument(Translate(Stale));
        // Both objects live only to the end of the try block, so they end before the table is
        // updated, and before fail on an exception.
        TDutySuspension suspend(FWindow.DutyWatcher);
        TBusyState busy(FWindow);
        outcome = RunGradeSeries(*FWindow.Engine, options, grade);
        FWindow.ProgressBar1->setValue(100);
    } catch (...) {
        fail(CalculationFailurePrefix(true) + CurrentFailureMessage());
        return;
    }
    // row is a source row, as SetSeries expects.
    Model->SetSeries(row, outcome);
    FWindow.SetStatus(grade + u": "_s + FailureShareText(outcome.FailureShare));
}

std::optional<TGradeComparison> TGradeChoicePage::ComparisonFor(const TStressEngine &engine,
                                                                const TCalcFlowOptions &options) const
{
    // The stored key is compared with the key of the engine's current inputs and options.
    if (!FHasComparison || GradeComparisonInputsKey(engine, options) != Model->Comparison().InputsKey)
        return std::nullopt;
    return Model->Comparison();
}

int TGradeChoicePage::currentRow() const
{
    const QModelIndexList selected = Table->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        return FSorted->mapToSource(selected.first()).row();
    // The chosen row may itself be -1 when no grade holds.
    return FHasComparison ? Model->Comparison().Choice : -1;
}

QString TGradeChoicePage::CurrentGrade() const
{
    const int row = currentRow();
    return row >= 0 ? Model->Comparison().Rows.at(row).Grade : QString();
}

void TGradeChoicePage::showTexts()
{
    ChoiceLine->setVisible(FHasComparison);
    if (!FHasComparison) {
        ForceLine->setText(Translate(NoComparison));
        return;
    }
    const TGradeComparison &c = Model->Comparison();
    ForceLine->setText(GradeForceText(c));
    ChoiceLine->setText(GradeChoiceText(c));
    // The choice line takes the verdict style of a pass when a grade was chosen, and of a fail
    // when none was.
    ChoiceLine->setStyleSheet(VerdictStyleSheet(c.Choice >= 0));
}

void TGradeChoicePage::updateButtons()
{
    const int row = currentRow();
    // A row whose calculation failed can still be taken into Edit16, but a series needs a computed
    // row.
    const bool computed = row >= 0 && Model->Comparison().Rows.at(row).Computed();
    TakeButton->setEnabled(row >= 0);
    SeriesButton->setEnabled(computed);
}

void TGradeChoicePage::fail(const QString &message)
{
    FWindow.SetStatus(message);
    FWindow.ShowMessage(QMessageBox::Critical, message);
}
