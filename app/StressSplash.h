#pragma once

// The picture window of the Corvane program: the start-up splash, which closes itself after
// 2.5 s, and the About box of the Help menu, which stays until the user closes it.

#include <QDialog>

class QLabel;
class QTimer;

class TSplashForm : public QDialog
{
    Q_OBJECT

public:
    // CreateSplash: Timed selects the start-up splash, otherwise the About box.
    explicit TSplashForm(bool timed, QWidget *parent = nullptr);

    // The client size on a work area: three quarters of its width, at most 1100 pixels, and
    // the picture's proportions.
    static QSize ClientSizeFor(const QRect &workArea, const QSize &picture);

    QLabel *Image = nullptr;
    QTimer *Clock = nullptr; // start-up role only

protected:
    void showEvent(QShowEvent *event) override;
};

// Creates the window, shows it modally and frees it; returns the dialog's result.
int ShowSplash(bool timed, QWidget *parent = nullptr);
