/*
 * Checks the splash form: the client size it picks for a work area and picture, and that the
 * start-up form closes itself on a 2.5-second clock while the about form has no clock.
 */
#include "StressSplash.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StressSplash, ClientAreaIsThreeQuartersOfTheWorkAreaAtMost1100Wide)
{
    const QSize picture(1672, 941);
    // At 1920 wide, three quarters is 1440, capped at 1100; the height keeps the picture's ratio,
    // 1100*941/1672 ≈ 619. At 1280, three quarters is 960 and 960*941/1672 ≈ 540.
    EXPECT_EQ(TSplashForm::ClientSizeFor(QRect(0, 0, 1920, 1040), picture), QSize(1100, 619));
    EXPECT_EQ(TSplashForm::ClientSizeFor(QRect(0, 0, 1280, 984), picture), QSize(960, 540));
}

TEST(StressSplash, StartUpSplashClosesItselfAndTheAboutBoxStays)
{
    TSplashForm splash(true);
    ASSERT_NE(splash.Clock, nullptr);
    EXPECT_EQ(splash.Clock->interval(), 2500);
    EXPECT_FALSE(splash.Clock->isActive());
    EXPECT_FALSE(splash.Image->pixmap().isNull());
    splash.show();
    EXPECT_TRUE(splash.Clock->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&splash] { return !splash.isVisible(); }, 20000));
    EXPECT_EQ(splash.result(), QDialog::Accepted);

    TSplashForm about(false);
    EXPECT_EQ(about.Clock, nullptr);
    EXPECT_EQ(about.windowTitle(), u"Quillon — Corvane");
}
