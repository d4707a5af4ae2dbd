/*
 * Shows the start-up picture in a frameless dialog, scaled to fill its fixed 801 x 508 area and
 * centred on the primary screen. A single-shot 2.5 s timer closes the dialog with accept(), which
 * ends the exec() of whoever opened it.
 */
#include "USplash.h"

#include "UTrenovaReport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

TForm1::TForm1(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"Form1"_s);
    QFont font(u"Tahoma"_s);
    setFont(font);
    setFixedSize(801, 508);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 801, 505);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(TrenovaSplashImage()));

    // Running from creation, so the picture never stays longer than 2.5 s.
    Timer1 = new QTimer(this);
    Timer1->setInterval(2500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm1::FormShow()
{
    // The timer is restarted only if it has already stopped, so a timer still counting from the
    // constructor keeps its original deadline.
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    // Stopping first keeps a restart in FormShow from firing a second accept() later.
    accept();
}
