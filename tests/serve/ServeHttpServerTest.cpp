// The transport on its own, with small limits so that each one is reached quickly: the deadline
// of a request head, the caps on connections and the limits of a head.

#include "RawHttp.h"

#include "serve/HttpServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{

using namespace std::chrono_literals;

class ServeHttpServerTest : public testing::Test
{
protected:
    /** Starts a server whose handler answers "ok" at once, except for /hold, whose answer waits for
     * release(). */
    void start(const HttpServer::Limits& a_Limits)
    {
        m_Server = std::make_unique<HttpServer>(
            a_Limits,
            [this](const HttpRequest& a_Request, ReplySink a_Reply)
            {
                if (a_Request.m_Path == "/hold")
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Held.push_back(std::move(a_Reply));
                    return;
                }
                HttpReply reply;
                reply.setContent("ok " + a_Request.m_Path, "text/plain");
                a_Reply(std::move(reply));
            },
            [](int a_Status, const std::string& a_Reason)
            {
                HttpReply reply;
                reply.m_Status = a_Status;
                reply.setContent("{\"error\":\"" + a_Reason + "\"}", "application/json");
                return reply;
            });
        std::string error;
        ASSERT_TRUE(m_Server->start("127.0.0.1", 0, error)) << error;
    }

    void TearDown() override
    {
        if (m_Server)
        {
            m_Server->stop();
        }
    }

    /** How many /hold requests wait. */
    std::size_t held()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Held.size();
    }

    void release()
    {
        std::vector<ReplySink> held;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            held.swap(m_Held);
        }
        for (ReplySink& sink : held)
        {
            HttpReply reply;
            reply.setContent("released", "text/plain");
            sink(std::move(reply));
        }
    }

    /** The first reply on the socket after sending a_Request. */
    static RawReply exchange(RawSocket& a_Socket, const std::string& a_Request)
    {
        RawReply reply;
        if (!a_Socket.sendAll(a_Request))
        {
            return reply;
        }
        std::string bytes;
        bool closed = false;
        while (!takeReply(bytes, reply) && !closed)
        {
            bytes += a_Socket.receive(20s, &closed, bytes.size() + 1);
        }
        return reply;
    }

    /** Whether the server closes the socket within the time (what it sends meanwhile is dropped). */
    static bool closesWithin(RawSocket& a_Socket, std::chrono::milliseconds a_Time)
    {
        bool closed = false;
        a_Socket.receive(a_Time, &closed);
        return closed;
    }

    std::mutex m_Mutex;
    std::vector<ReplySink> m_Held;
    std::unique_ptr<HttpServer> m_Server;
};

const std::string Get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";

TEST_F(ServeHttpServerTest, AHeadMustArriveWithinTheDeadlineHoweverItTrickles)
{
    HttpServer::Limits limits;
    limits.m_HeadDeadline = 400ms;
    start(limits);
    RawSocket slow = RawSocket::connect(m_Server->port());
    const auto begin = std::chrono::steady_clock::now();
    bool closed = false;
    // One byte every 100 ms keeps any idle time-out from firing; only a deadline for the whole head ends it.
    for (std::size_t index = 0; (index < Get.size() - 2) && !closed; ++index)
    {
        slow.sendAll(Get.substr(index, 1));
        slow.receive(100ms, &closed);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2000ms);
    // A head sent at once is answered, and the connection stays open for the next one.
    RawSocket quick = RawSocket::connect(m_Server->port());
    EXPECT_EQ(exchange(quick, Get).m_Body, "ok /a");
    EXPECT_EQ(exchange(quick, Get).m_Body, "ok /a");
}

TEST_F(ServeHttpServerTest, AtTheCapTheOldestIdleConnectionGivesWay)
{
    HttpServer::Limits limits;
    limits.m_MaxConnections = 3;
    start(limits);
    RawSocket oldest = RawSocket::connect(m_Server->port());
    RawSocket busy = RawSocket::connect(m_Server->port());
    ASSERT_TRUE(busy.sendAll("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n"));
    while (held() == 0)
    {
        std::this_thread::yield();
    }
    RawSocket newer = RawSocket::connect(m_Server->port());
    ASSERT_TRUE(newer.sendAll("G"));
    RawSocket newest = RawSocket::connect(m_Server->port());
    EXPECT_TRUE(closesWithin(oldest, 5s));
    EXPECT_EQ(exchange(newest, Get).m_Body, "ok /a");
    // The connection that is being answered was never dropped.
    release();
    std::string bytes = busy.receive(5s, nullptr, 1);
    RawReply reply;
    for (int more = 0; (more < 10) && !takeReply(bytes, reply); ++more)
    {
        bytes += busy.receive(5s, nullptr, bytes.size() + 1);
    }
    EXPECT_EQ(reply.m_Body, "released");
}

TEST_F(ServeHttpServerTest, OneAddressGetsNoMoreThanItsShare)
{
    HttpServer::Limits limits;
    limits.m_MaxConnectionsPerAddress = 2;
    start(limits);
    RawSocket first = RawSocket::connect(m_Server->port(), "127.0.0.2");
    RawSocket second = RawSocket::connect(m_Server->port(), "127.0.0.2");
    ASSERT_TRUE(first.valid() && second.valid());
    EXPECT_EQ(exchange(first, Get).m_Status, 200);
    RawSocket third = RawSocket::connect(m_Server->port(), "127.0.0.2");
    const RawReply refused = exchange(third, Get);
    EXPECT_EQ(refused.m_Status, 503);
    EXPECT_EQ(refused.header("Connection"), "close");
    EXPECT_TRUE(closesWithin(third, 5s));
    // Another address is served.
    RawSocket other = RawSocket::connect(m_Server->port());
    EXPECT_EQ(exchange(other, Get).m_Status, 200);
}

TEST_F(ServeHttpServerTest, HeadsBeyondTheLimitsAreRefusedWhileTheyAreRead)
{
    start(HttpServer::Limits());
    std::string manyLines = "GET /a HTTP/1.1\r\nHost: x\r\n";
    for (int line = 0; line < 100; ++line)
    {
        manyLines += "X: a\r\n";
    }
    struct Case
    {
        std::string m_Request;
        int m_Status;
    };
    const Case cases[] = {
        {manyLines + "\r\n", 413},
        {"GET /a HTTP/1.1\r\nHost: x\r\nX: " + std::string(33 * 1024, 'a') + "\r\n\r\n", 413},
        {"GET /" + std::string(40 * 1024, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"GET /a HTTP/1.1\r\nHost: x\r\nX: " + std::string(30 * 1024, 'a') + "\r\n\r\n", 200},
        {"NOT HTTP AT ALL\r\n\r\n", 400},
        {"GET /a HTTP/1.1\r\nBad Header\r\n\r\n", 400},
        // HTTP/1.1 asks for exactly one Host header; HTTP/1.0 predates it.
        {"GET /a HTTP/1.0\r\n\r\n", 200},
        {"GET /a HTTP/1.1\r\n\r\n", 400},
        {"GET /a HTTP/1.1\r\nHost: x\r\nhost: x\r\n\r\n", 400},
    };
    for (const Case& testCase : cases)
    {
        RawSocket socket = RawSocket::connect(m_Server->port());
        const RawReply reply = exchange(socket, testCase.m_Request);
        EXPECT_EQ(reply.m_Status, testCase.m_Status) << testCase.m_Request.substr(0, 60);
        if (testCase.m_Status != 200)
        {
            EXPECT_EQ(reply.header("Content-Type"), "application/json");
            EXPECT_TRUE(closesWithin(socket, 5s));
        }
    }
    // A head that grows without end is cut off after the limit; the sender learns it from the
    // closed connection.
    RawSocket flood = RawSocket::connect(m_Server->port());
    flood.sendAll("GET /a HTTP/1.1\r\nHost: x\r\n");
    std::size_t sent = 0;
    const std::string lines(64 * 1024, 'a');
    while ((sent < (std::size_t{64} << 20)) && flood.sendAll(lines, 10s))
    {
        sent += lines.size();
    }
    EXPECT_LT(sent, std::size_t{64} << 20);
}

TEST_F(ServeHttpServerTest, StopsAtOnceWhateverTheClientsDo)
{
    start(HttpServer::Limits());
    RawSocket idle = RawSocket::connect(m_Server->port());
    RawSocket waiting = RawSocket::connect(m_Server->port());
    ASSERT_TRUE(waiting.sendAll("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n"));
    RawSocket partial = RawSocket::connect(m_Server->port());
    ASSERT_TRUE(partial.sendAll("GET /a HTTP/1.1\r\nHo"));
    while (held() == 0)
    {
        std::this_thread::yield();
    }
    const auto begin = std::chrono::steady_clock::now();
    m_Server->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2000ms);
    EXPECT_TRUE(closesWithin(idle, 5s));
    EXPECT_TRUE(closesWithin(partial, 5s));
    // An answer that comes after the stop goes nowhere.
    release();
}

} // namespace
