#pragma once

// Plain loopback sockets for the server tests that send what no HTTP client library would:
// floods, pipelined requests, heads that never end. Each function gives up after its time-out.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

/** A connected (or connecting) TCP socket, closed on destruction. */
class RawSocket
{
public:
    RawSocket() = default;
    explicit RawSocket(int a_Fd) : m_Fd(a_Fd) {}
    RawSocket(RawSocket&& a_Other) noexcept : m_Fd(std::exchange(a_Other.m_Fd, -1)) {}
    RawSocket& operator=(RawSocket&& a_Other) noexcept
    {
        std::swap(m_Fd, a_Other.m_Fd);
        return *this;
    }
    ~RawSocket()
    {
        if (m_Fd >= 0)
        {
            ::close(m_Fd);
        }
    }

    /**
     * A socket to 127.0.0.1:a_Port from a_Source (another loopback address, say), non-blocking
     * once connected; with a_Wait false the connection may still be on its way.
     */
    static RawSocket connect(int a_Port, const char* a_Source = nullptr, bool a_Wait = true)
    {
        RawSocket result(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (result.m_Fd < 0)
        {
            return result;
        }
        if (a_Source != nullptr)
        {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, a_Source, &source.sin_addr);
            if (::bind(result.m_Fd, reinterpret_cast<const sockaddr*>(&source), sizeof(source)) != 0)
            {
                return RawSocket();
            }
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(a_Port));
        inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
        if ((::connect(result.m_Fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) &&
            (errno != EINPROGRESS))
        {
            return RawSocket();
        }
        if (a_Wait && !result.waitFor(POLLOUT, std::chrono::seconds(10)))
        {
            return RawSocket();
        }
        return result;
    }

    bool valid() const { return m_Fd >= 0; }
    int fd() const { return m_Fd; }

    /** Whether the connection is established (not refused, not still on its way). */
    bool isConnected() const
    {
        pollfd entry{m_Fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        return (::poll(&entry, 1, 0) == 1) && ((entry.revents & POLLOUT) != 0) &&
               (getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0) && (error == 0);
    }

    /** Sends all of a_Data; false when the peer closed or the time ran out. */
    bool sendAll(const std::string& a_Data, std::chrono::milliseconds a_Timeout = std::chrono::seconds(10))
    {
        std::size_t sent = 0;
        const auto deadline = std::chrono::steady_clock::now() + a_Timeout;
        while (sent < a_Data.size())
        {
            const ssize_t result = ::send(m_Fd, a_Data.data() + sent, a_Data.size() - sent, MSG_NOSIGNAL);
            if (result > 0)
            {
                sent += static_cast<std::size_t>(result);
                continue;
            }
            if ((result < 0) && (errno != EAGAIN) && (errno != EWOULDBLOCK) && (errno != EINTR))
            {
                return false;
            }
            if ((std::chrono::steady_clock::now() > deadline) || !waitFor(POLLOUT, deadline))
            {
                return false;
            }
        }
        return true;
    }

    /** What arrives until the peer closes, a_Enough bytes have come, or the time runs out; a_Closed
     * tells whether the peer closed. */
    std::string receive(std::chrono::milliseconds a_Timeout, bool* a_Closed = nullptr,
                        std::size_t a_Enough = std::string::npos)
    {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + a_Timeout;
        bool closed = false;
        while ((received.size() < a_Enough) && waitFor(POLLIN, deadline))
        {
            char buffer[65536];
            const ssize_t result = ::recv(m_Fd, buffer, sizeof(buffer), 0);
            if (result > 0)
            {
                received.append(buffer, static_cast<std::size_t>(result));
            }
            else if ((result == 0) || ((errno != EAGAIN) && (errno != EINTR)))
            {
                closed = true;
                break;
            }
        }
        if (a_Closed != nullptr)
        {
            *a_Closed = closed;
        }
        return received;
    }

    /** Waits for the poll events until the deadline. */
    bool waitFor(short a_Events, std::chrono::steady_clock::time_point a_Deadline) const
    {
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                a_Deadline - std::chrono::steady_clock::now());
            if (left.count() < 0)
            {
                return false;
            }
            pollfd entry{m_Fd, a_Events, 0};
            const int result = ::poll(&entry, 1, static_cast<int>(left.count()) + 1);
            if (result > 0)
            {
                return true;
            }
            if ((result < 0) && (errno != EINTR))
            {
                return false;
            }
        }
    }

    bool waitFor(short a_Events, std::chrono::milliseconds a_Timeout) const
    {
        return waitFor(a_Events, std::chrono::steady_clock::now() + a_Timeout);
    }

private:
    int m_Fd = -1;
};

/** One reply parsed from the bytes of a connection. */
struct RawReply
{
    int m_Status = 0;
    std::string m_Head; ///< status line and headers
    std::string m_Body;

    /** The value of the header, empty when absent (names compare without case). */
    std::string header(const std::string& a_Name) const
    {
        std::string lowerHead = m_Head;
        std::string lowerName = "\r\n" + a_Name + ":";
        for (std::string* text : {&lowerHead, &lowerName})
        {
            for (char& byte : *text)
            {
                byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
            }
        }
        const std::size_t start = lowerHead.find(lowerName);
        if (start == std::string::npos)
        {
            return {};
        }
        std::size_t value = start + lowerName.size();
        while ((value < m_Head.size()) && (m_Head[value] == ' '))
        {
            ++value;
        }
        return m_Head.substr(value, m_Head.find("\r\n", value) - value);
    }
};

/** Takes the first whole reply (with a Content-Length body) off the front of a_Bytes; false when
 * they hold no whole reply. */
inline bool takeReply(std::string& a_Bytes, RawReply& a_Reply)
{
    const std::size_t headEnd = a_Bytes.find("\r\n\r\n");
    if ((headEnd == std::string::npos) || (a_Bytes.compare(0, 9, "HTTP/1.1 ") != 0))
    {
        return false;
    }
    RawReply reply;
    reply.m_Head = a_Bytes.substr(0, headEnd + 2);
    reply.m_Status = std::atoi(a_Bytes.c_str() + 9);
    const std::string length = reply.header("Content-Length");
    const std::size_t bodyBytes = length.empty() ? 0 : std::stoul(length);
    if (a_Bytes.size() < headEnd + 4 + bodyBytes)
    {
        return false;
    }
    reply.m_Body = a_Bytes.substr(headEnd + 4, bodyBytes);
    a_Bytes.erase(0, headEnd + 4 + bodyBytes);
    a_Reply = std::move(reply);
    return true;
}

/** Lets this process open at least a_Descriptors files, as far as the hard limit allows. */
inline void raiseDescriptorLimit(rlim_t a_Descriptors)
{
    rlimit limit{};
    if ((getrlimit(RLIMIT_NOFILE, &limit) == 0) && (limit.rlim_cur < a_Descriptors))
    {
        limit.rlim_cur = std::min(a_Descriptors, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}
