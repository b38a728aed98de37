#pragma once

#include "serve/HttpMessage.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

/**
 * The HTTP/1.1 transport of the map server: accepts connections, reads request heads within
 * fixed limits, hands each request to the handler and writes its reply, on a few event-driven
 * threads. A connection costs no thread while it waits, so slow or idle clients cannot take the
 * server off the air:
 * - a request head must arrive whole within a deadline and within a size and a line count,
 *   checked while it is read;
 * - the open connections are capped, the oldest idle one giving way to a new one at the cap, and
 *   so are those of one client address;
 * - requests sent ahead on one connection (pipelined) are answered one after the other, in order;
 * - a request with a body is answered from its head alone, at once, and its connection closed
 *   after the reply, since no route takes a body: a body over a few KiB gets a 413.
 */
class HttpServer
{
public:
    struct Limits
    {
        std::size_t m_MaxHeadBytes = 32 * 1024;
        std::size_t m_MaxHeaderLines = 100;
        /** A larger body is refused with a 413 rather than ignored. */
        std::size_t m_MaxBodyBytes = 4096;
        /** From a connection's start, or the end of its last reply, to the end of the next head. */
        std::chrono::milliseconds m_HeadDeadline{10000};
        /** For writing one reply, or one piece of a stream, to a client that does not read. */
        std::chrono::milliseconds m_WriteDeadline{60000};
        std::size_t m_MaxConnections = 1024;
        std::size_t m_MaxConnectionsPerAddress = 128;
        /** How often a waiting stream is asked for more even without a wake-up. */
        std::chrono::milliseconds m_StreamPoll{5000};
        std::size_t m_Threads = 2;
    };

    /** Answers one request through the sink, at once or later from any thread. */
    using Handler = std::function<void(const HttpRequest& a_Request, ReplySink a_Reply)>;

    /** The reply to a request the transport turns away itself (status and a short reason). */
    using ErrorReplies = std::function<HttpReply(int a_Status, const std::string& a_Reason)>;

    HttpServer(Limits a_Limits, Handler a_Handler, ErrorReplies a_ErrorReplies);

    /** Stops. */
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /**
     * Binds the address (port 0: one the system picks) and starts answering. On failure sets
     * a_Error to "cannot listen on ADDRESS:PORT: reason" and returns false.
     */
    bool start(const std::string& a_Address, int a_Port, std::string& a_Error);

    /** The port listened on, once started. */
    int port() const;

    /** Whether the bound address is reachable from this machine only. */
    bool isLoopback() const;

    /** Closes the listening socket and every connection at once; returns when the threads have ended. */
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_Impl;
};
