// The real `biomemap serve` under the faults that clients can cause: slow heads, floods, ranges,
// pipelined requests, bodies, a port already in use. Each test prints the figure it measured.
// BIOMEMAP_UNDER_TEST names another executable to measure instead of the one built here.

#include "RawHttp.h"

#include "support/ToolTesting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

QString executable()
{
    const char* other = std::getenv("BIOMEMAP_UNDER_TEST");
    // An empty variable counts as unset, so the built executable runs rather than a program
    // without a name.
    return QString::fromUtf8(((other != nullptr) && (*other != '\0')) ? other : BIOMEMAP_EXECUTABLE);
}

// Reads the steady clock, so a change of the system time during a test cannot distort the figure.
double secondsSince(Clock::time_point a_Start)
{
    return std::chrono::duration<double>(Clock::now() - a_Start).count();
}

/** A running `biomemap serve` of an example world on an ephemeral port, ended with SIGKILL if a
 * test leaves it running. */
class ServeProcess
{
public:
    /** Starts it; port() is 0 when it did not print its address. */
    explicit ServeProcess(QStringList a_Extra = {}, const std::string& a_World = examplePath("checkerboard"))
    {
        QStringList arguments{"serve", QString::fromStdString(a_World), "--threads", "2", "--cache-mb", "8"};
        // Port 0 lets the kernel pick a free port, so several servers can run side by side. A test
        // that names its own port in a_Extra keeps it.
        if (!a_Extra.contains("--port"))
        {
            arguments << "--port"
                      << "0";
        }
        m_Process.start(executable(), arguments + a_Extra);
        if (!m_Process.waitForStarted(60000))
        {
            return;
        }
        // The address may arrive in pieces, so output is gathered up to the first line end. The
        // wait also fails when the process ends, which leaves the loop without a match and the
        // port at 0.
        QByteArray output;
        while (!output.contains('\n') && m_Process.waitForReadyRead(60000))
        {
            output += m_Process.readAllStandardOutput();
        }
        const QRegularExpressionMatch address =
            QRegularExpression(R"(^Serving http://[^ ]+:(\d+)/)").match(QString::fromUtf8(output));
        m_Port = address.hasMatch() ? address.captured(1).toInt() : 0;
    }

    ~ServeProcess()
    {
        // After a successful stop() the process is no longer running and there is nothing left to
        // end.
        if (m_Process.state() != QProcess::NotRunning)
        {
            // SIGKILL also ends a server that is still stopped by SIGSTOP, where SIGTERM would
            // stay pending. The wait lets the process finish before its QProcess is destroyed.
            m_Process.kill();
            m_Process.waitForFinished(10000);
        }
    }

    int port() const { return m_Port; }
    pid_t pid() const { return static_cast<pid_t>(m_Process.processId()); }
    QProcess& process() { return m_Process; }

    /** The server's resident memory in MiB, from /proc. */
    double residentMegabytes() const
    {
        std::ifstream status("/proc/" + std::to_string(pid()) + "/status");
        std::string line;
        while (std::getline(status, line))
        {
            if (line.rfind("VmRSS:", 0) == 0)
            {
                // The line reads like "VmRSS:   20480 kB": the label's six characters are cut off,
                // stod skips the blanks and stops at the unit, and 20480 / 1024 gives 20 MiB.
                return std::stod(line.substr(6)) / 1024.0;
            }
        }
        // Reached when the process is gone, as its status file then cannot be opened and the loop
        // never runs.
        return -1;
    }

    /** Sends the signal and waits up to a_Timeout; the seconds it took, negative when it did not end. */
    double stop(int a_Signal, std::chrono::milliseconds a_Timeout)
    {
        // The clock starts before the signal is sent, so the figure covers the server's whole
        // shutdown.
        const auto start = Clock::now();
        ::kill(pid(), a_Signal);
        return m_Process.waitForFinished(static_cast<int>(a_Timeout.count())) ? secondsSince(start) : -1;
    }

private:
    QProcess m_Process;
    int m_Port = 0;
};

/** One request on a new connection from 127.0.0.1; the reply, status 0 when none came in time. */
RawReply request(int a_Port, const std::string& a_Request, std::chrono::milliseconds a_Timeout = 20s)
{
    RawReply reply;
    RawSocket socket = RawSocket::connect(a_Port);
    if (!socket.valid() || !socket.sendAll(a_Request, a_Timeout))
    {
        return reply;
    }
    std::string bytes;
    // Fixed once for the whole reply: a server that trickles its answer cannot extend the wait,
    // because each receive gets just the time that is left.
    const auto deadline = Clock::now() + a_Timeout;
    while (!takeReply(bytes, reply) && (Clock::now() < deadline))
    {
        bool closed = false;
        bytes +=
            socket.receive(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                           &closed, bytes.size() + 1);
        if (closed)
        {
            // The break skips the loop's own test, so a reply completed by the last bytes before
            // the close is taken here.
            takeReply(bytes, reply);
            break;
        }
    }
    return reply;
}

// a_Headers holds whole lines, each with its own "\r\n", because the "\r\n" added last is the
// blank line that ends the head. With "Range: bytes=0-9\r\n" the request ends in
// "bytes=0-9\r\n\r\n"; without the line end the head would stay unfinished.
std::string get(const std::string& a_Path, const std::string& a_Headers = "")
{
    return "GET " + a_Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + a_Headers + "\r\n";
}

// Goes through QVariant to get a 64-bit integer. A body that is not JSON, or has no such field,
// gives 0 instead of an error.
std::int64_t generationOf(const RawReply& a_World)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(a_World.m_Body))
        .object()["generation"]
        .toVariant()
        .toLongLong();
}

// The type must match exactly, so a charset parameter would fail it. A body that does not parse or
// lacks an "error" text yields an empty string and counts as no error.
bool isJsonError(const RawReply& a_Reply)
{
    return (a_Reply.header("Content-Type") == "application/json") &&
           !QJsonDocument::fromJson(QByteArray::fromStdString(a_Reply.m_Body))
                .object()["error"]
                .toString()
                .isEmpty();
}

TEST(ServeFaultTest, ManyRangesGetTheWholeFileAtMost)
{
    ServeProcess server;
    ASSERT_GT(server.port(), 0);
    // The size is taken from the installed file, so the test needs it on the machine; file_size
    // throws when it is missing.
    const std::size_t fileSize = std::filesystem::file_size("/usr/share/javascript/leaflet/leaflet.js");
    std::string ranges = "0-";
    // Starts at 1 because the first range is already in the string: 2 + 2699 * 3 = 8099
    // characters. Each range spans the whole file, so a server that sent them all would announce
    // more than 2,700 times its size.
    for (int range = 1; range < 2700; ++range)
    {
        ranges += ",0-";
    }
    // Only the head is read: the body's size is in it.
    RawSocket socket = RawSocket::connect(server.port());
    ASSERT_TRUE(socket.sendAll(get("/leaflet/leaflet.js", "Range: bytes=" + ranges + "\r\n")));
    std::string head = socket.receive(20s, nullptr, 1);
    // The head may come in several pieces. The count bounds the loop when the server closes or
    // falls silent before the blank line.
    for (int more = 0; (more < 100) && (head.find("\r\n\r\n") == std::string::npos); ++more)
    {
        head += socket.receive(20s, nullptr, head.size() + 1);
    }
    RawReply reply;
    // The + 2 keeps the line end of the last header and drops the blank line after it.
    reply.m_Head = head.substr(0, head.find("\r\n\r\n") + 2);
    const std::string length = reply.header("Content-Length");
    std::cout << "2,700 ranges of a " << fileSize << "-byte file: " << head.substr(0, head.find("\r\n"))
              << ", Content-Length " << (length.empty() ? "none" : length) << '\n';
    // Has to stop the test here, because stoull below throws on an empty string.
    ASSERT_FALSE(length.empty()) << head.substr(0, 500);
    EXPECT_LE(std::stoull(length), fileSize);
}

TEST(ServeFaultTest, APortInUseFailsAtStart)
{
    ServeProcess first;
    ASSERT_GT(first.port(), 0);
    QProcess second;
    // Asks for the very port that the first server was given, on the same default address.
    second.start(executable(), {"serve", QString::fromStdString(examplePath("checkerboard")), "--port",
                                QString::number(first.port())});
    const bool ended = second.waitForFinished(20000);
    const std::string output = second.readAllStandardOutput().toStdString();
    const std::string errors = second.readAllStandardError().toStdString();
    std::cout << "second server on port " << first.port() << ": "
              << (ended ? "exit status " + std::to_string(second.exitCode()) : "still running after 20 s")
              << ", standard output \"" << output.substr(0, 60) << "\"\n";
    if (!ended)
    {
        // Ended before the assertions, since ASSERT_TRUE leaves the test at once when it fails.
        second.kill();
        second.waitForFinished(10000);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 1);
    // Nothing may be announced before the listen succeeds: ServeProcess takes the printed address
    // as the sign that a server is ready.
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors, "biomemap serve: cannot listen on 127.0.0.1:" + std::to_string(first.port()) +
                          ": Address already in use\n");
    // The first one still serves its world alone.
    EXPECT_EQ(request(first.port(), get("/api/world")).m_Status, 200);
}

TEST(ServeFaultTest, SlowClientsFromOneAddressLeaveTheServerToOthers)
{
    constexpr int SlowClients = 1000;
    // Raised before the server starts, because a child process inherits the descriptor limit that
    // its parent has at that moment. The test itself holds one descriptor for each slow client.
    raiseDescriptorLimit(4 * SlowClients);
    ServeProcess server;
    ASSERT_GT(server.port(), 0);
    const RawReply world = request(server.port(), get("/api/world"));
    ASSERT_EQ(world.m_Status, 200);
    // Tile addresses carry the generation, so the world has to be asked for first.
    const std::string tile = "/tiles/" + std::to_string(generationOf(world)) + "/0/3/-4.png";

    // Each slow client sends one byte of a request head every 3 seconds, from 127.0.0.2.
    std::vector<RawSocket> slow;
    for (int client = 0; client < SlowClients; ++client)
    {
        slow.push_back(RawSocket::connect(server.port(), "127.0.0.2", false));
    }
    const std::string head = get("/api/world");
    const auto sendByte = [&](std::size_t a_Index)
    {
        for (RawSocket& socket : slow)
        {
            // The server may have closed some of these connections already. The result of send is
            // therefore ignored, and MSG_NOSIGNAL keeps a broken connection from ending the test
            // with SIGPIPE.
            if (socket.valid())
            {
                ::send(socket.fd(), head.data() + a_Index, 1, MSG_NOSIGNAL);
            }
        }
    };
    std::this_thread::sleep_for(200ms);
    sendByte(0);
    std::this_thread::sleep_for(3s);
    sendByte(1);

    auto start = Clock::now();
    const RawReply answer = request(server.port(), get("/api/world"), 30s);
    const double worldSeconds = secondsSince(start);
    start = Clock::now();
    const RawReply picture = request(server.port(), get(tile), 30s);
    const double tileSeconds = secondsSince(start);
    // The slow sockets are still in scope here, so the shutdown is timed with those clients
    // connected as far as the server has kept them.
    const double stopSeconds = server.stop(SIGTERM, 60s);
    std::cout << SlowClients << " slow clients: /api/world " << answer.m_Status << " in " << worldSeconds
              << " s, zoom-0 tile " << picture.m_Status << " in " << tileSeconds << " s, SIGTERM took "
              << stopSeconds << " s\n";
    EXPECT_EQ(answer.m_Status, 200);
    EXPECT_EQ(picture.m_Status, 200);
    // Generous bounds, for sanitizer builds: without the fixes these take a minute or never end.
    EXPECT_LT(worldSeconds, 10);
    EXPECT_LT(tileSeconds, 10);
    // stop() gives -1 for a server that did not end, which the upper bound alone would let pass.
    EXPECT_GE(stopSeconds, 0);
    EXPECT_LT(stopSeconds, 10);
}

TEST(ServeFaultTest, HeaderFloodsAreCutOffAndTheirMemoryGoesBack)
{
    ServeProcess server;
    ASSERT_GT(server.port(), 0);
    ASSERT_EQ(request(server.port(), get("/api/world")).m_Status, 200);
    const double before = server.residentMegabytes();
    // 100 * 2^20 = 104857600 bytes for each flood, so twenty of them could send about 2000 MiB in
    // all.
    constexpr std::size_t FloodBytes = std::size_t{100} << 20;
    std::string lines;
    // Sent in large blocks of whole header lines: at 6 bytes a line the loop stops after 10923
    // lines, with 65538 bytes.
    while (lines.size() < (64 << 10))
    {
        lines += "X: a\r\n";
    }
    // Each thread writes just the element with its own index and the results are read after the
    // joins, so these two need no lock. The flag below is shared by all the threads and is atomic.
    std::vector<int> statuses(20, 0);
    std::vector<std::size_t> sentBytes(20, 0);
    std::atomic<bool> tooLarge{false};
    std::vector<std::thread> floods;
    for (std::size_t flood = 0; flood < statuses.size(); ++flood)
    {
        // The index is captured by value because the loop changes it while the threads run. What
        // is captured by reference outlives them, as they are joined in this test.
        floods.emplace_back(
            [&, flood]
            {
                RawSocket socket = RawSocket::connect(server.port());
                // No blank line follows, here or in the flood, so the head never ends and the
                // server has to give up on it by itself.
                socket.sendAll("GET /api/world HTTP/1.1\r\nHost: 127.0.0.1\r\n");
                // A flood ends when it has sent its full amount, when the server has grown too
                // large, or when a send fails because the server closed. Memory is read once in 64
                // sends, which is 64 * 65538 = 4194432 bytes, about 4 MiB of one flood.
                for (int sends = 1;
                     (sentBytes[flood] < FloodBytes) && !tooLarge && socket.sendAll(lines, 20s); ++sends)
                {
                    sentBytes[flood] += lines.size();
                    // A server that keeps what it is sent would take the machine's memory: stop there.
                    if ((sends % 64 == 0) && (server.residentMegabytes() > 1024))
                    {
                        // Stops the other floods too, as each looks at the flag before its next
                        // send.
                        tooLarge = true;
                    }
                }
                std::string bytes = socket.receive(5s);
                RawReply reply;
                // 0 stands for no complete reply, which the check below accepts.
                statuses[flood] = takeReply(bytes, reply) ? reply.m_Status : 0;
            });
    }
    for (std::thread& flood : floods)
    {
        flood.join();
    }
    // Gives the server a moment to let go of the closed connections before its memory is read
    // again.
    std::this_thread::sleep_for(500ms);
    const double after = server.residentMegabytes();
    std::size_t mostSent = 0;
    for (const std::size_t sent : sentBytes)
    {
        mostSent = std::max(mostSent, sent);
    }
    std::cout << "20 header floods: resident " << before << " MiB before, " << after << " MiB after; at most "
              << mostSent / 1024 << " KiB sent before the server closed; first status " << statuses[0]
              << '\n';
    EXPECT_FALSE(tooLarge) << "the server grew past 1 GiB";
    // A server that kept what it was sent would have grown by up to 2000 MiB; 20 MiB leaves room
    // for ordinary variation.
    EXPECT_LT(after - before, 20);
    // Even the flood that got furthest must have been cut off before its full 100 MiB.
    EXPECT_LT(mostSent, FloodBytes);
    for (const int status : statuses)
    {
        // The reply may be lost to the reset of a connection that still sends; never a success.
        EXPECT_TRUE((status == 0) || (status == 413)) << status;
    }
    EXPECT_EQ(request(server.port(), get("/api/world")).m_Status, 200);
}

TEST(ServeFaultTest, PipelinedRequestsAreAllAnsweredInOrder)
{
    ServeProcess server;
    ASSERT_GT(server.port(), 0);
    const RawReply world = request(server.port(), get("/api/world"));
    ASSERT_EQ(world.m_Status, 200);
    const std::string generation = std::to_string(generationOf(world));
    for (const int count : {10, 200})
    {
        // Fast and slow answers mixed: a tile that is drawn must not let the ones behind it overtake.
        std::vector<std::string> paths;
        std::string requests;
        for (int index = 0; index < count; ++index)
        {
            // The remainder picks the route: index 3 asks for the world, 4 draws tile 4/0 and 5
            // asks for the biome at x = 5. The checks below use the same remainders and must
            // change along with this.
            paths.push_back((index % 3 == 1)
                                ? "/tiles/" + generation + "/0/" + std::to_string(index) + "/0.png"
                            : (index % 3 == 2) ? "/api/biome?x=" + std::to_string(index) + "&z=0"
                                               : "/api/world");
            requests += get(paths.back());
        }
        // All requests go out on one connection before any answer is read.
        RawSocket socket = RawSocket::connect(server.port());
        ASSERT_TRUE(socket.sendAll(requests));
        std::string bytes;
        std::vector<RawReply> replies;
        bool closed = false;
        // Bounds the whole exchange, while each receive below waits 5 seconds at most before the
        // conditions are looked at again.
        const auto deadline = Clock::now() + 60s;
        while ((static_cast<int>(replies.size()) < count) && !closed && (Clock::now() < deadline))
        {
            RawReply reply;
            // One read may bring several replies, so those already here are taken before more is
            // waited for.
            if (takeReply(bytes, reply))
            {
                replies.push_back(reply);
                continue;
            }
            bytes += socket.receive(5s, &closed, bytes.size() + 1);
        }
        RawReply reply;
        // The loop above also ends when the connection closes, and whole replies may then still be
        // in the buffer.
        while (takeReply(bytes, reply))
        {
            replies.push_back(reply);
        }
        std::cout << count << " pipelined requests: " << replies.size() << " answers\n";
        ASSERT_FALSE(replies.empty());
        if (static_cast<int>(replies.size()) < count)
        {
            // Closing early is allowed only when said so, never silently.
            EXPECT_EQ(replies.back().header("Connection"), "close");
            EXPECT_TRUE(closed);
        }
        for (std::size_t index = 0; index < replies.size(); ++index)
        {
            // Replies carry no number of their own, so the n-th reply is held against the n-th
            // path; one overtaking another shows as a wrong type or a wrong x.
            EXPECT_EQ(replies[index].m_Status, 200) << paths[index];
            const std::string type = replies[index].header("Content-Type");
            EXPECT_EQ(type, (index % 3 == 1) ? "image/png" : "application/json") << paths[index];
            if (index % 3 == 2)
            {
                // The x in the answer tells which request it belongs to. The comma ends the
                // number, so that index 2 does not match an answer for 20.
                EXPECT_NE(replies[index].m_Body.find("\"x\":" + std::to_string(index) + ","),
                          std::string::npos)
                    << replies[index].m_Body;
            }
        }
    }
}

TEST(ServeFaultTest, BodiesAndBadLengthsAreAnsweredAtOnce)
{
    ServeProcess server;
    ASSERT_GT(server.port(), 0);
    struct Case
    {
        std::string m_Request;
        int m_Status;
    };
    // A length of 1000000000 is well formed but too large and gets 413. One that overflows 64 bits
    // or is negative is no length at all and gets 400. Ten announced bytes do not keep a GET from
    // its 200.
    const Case cases[] = {
        // Bodies that are announced but never sent: nothing is waited for.
        {get("/api/world", "Content-Length: 1000000000\r\n"), 413},
        {"POST /api/world HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n", 405},
        {get("/api/world", "Content-Length: 10\r\n"), 200},
        {get("/api/world", "Transfer-Encoding: chunked\r\n"), 413},
        {get("/api/world", "Content-Length: 99999999999999999999999999\r\n"), 400},
        {get("/api/world", "Content-Length: -1\r\n"), 400},
    };
    for (const Case& testCase : cases)
    {
        const auto start = Clock::now();
        const RawReply reply = request(server.port(), testCase.m_Request, 30s);
        const double seconds = secondsSince(start);
        // Finds the last header line for the printout. The request ends in "\r\n\r\n", so a search
        // backwards from the fifth character from the end skips both line ends and stops at the
        // one before that line. A request ending in "Content-Length: 10\r\n\r\n" prints "GET with
        // Content-Length: 10".
        const std::size_t header = testCase.m_Request.rfind("\r\n", testCase.m_Request.size() - 5) + 2;
        std::cout << testCase.m_Request.substr(0, testCase.m_Request.find(' ')) << " with "
                  << testCase.m_Request.substr(header, testCase.m_Request.size() - 4 - header) << ": "
                  << reply.m_Status << " in " << seconds << " s\n";
        EXPECT_EQ(reply.m_Status, testCase.m_Status) << testCase.m_Request;
        // This bound shows that no body was waited for. The request itself may take 30 seconds, so
        // a slow answer still reports its status and time.
        EXPECT_LT(seconds, 3) << testCase.m_Request;
        if (testCase.m_Status != 200)
        {
            EXPECT_TRUE(isJsonError(reply)) << reply.m_Head << reply.m_Body;
        }
    }
}

TEST(ServeFaultTest, OnlyTheServersOwnHostNamesAreServed)
{
    // Adds a name and a bracketed IPv6 address to the loopback names, which the table expects to
    // work without being listed.
    ServeProcess server({"--allowed-host", "maps.example.org", "--allowed-host", "[fd00::5]"});
    ASSERT_GT(server.port(), 0);
    const std::string port = std::to_string(server.port());
    // Unlike get(), this adds no Host line of its own, so a case can leave it out, repeat it or
    // name another.
    const auto withHost = [](const std::string& a_Target, const std::string& a_Headers)
    { return "GET " + a_Target + " HTTP/1.1\r\n" + a_Headers + "\r\n"; };
    const std::string find = "/api/find?biome=Plains&x=0&z=0";
    struct Case
    {
        std::string m_Request;
        int m_Status;
    };
    // The statuses tell the refusals apart: 400 for an HTTP/1.1 request without exactly one Host,
    // 421 for a host that is not the server's, 403 for a foreign Origin on a route that starts
    // work. Letter case and a numeric port do not matter: "[FD00::5]:443" matches the allowed
    // "[fd00::5]".
    const Case cases[] = {
        {withHost("/api/world", ""), 400},
        {withHost("/api/world", "Host: 127.0.0.1\r\nHost: 127.0.0.1\r\n"), 400},
        {withHost("/api/world", "Host: 127.0.0.1:" + port + "\r\n"), 200},
        {withHost("/api/world", "Host: LocalHost\r\n"), 200},
        {withHost("/api/world", "Host: [::1]:" + port + "\r\n"), 200},
        {withHost("/api/world", "Host: maps.example.org\r\n"), 200},
        {withHost("/api/world", "Host: [FD00::5]:443\r\n"), 200},
        // Names a rebound DNS entry would send, and near misses.
        {withHost("/api/world", "Host: attacker.example\r\n"), 421},
        {withHost("/api/world", "Host: localhost.attacker.example\r\n"), 421},
        {withHost("/api/world", "Host: 127.0.0.1:port\r\n"), 421},
        {withHost("/", "Host: 10.0.0.1\r\n"), 421},
        // The absolute form: its authority counts as the host.
        {withHost("http://127.0.0.1:" + port + "/api/world?x=1", "Host: ignored.example\r\n"), 200},
        {withHost("HTTP://maps.example.org/api/world", "Host: maps.example.org\r\n"), 200},
        {withHost("http://attacker.example/api/world", "Host: 127.0.0.1\r\n"), 421},
        {withHost("http://127.0.0.1/api/world", ""), 400},
        // HTTP/1.0 predates the header: without it the request names no host.
        {"GET /api/world HTTP/1.0\r\n\r\n", 200},
        {"GET /api/world HTTP/1.0\r\nHost: attacker.example\r\n\r\n", 421},
        // Work is started only from the server's own pages, or without an Origin at all.
        {withHost(find, "Host: 127.0.0.1\r\nOrigin: http://127.0.0.1:" + port + "\r\n"), 200},
        {withHost(find, "Host: 127.0.0.1\r\nOrigin: https://maps.example.org\r\n"), 200},
        {withHost(find, "Host: 127.0.0.1\r\nOrigin: http://attacker.example\r\n"), 403},
        {withHost(find, "Host: 127.0.0.1\r\nOrigin: null\r\n"), 403},
        {withHost("/api/seeds?seeds=0:1&where=Plains%20within%205",
                  "Host: 127.0.0.1\r\nOrigin: http://a.example\r\n"),
         403},
        {withHost("/api/render?size=8x8", "Host: 127.0.0.1\r\nOrigin: http://a.example\r\n"), 403},
        // Reading routes answer whatever page asks, as before.
        {withHost("/api/world", "Host: 127.0.0.1\r\nOrigin: http://a.example\r\n"), 200},
    };
    for (const Case& testCase : cases)
    {
        // Each case gets a new connection, so a refusal that closes one does not touch the next.
        const RawReply reply = request(server.port(), testCase.m_Request);
        EXPECT_EQ(reply.m_Status, testCase.m_Status) << testCase.m_Request << reply.m_Body;
        if (testCase.m_Status != 200)
        {
            EXPECT_TRUE(isJsonError(reply)) << reply.m_Head << reply.m_Body;
        }
    }
}

TEST(ServeFaultTest, TheListenBacklogHoldsManyConnections)
{
    raiseDescriptorLimit(1024);
    ServeProcess server;
    ASSERT_GT(server.port(), 0);
    // While the server accepts nothing, the kernel completes as many connections as the backlog holds.
    ::kill(server.pid(), SIGSTOP);
    std::vector<RawSocket> sockets;
    // More clients than the 128 asked for below, so a short backlog shows in the count.
    for (int client = 0; client < 300; ++client)
    {
        sockets.push_back(RawSocket::connect(server.port(), nullptr, false));
    }
    // Handshakes are completed by the kernel while the server is stopped; this gives them time to
    // finish.
    std::this_thread::sleep_for(500ms);
    int established = 0;
    for (const RawSocket& socket : sockets)
    {
        established += socket.isConnected() ? 1 : 0;
    }
    ::kill(server.pid(), SIGCONT);
    std::cout << "connections established while the server was stopped: " << established << " of 300\n";
    EXPECT_GE(established, 128);
    sockets.clear();
    // After SIGCONT the server has to get through the connections that queued up and still answer
    // a new one.
    EXPECT_EQ(request(server.port(), get("/api/world")).m_Status, 200);
}

TEST(ServeFaultTest, ANonLoopbackAddressIsWarnedAbout)
{
    struct Case
    {
        const char* m_Address;
        int m_Warnings;
    };
    for (const Case& testCase : {Case{"0.0.0.0", 1}, Case{"127.0.0.1", 0}})
    {
        ServeProcess server({"--bind", testCase.m_Address});
        ASSERT_GT(server.port(), 0) << testCase.m_Address;
        EXPECT_EQ(request(server.port(), get("/api/world")).m_Status, 200);
        EXPECT_GE(server.stop(SIGTERM, 20s), 0);
        // Read after the server has ended, so the text is complete.
        const QString errors = QString::fromUtf8(server.process().readAllStandardError());
        std::cout << "--bind " << testCase.m_Address << ": standard error \"" << errors.toStdString()
                  << "\"\n";
        // Lines and warnings are both counted: equal numbers mean that nothing else was written to
        // standard error.
        EXPECT_EQ(errors.count('\n'), testCase.m_Warnings) << testCase.m_Address;
        EXPECT_EQ(errors.count("warning: "), testCase.m_Warnings) << testCase.m_Address;
        if (testCase.m_Warnings > 0)
        {
            EXPECT_TRUE(errors.contains(testCase.m_Address));
            EXPECT_TRUE(errors.contains("without authentication"));
        }
    }
}

TEST(ServeFaultTest, ServersOfOneFileShareGenerationsAndTiles)
{
    ServeProcess first({}, examplePath("multistepmap"));
    ServeProcess second({}, examplePath("multistepmap"));
    ASSERT_GT(first.port(), 0);
    ASSERT_GT(second.port(), 0);
    const std::int64_t generation = generationOf(request(first.port(), get("/api/world")));
    // Both processes were started on their own from the same file, so the number cannot depend on
    // the process that reports it.
    EXPECT_EQ(generationOf(request(second.port(), get("/api/world"))), generation);
    const std::string tile = "/tiles/" + std::to_string(generation) + "/-1/2/-3.png";
    const RawReply firstTile = request(first.port(), get(tile));
    const RawReply secondTile = request(second.port(), get(tile));
    EXPECT_EQ(firstTile.m_Status, 200);
    EXPECT_EQ(secondTile.m_Status, 200);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both pictures on a
    // failure.
    EXPECT_TRUE(firstTile.m_Body == secondTile.m_Body);
    // A restart keeps the addresses.
    first.stop(SIGTERM, 20s);
    // The second server is still running here; the new process gets a new port, and just the path
    // of the tile has to stay the same.
    ServeProcess restarted({}, examplePath("multistepmap"));
    ASSERT_GT(restarted.port(), 0);
    EXPECT_EQ(generationOf(request(restarted.port(), get("/api/world"))), generation);
    EXPECT_TRUE(request(restarted.port(), get(tile)).m_Body == firstTile.m_Body);
    // Another world has another generation.
    ServeProcess other;
    ASSERT_GT(other.port(), 0);
    EXPECT_NE(generationOf(request(other.port(), get("/api/world"))), generation);
    std::cout << "generation of two servers and a restart: " << generation << '\n';
}

} // namespace
