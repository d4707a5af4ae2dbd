#pragma once

// The start-up picture of the Trenova program, shown for 2.5 s while the window is built.

#include <QDialog>

class QLabel;
class QTimer;

class TForm1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Timer1Timer();
};
