/*
 * Checks that splash dialog TForm1 has its fixed size, a loaded picture in Image1 and a 2500 ms
 * Timer1, and that exec() returns Accepted once that timer fires, within coarse timing bounds.
 */
#include "USplash.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(TForm1, ShowsItsPictureAndClosesItselfAfterTwoAndAHalfSeconds)
{
    TForm1 splash;
    EXPECT_EQ(splash.size(), QSize(801, 508));
    EXPECT_EQ(splash.Image1->geometry(), QRect(0, 0, 801, 505));
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
    EXPECT_EQ(splash.Timer1->interval(), 2500);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_GE(clock.elapsed(), 2000); // a coarse timer may fire up to 5 % early
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(splash.Timer1->isActive());
}

} // namespace
