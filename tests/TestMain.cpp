/*
 * Runs every registered Google Test inside a Qt application object, chosen at build time as
 * widgets, GUI or core, so Qt code under test always has one.
 */
#include <gtest/gtest.h>

#if defined(TEST_MAIN_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(TEST_MAIN_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The application is built after InitGoogleTest has taken its own flags out of argc and argv,
    // so Qt sees only the arguments left over.
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
