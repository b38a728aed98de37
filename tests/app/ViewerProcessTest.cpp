// The real executable: its exit code when the window is closed, and its message without a display.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    {
        environment.remove(QLatin1String(name));
    }
    const ViewerRun run = RunViewer(environment, {});
    ASSERT_TRUE(run.m_Finished);
    EXPECT_EQ(run.m_Status, QProcess::NormalExit);
    EXPECT_EQ(run.m_ExitCode, 1);
    EXPECT_TRUE(run.m_Errors.contains("no display available")) << run.m_Errors.toStdString();
}

} // namespace
