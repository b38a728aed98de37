// Runs the real `biomemap serve`: it prints its address, answers, and stops cleanly on a signal.

#include "support/ToolTesting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <httplib.h>

#include <csignal>

namespace
{

// Starts a fresh process for each signal. Port 0 asks the system for a free port, so the test can
// only learn the real one from the printed line.
TEST(ServeProcessTest, PrintsTheAddressAnswersAndStopsOnASignal)
{
    for (const int stopSignal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE("signal " + std::to_string(stopSignal));
        // Declared inside the loop so that its destructor ends the server even when a failed
        // ASSERT leaves the test early.
        QProcess process;
        process.start(BIOMEMAP_EXECUTABLE, {"serve", QString::fromStdString(examplePath("checkerboard")),
                                            "--port", "0", "--threads", "2", "--cache-mb", "1"});
        ASSERT_TRUE(process.waitForStarted(60000));
        QByteArray output;
        // Output may arrive in pieces, so reading goes on until a whole line is there. If the wait
        // fails, the loop ends and the match below fails, showing what was received.
        while (!output.contains('\n') && process.waitForReadyRead(120000))
        {
            output += process.readAllStandardOutput();
        }
        // Anchored at both ends: the address line must be everything printed so far. The group
        // captures the port.
        const QRegularExpressionMatch address =
            QRegularExpression(R"(^Serving http://127\.0\.0\.1:(\d+)/ - press Ctrl\+C to stop\n$)")
                .match(QString::fromUtf8(output));
        ASSERT_TRUE(address.hasMatch()) << output.toStdString();
        const int port = address.captured(1).toInt();
        EXPECT_GT(port, 0);

        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        const httplib::Result world = client.Get("/api/world");
        // A Result without a response must not be dereferenced, hence ASSERT before its status is
        // read.
        ASSERT_TRUE(world);
        EXPECT_EQ(world->status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(world->body)).object();
        EXPECT_EQ(answer["generator"].toString(), "Checkerboard");
        // The tile address contains the generation just reported. It is read as a 64-bit number,
        // since toInt() would give 0 for a value beyond int.
        const std::string tile =
            "/tiles/" + std::to_string(answer["generation"].toVariant().toLongLong()) + "/0/0/0.png";
        const httplib::Result picture = client.Get(tile.c_str());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200);

        ::kill(static_cast<pid_t>(process.processId()), stopSignal);
        ASSERT_TRUE(process.waitForFinished(60000));
        // A process killed by an unhandled signal would report CrashExit, so a normal exit with
        // code 0 shows that the signal was handled.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAllStandardError().toStdString(), "");
    }
}

TEST(ServeProcessTest, UnreadableWorldFails)
{
    QProcess process;
    process.start(BIOMEMAP_EXECUTABLE, {"serve", "/nonexistent/world.ini", "--port", "0"});
    ASSERT_TRUE(process.waitForFinished(60000));
    // A failed start must be visible to scripts: exit code 1, a message on standard error that
    // names the command, and no address line on standard output.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().startsWith("biomemap serve: "));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

} // namespace
