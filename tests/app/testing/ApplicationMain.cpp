// Test entry point for widget tests: one QApplication for the whole run, with Qt's own file dialog
// so that tests can answer it.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Headless by default, also when the test runner merely lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
