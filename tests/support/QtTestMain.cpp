// Test entry point: an application object for the tests that drive widgets (when built with
// BIOMEMAP_TEST_WIDGETS), queued signals or child processes. Widgets run on the offscreen platform.

#include <QCoreApplication>
#if defined(BIOMEMAP_TEST_WIDGETS)
#include <QApplication>
#endif

#include <gtest/gtest.h>

#include <memory>

namespace
{

std::unique_ptr<QCoreApplication> createApplication(int& a_Argc, char** a_Argv)
{
#if defined(BIOMEMAP_TEST_WIDGETS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::make_unique<QApplication>(a_Argc, a_Argv);
#else
    return std::make_unique<QCoreApplication>(a_Argc, a_Argv);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> application = createApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
