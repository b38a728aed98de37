// The real executable: its exit code when the window is closed, its message when there is no
// display or no X server behind DISPLAY, and a run on a live X server.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

namespace
{

const QString Viewer = QStringLiteral(BIOMEVIEWER_BINARY_DIR "/src/app/biomeviewer");

struct ViewerRun
{
    bool m_Finished;
    QProcess::ExitStatus m_Status;
    int m_ExitCode;
    QByteArray m_Errors;
};

ViewerRun RunViewer(const QProcessEnvironment& a_Environment, const QStringList& a_Arguments)
{
    QProcess process;
    process.setProcessEnvironment(a_Environment);
    process.start(Viewer, a_Arguments);
    const bool finished = process.waitForStarted(30000) && process.waitForFinished(90000);
    if (!finished)
    {
        process.kill();
        process.waitForFinished(10000);
    }
    return {finished, process.exitStatus(), process.exitCode(), process.readAllStandardError()};
}

TEST(ViewerProcessTest, ExitsWithZeroWhenItsWindowIsClosed)
{
    struct Case
    {
        const char* m_Mode;
        QStringList m_Arguments;
    };
    // "exit" triggers the E&xit command (Alt+X), "close" closes the window like its title-bar button.
    const Case cases[] = {{"exit", {}}, {"close", {}}, {"exit", {QStringLiteral("--no-such-option"), "x"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Mode);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(WINDOWCLOSER_PLUGIN_ROOT));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                           QStringLiteral("windowcloser:") + QLatin1String(c.m_Mode));
        const ViewerRun run = RunViewer(environment, c.m_Arguments);
        ASSERT_TRUE(run.m_Finished) << "the window was not closed";
        EXPECT_EQ(run.m_Status, QProcess::NormalExit);
        EXPECT_EQ(run.m_ExitCode, 0) << run.m_Errors.toStdString();
    }
}

TEST(ViewerProcessTest, WithoutDisplaySaysSoAndFails)
{
    // Nothing may serve display :99 for the dead-display cases.
    if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X99")))
    {
        GTEST_SKIP() << "an X server runs at :99";
    }
    struct Case
    {
        const char* m_Display;  // unset when null
        const char* m_Platform; // QT_QPA_PLATFORM, unset when null
        QStringList m_Arguments;
        const char* m_Problem;
    };
    const Case cases[] = {
        {nullptr, nullptr, {}, "DISPLAY is not set"},
        {":99", nullptr, {}, "no X server answers at DISPLAY=:99"},
        {":99", "xcb", {}, "no X server answers at DISPLAY=:99"},
        {":99",
         "offscreen",
         {QStringLiteral("-platform"), QStringLiteral("xcb")},
         "no X server answers at DISPLAY=:99"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_Display ? c.m_Display : "(unset)") + " " +
                     (c.m_Platform ? c.m_Platform : ""));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        {
            environment.remove(QLatin1String(name));
        }
        if (c.m_Display != nullptr)
        {
            environment.insert(QStringLiteral("DISPLAY"), QLatin1String(c.m_Display));
        }
        if (c.m_Platform != nullptr)
        {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.m_Platform));
        }
        const ViewerRun run = RunViewer(environment, c.m_Arguments);
        ASSERT_TRUE(run.m_Finished);
        EXPECT_EQ(run.m_Status, QProcess::NormalExit);
        EXPECT_EQ(run.m_ExitCode, 1);
        EXPECT_TRUE(run.m_Errors.contains("no display available")) << run.m_Errors.toStdString();
        EXPECT_TRUE(run.m_Errors.contains(c.m_Problem)) << run.m_Errors.toStdString();
    }
}

TEST(ViewerProcessTest, RunsOnALiveXServer)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
    {
        GTEST_SKIP() << "no Xvfb to serve a display";
    }
    // Xvfb picks a free display and writes its number to standard output once it is ready.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24")});
    ASSERT_TRUE(server.waitForStarted(30000));
    QByteArray number;
    while (!number.endsWith('\n') && server.waitForReadyRead(30000))
    {
        number += server.readAllStandardOutput();
    }
    ASSERT_TRUE(number.endsWith('\n')) << "Xvfb reported no display";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY"})
    {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(WINDOWCLOSER_PLUGIN_ROOT));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("windowcloser:exit"));
    // Under AddressSanitizer, the X11 platform's system libraries trip two checks that are not
    // about this program: the keyboard-map library calls strndup on a buffer with no final NUL
    // (allowed, but the strict string checks abort on it), and the message-bus client keeps
    // buffers to the end, some from plugins already unloaded, out of reach of suppressions. The
    // program's own leaks are checked by every other test, on the headless platform.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
    {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
    }
    const ViewerRun run = RunViewer(environment, {});
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(run.m_Finished) << "the window was not closed";
    EXPECT_EQ(run.m_Status, QProcess::NormalExit);
    EXPECT_EQ(run.m_ExitCode, 0) << run.m_Errors.toStdString();
}

} // namespace
