#pragma once

// The lower part of the main window, as high as its parts need: the command bar (calculate,
// report, series, then the series options, the inverse task and the progress), the
// integration bar (companion buttons, hidden until a companion is found), the verdict with the
// warnings, the results list with room for every row, and the status line Edit37 with the
// button that undoes the last deletion of a saved box. The two bars start a second line where
// the window is too narrow for one.

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TResultView;
class TVerdictView;
struct TControls;

class TFooter : public QWidget
{
    Q_OBJECT

public:
    TFooter(TControls &controls, QWidget *parent = nullptr);

    QWidget *ActionBar = nullptr;
    QWidget *IntegrationPanel = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    TVerdictView *Verdict = nullptr;
    TResultView *ResultList = nullptr;
    QLineEdit *Edit37 = nullptr;
    QPushButton *UndoButton = nullptr; // "Отменить" beside the status line, hidden until needed

    // Shows or hides the integration bar; the footer grows by the bar's height.
    void SetIntegrationVisible(bool visible);
};
