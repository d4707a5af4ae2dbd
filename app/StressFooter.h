#pragma once

// The lower part of the main window: the action bar (calculate, report, series), the
// integration bar (companion buttons, hidden until a companion is found), the options bar
// (significance level, number of trials, inverse task, progress), the verdict with the
// warnings above the results list, the results list and the status line Edit37.

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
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
    QWidget *OptionsBar = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    TVerdictView *Verdict = nullptr;
    TResultView *ResultList = nullptr;
    QLineEdit *Edit37 = nullptr;

    // Shows or hides the integration bar; the footer grows by the bar's height.
    void SetIntegrationVisible(bool visible);
    // 325 pixels at 96 dpi, 367 with the integration bar, scaled to the screen.
    int DesignHeight() const;
    // The design height, and for the verdict as much more as the window has room for above
    // the least the parts above the footer need; the rest comes out of the results list.
    void FitHeight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
