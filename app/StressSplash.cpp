/*
 * Builds one dialog for two roles. Timed gives a frameless splash that accepts itself 2.5 s after
 * it is shown; untimed gives an About dialog with a close button. Both show the picture on black,
 * scaled into the size ClientSizeFor derives from the screen's work area, and both are centred on
 * that area. ShowSplash runs either role modally.
 */
#include "StressSplash.h"

#include "StressArtwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

TSplashForm::TSplashForm(bool timed, QWidget *parent)
    : QDialog(parent, timed ? Qt::SplashScreen | Qt::FramelessWindowHint
                            : Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName(timed ? u"SplashForm"_s : u"AboutForm"_s);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    const QPixmap picture = CorvanePicture(u"SPLASH"_s);
    // Uses the parent's screen when there is one, else the primary screen; with no screen at all,
    // a fixed 1280 × 1024 area stands in.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    // A picture that did not load falls back to fixed proportions, so ClientSizeFor never divides
    // by a zero width.
    const QSize client = ClientSizeFor(work, picture.isNull() ? QSize(1672, 941) : picture.size());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image = new QLabel(this);
    Image->setObjectName(u"Image"_s);
    Image->setScaledContents(true);
    Image->setPixmap(picture);
    layout->addWidget(Image);
    setFixedSize(client);
    move(work.center() - rect().center());

    if (timed) {
        Clock = new QTimer(this);
        Clock->setObjectName(u"Clock"_s);
        Clock->setInterval(2500);
        Clock->setSingleShot(true);
        // The clock is single-shot; accept ends exec with the Accepted result.
        connect(Clock, &QTimer::timeout, this, [this] {
            Clock->stop();
            accept();
        });
    } else {
        setWindowTitle(u"Quillon — Corvane"_s);
    }
}

QSize TSplashForm::ClientSizeFor(const QRect &workArea, const QSize &picture)
{
    // Example: a work area 1280 wide gives min(960, 1100) = 960, and a 1672 × 941 picture gives a
    // height of round(960 × 941 / 1672) = 540.
    const int width = std::min(workArea.width() * 3 / 4, 1100);
    return QSize(width, int(std::lround(double(width) * picture.height() / picture.width())));
}

void TSplashForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (Clock) {
        // Paints the picture at once, before the 2.5 s start counting.
        repaint();
        Clock->start();
    }
}

int ShowSplash(bool timed, QWidget *parent)
{
    TSplashForm splash(timed, parent);
    // exec blocks until the dialog closes; the window is freed when this scope ends.
    return splash.exec();
}
