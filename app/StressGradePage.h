#pragma once

// The page "Подбор картона": every grade of the board type for the box at hand, side by side
// (capacity in the stack, margin, holds, costs), the cheapest grade that holds with the margin
// the user asks for ("Требуемый запас, %", kept in the settings file) highlighted, a series for
// one grade, and the grade taken into the grade box (Edit16) and calculated by a double click
// or a button. The comparison itself is CompareGrades, as corvane-cli grades runs it; the
// window's inputs are not changed unless the user takes a grade.

#include "StressGradeChoice.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TFStackingStrength;
class TGradeTableModel;

class TGradeChoicePage : public QWidget
{
    Q_OBJECT

public:
    explicit TGradeChoicePage(TFStackingStrength &window, QWidget *parent = nullptr);

    // "Сравнить марки": the comparison for the inputs as they stand. Failures go to the status
    // line and an error box; the table keeps the previous comparison then.
    void CompareClick();
    // "Взять марку и рассчитать" (or a double click): the selected grade, else the chosen one,
    // into Edit16, then "Расчёт".
    void TakeClick();
    // "Серия для марки": a series for the selected grade, else the chosen one; its failure share
    // joins the table.
    void SeriesClick();

    // The comparison shown, when it was made for these inputs (the report lists it then).
    std::optional<TGradeComparison> ComparisonFor(const TStressEngine &engine, const TCalcFlowOptions &options) const;
    bool HasComparison() const { return FHasComparison; }
    // The grade of the selected row, else the chosen one, else empty.
    QString CurrentGrade() const;

    QLineEdit *RequiredMarginEdit = nullptr; // "Требуемый запас, %"
    QPushButton *CompareButton = nullptr;
    QPushButton *TakeButton = nullptr;
    QPushButton *SeriesButton = nullptr;
    QLabel *ForceLine = nullptr;             // the required force compared against
    QLabel *ChoiceLine = nullptr;            // the cheapest grade that holds, or none
    QTableView *Table = nullptr;
    TGradeTableModel *Model = nullptr;

private:
    // The required margin typed; fails with the validation's message.
    double requiredMargin() const;
    void showTexts();
    void updateButtons();
    int currentRow() const;
    void fail(const QString &message);

    TFStackingStrength &FWindow;
    QSortFilterProxyModel *FSorted = nullptr;
    bool FHasComparison = false;
};
