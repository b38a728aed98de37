#include "serve/HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace
{

/** A connection's read buffer holds at most this: a whole head, and pipelined requests behind it. */
constexpr std::size_t ReadBufferBytes = 64 * 1024;

/** After an error reply, what the client still sends is read and dropped for this long, at most
 * LingerBytes, so that closing does not reset the connection before the client has read the reply. */
constexpr std::chrono::milliseconds LingerTime{1000};
constexpr std::size_t LingerBytes = 4 * 1024 * 1024;

/** How long the acceptor pauses when the process is out of file descriptors. */
constexpr std::chrono::milliseconds AcceptPause{50};

/**
 * Reads a request head into an HttpRequest, failing with http::error::header_limit as soon as
 * it has more header lines than allowed (the byte limit is the parser's own).
 */
class HeadParser : public http::basic_parser<true>
{
public:
    explicit HeadParser(std::size_t a_MaxLines) : m_MaxLines(a_MaxLines) {}

    HttpRequest m_Request;
    bool m_SawRequestLine = false;
    bool m_IsAbsoluteForm = false;
    bool m_IsHttp10 = false;
    std::string m_AbsoluteAuthority;
    bool m_TooManyLines = false;

private:
    void on_request_impl(http::verb, beast::string_view a_Method, beast::string_view a_Target, int a_Version,
                         error_code&) override
    {
        m_SawRequestLine = true;
        m_IsHttp10 = (a_Version < 11);
        m_Request.m_Method = std::string(a_Method);
        std::string_view target(a_Target.data(), a_Target.size());
        // The absolute form, as sent to a proxy: its authority stands for the Host header.
        for (const std::string_view scheme : {"http://", "https://"})
        {
            const std::string_view start = target.substr(0, scheme.size());
            if (beast::iequals(beast::string_view(start.data(), start.size()),
                               beast::string_view(scheme.data(), scheme.size())))
            {
                target.remove_prefix(scheme.size());
                const std::size_t pathStart = std::min(target.find('/'), target.find('?'));
                m_AbsoluteAuthority = std::string(target.substr(0, pathStart));
                target =
                    (pathStart == std::string_view::npos) ? std::string_view("/") : target.substr(pathStart);
                m_IsAbsoluteForm = true;
                break;
            }
        }
        if (m_IsAbsoluteForm && !target.empty() && (target.front() == '?'))
        {
            m_Request.m_Path = "/";
            m_Request.m_Query = parseQuery(target.substr(1));
            return;
        }
        const std::size_t question = target.find('?');
        m_Request.m_Path = percentDecode(target.substr(0, question), false);
        if (question != std::string_view::npos)
        {
            m_Request.m_Query = parseQuery(target.substr(question + 1));
        }
    }

    void on_response_impl(int, beast::string_view, int, error_code& a_Error) override
    {
        a_Error = http::error::bad_version;
    }

    void on_field_impl(http::field, beast::string_view a_Name, beast::string_view a_Value,
                       error_code& a_Error) override
    {
        if (m_Request.m_Headers.size() >= m_MaxLines)
        {
            m_TooManyLines = true;
            a_Error = http::error::header_limit;
            return;
        }
        m_Request.m_Headers.emplace_back(std::string(a_Name), std::string(a_Value));
    }

    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(beast::string_view a_Body, error_code&) override { return a_Body.size(); }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view a_Body, error_code&) override
    {
        return a_Body.size();
    }
    void on_finish_impl(error_code&) override {}

    std::size_t m_MaxLines;
};

std::string statusLine(int a_Status)
{
    const beast::string_view reason = http::obsolete_reason(static_cast<http::status>(a_Status));
    return "HTTP/1.1 " + std::to_string(a_Status) + ' ' + std::string(reason.data(), reason.size()) + "\r\n";
}

/** Lets the process hold a descriptor for every connection it accepts. */
void raiseDescriptorLimit(std::size_t a_Wanted)
{
    rlimit limit{};
    if ((getrlimit(RLIMIT_NOFILE, &limit) == 0) && (limit.rlim_cur < a_Wanted))
    {
        limit.rlim_cur = std::min<rlim_t>(a_Wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

class HttpServer::Impl
{
public:
    class Connection;

    /** Every open connection, in order of arrival, with whether it waits for a request head. */
    struct Entry
    {
        std::weak_ptr<Connection> m_Connection;
        std::string m_Address;
        bool m_Idle = true;
        std::chrono::steady_clock::time_point m_IdleSince;
    };

    Impl(Limits a_Limits, Handler a_Handler, ErrorReplies a_ErrorReplies)
        : m_Limits(a_Limits), m_Handler(std::move(a_Handler)), m_ErrorReplies(std::move(a_ErrorReplies)),
          m_Context(std::make_unique<net::io_context>()),
          m_Acceptor(std::in_place, net::make_strand(*m_Context)),
          m_AcceptPause(std::in_place, m_Acceptor->get_executor())
    {
    }

    bool start(const std::string& a_Address, int a_Port, std::string& a_Error);
    void stop();
    void accept();
    void onAccept(const error_code& a_Error, tcp::socket a_Socket);

    /** Registers a new connection, making room by closing the oldest idle one at the cap; false
     * when the connection is to be turned away. */
    bool admit(const std::string& a_Address, const std::shared_ptr<Connection>& a_Connection,
               std::list<Entry>::iterator& a_Entry, std::shared_ptr<Connection>& a_Evicted);
    void setIdle(std::list<Entry>::iterator a_Entry, bool a_Idle);
    void forget(std::list<Entry>::iterator a_Entry);

    /** The connections that are still open. Whoever holds the list must not hold the registry's
     * lock when it lets go of it: a connection's destructor takes that lock. */
    std::vector<std::shared_ptr<Connection>> openConnections();

    /** Lets replies through to the connections while the server runs; replies that come later are
     * dropped. Shared with every reply sink, which may outlive the server. */
    struct Gate
    {
        std::mutex m_Mutex;
        bool m_Open = true;
    };

    Limits m_Limits;
    Handler m_Handler;
    std::shared_ptr<Gate> m_Gate = std::make_shared<Gate>();
    ErrorReplies m_ErrorReplies;
    std::atomic<bool> m_Stopping{false};
    int m_Port = 0;
    bool m_Loopback = true;

    std::mutex m_RegistryMutex; ///< guards m_Entries and m_PerAddress
    std::list<Entry> m_Entries;
    std::map<std::string, std::size_t> m_PerAddress;

    // Declared after the registry: handlers that the context still holds when it is destroyed
    // own connections, whose destructors leave the registry. stop() destroys the context, and so
    // every connection, once its threads have ended.
    std::unique_ptr<net::io_context> m_Context;
    std::optional<tcp::acceptor> m_Acceptor;
    std::optional<net::steady_timer> m_AcceptPause;
    std::vector<std::thread> m_Threads;
};

class HttpServer::Impl::Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(Impl& a_Server, tcp::socket a_Socket)
        : m_Server(a_Server), m_Stream(std::move(a_Socket)), m_Buffer(ReadBufferBytes),
          m_PollTimer(m_Stream.get_executor())
    {
    }

    ~Connection()
    {
        if (m_Registered)
        {
            m_Server.forget(m_Entry);
        }
    }

    void run(std::list<Entry>::iterator a_Entry)
    {
        m_Entry = a_Entry;
        m_Registered = true;
        readHead();
    }

    /** Answers with the error and closes, for a connection that is not admitted. */
    void turnAway(int a_Status, const std::string& a_Reason)
    {
        writeReply(m_Server.m_ErrorReplies(a_Status, a_Reason), true);
    }

    net::any_io_executor executor() { return m_Stream.get_executor(); }

    /** Lets go of the connection's hold on itself, once the threads have ended. */
    void release() { m_AwaitingReply.reset(); }

    /** Closes the socket at once; pending operations end with an error. Any thread. */
    void abortSoon()
    {
        net::dispatch(m_Stream.get_executor(),
                      [self = shared_from_this()]
                      {
                          error_code ignored;
                          self->m_PollTimer.cancel();
                          self->m_Stream.socket().close(ignored);
                      });
    }

private:
    void readHead()
    {
        if (m_Server.m_Stopping)
        {
            return;
        }
        if (m_Registered)
        {
            m_Server.setIdle(m_Entry, true);
        }
        m_Parser.emplace(m_Server.m_Limits.m_MaxHeaderLines);
        m_Parser->header_limit(static_cast<std::uint32_t>(m_Server.m_Limits.m_MaxHeadBytes));
        m_Stream.expires_after(m_Server.m_Limits.m_HeadDeadline);
        http::async_read_header(m_Stream, m_Buffer, *m_Parser,
                                [self = shared_from_this()](const error_code& a_Error, std::size_t)
                                { self->onHead(a_Error); });
    }

    void onHead(const error_code& a_Error)
    {
        if (m_Registered)
        {
            m_Server.setIdle(m_Entry, false);
        }
        m_Stream.expires_never();
        if (a_Error)
        {
            answerUnreadHead(a_Error);
            return;
        }
        const std::uint64_t length = m_Parser->content_length().value_or(0);
        if (m_Parser->chunked() || (length > m_Server.m_Limits.m_MaxBodyBytes))
        {
            writeError(413, "the request is too large: no request of this server has a body");
            return;
        }
        // No route reads a body, so none is waited for; the connection ends after the reply, as
        // the body's bytes would otherwise be read as the next request.
        m_KeepAlive = m_Parser->keep_alive() && (length == 0);
        HttpRequest& request = m_Parser->m_Request;
        if (!takeHost(request))
        {
            return;
        }
        m_HeadRequest = (request.m_Method == "HEAD");
        // Nothing else holds the connection while its reply is being worked out.
        m_AwaitingReply = shared_from_this();
        m_Server.m_Handler(request,
                           [gate = m_Server.m_Gate, weak = weak_from_this()](HttpReply a_Reply)
                           {
                               std::lock_guard<std::mutex> lock(gate->m_Mutex);
                               const std::shared_ptr<Connection> self = weak.lock();
                               if (gate->m_Open && self)
                               {
                                   net::dispatch(self->m_Stream.get_executor(),
                                                 [self, reply = std::move(a_Reply)]() mutable
                                                 { self->writeReply(std::move(reply), false); });
                               }
                           });
    }

    /** Answers a head that could not be read with the error it calls for, or closes when the
     * client left, went quiet past the deadline or the server stops. */
    void answerUnreadHead(const error_code& a_Error)
    {
        if (a_Error == http::error::header_limit)
        {
            if (m_Parser->m_TooManyLines)
            {
                writeError(413, "the request has too many header lines");
            }
            else if (!m_Parser->m_SawRequestLine)
            {
                writeError(414, "the request line is too long");
            }
            else
            {
                writeError(413, "the request headers are too large");
            }
        }
        else if (a_Error == http::error::buffer_overflow)
        {
            writeError(413, "the request headers are too large");
        }
        else if (a_Error == http::error::body_limit)
        {
            writeError(413, "the request is too large: no request of this server has a body");
        }
        else if ((a_Error.category() == make_error_code(http::error::bad_method).category()) &&
                 (a_Error != http::error::end_of_stream) && (a_Error != http::error::partial_message))
        {
            writeError(400, "malformed request");
        }
        else
        {
            // The client left, went quiet past the deadline or the server stops.
            closeNow();
        }
    }

    /** Sets the request's host from its one Host header or its absolute target; false, having
     * answered with an error, when the headers name no host or more than one. */
    bool takeHost(HttpRequest& a_Request)
    {
        // HTTP/1.1 asks for exactly one Host header, even beside an absolute target; HTTP/1.0 for
        // at most one.
        const auto hostCount =
            std::count_if(a_Request.m_Headers.begin(), a_Request.m_Headers.end(),
                          [](const auto& a_Header) { return beast::iequals(a_Header.first, "Host"); });
        if ((hostCount > 1) || ((hostCount == 0) && !m_Parser->m_IsHttp10))
        {
            writeError(400, (hostCount == 0) ? "the request has no Host header"
                                             : "the request has more than one Host header");
            return false;
        }
        if (m_Parser->m_IsAbsoluteForm)
        {
            a_Request.m_Host = m_Parser->m_AbsoluteAuthority;
        }
        else if (hostCount == 1)
        {
            a_Request.m_Host = std::string(*a_Request.header("Host"));
        }
        return true;
    }

    void writeError(int a_Status, const std::string& a_Reason)
    {
        m_HeadRequest = false;
        writeReply(m_Server.m_ErrorReplies(a_Status, a_Reason), true);
    }

    void writeReply(HttpReply a_Reply, bool a_Close)
    {
        m_AwaitingReply.reset();
        m_Reply = std::move(a_Reply);
        m_Closing = a_Close || m_Reply.m_Close || !m_KeepAlive || m_Server.m_Stopping;
        std::string head = statusLine(m_Reply.m_Status);
        for (const auto& [name, value] : m_Reply.m_Headers)
        {
            head += name + ": " + value + "\r\n";
        }
        std::vector<net::const_buffer> buffers;
        if (m_Reply.m_Stream)
        {
            head += "Transfer-Encoding: chunked\r\n";
        }
        else
        {
            std::size_t offset = 0;
            std::size_t length = m_Reply.m_Body ? m_Reply.m_Body->size() : 0;
            if (m_Reply.m_Part)
            {
                std::tie(offset, length) = *m_Reply.m_Part;
            }
            head += "Content-Length: " + std::to_string(length) + "\r\n";
            if (!m_HeadRequest && (length > 0))
            {
                buffers.emplace_back(m_Reply.m_Body->data() + offset, length);
            }
        }
        if (m_Closing)
        {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        m_Head = std::move(head);
        buffers.insert(buffers.begin(), net::buffer(m_Head));
        m_Stream.expires_after(m_Server.m_Limits.m_WriteDeadline);
        net::async_write(m_Stream, buffers,
                         [self = shared_from_this()](const error_code& a_Error, std::size_t)
                         { self->onWritten(a_Error); });
    }

    void onWritten(const error_code& a_Error)
    {
        m_Stream.expires_never();
        if (a_Error)
        {
            closeNow();
            return;
        }
        if (m_Reply.m_Stream && !m_HeadRequest)
        {
            pump();
            return;
        }
        m_Reply = HttpReply();
        if (m_Closing)
        {
            closeGently();
            return;
        }
        readHead();
    }

    /** Writes what the stream has ready, or waits for it. */
    void pump()
    {
        m_Waiting = false;
        std::string text;
        const bool more = m_Reply.m_Stream->pull(text) && !m_Server.m_Stopping;
        if (text.empty() && more)
        {
            m_Waiting = true;
            std::weak_ptr<Connection> weak = weak_from_this();
            m_Reply.m_Stream->notify(
                [weak]
                {
                    if (const std::shared_ptr<Connection> self = weak.lock())
                    {
                        net::post(self->m_Stream.get_executor(), [self] { self->wake(); });
                    }
                });
            m_PollTimer.expires_after(m_Server.m_Limits.m_StreamPoll);
            // The wait holds the connection, as a read or a write would.
            m_PollTimer.async_wait(
                [self = shared_from_this()](const error_code& a_Error)
                {
                    if (!a_Error)
                    {
                        self->wake();
                    }
                });
            return;
        }
        m_Chunk.clear();
        if (!text.empty())
        {
            char size[32];
            std::snprintf(size, sizeof(size), "%zx\r\n", text.size());
            m_Chunk = size + text + "\r\n";
        }
        if (!more)
        {
            m_Chunk += "0\r\n\r\n";
        }
        m_Stream.expires_after(m_Server.m_Limits.m_WriteDeadline);
        net::async_write(m_Stream, net::buffer(m_Chunk),
                         [self = shared_from_this(), more](const error_code& a_Error, std::size_t)
                         {
                             self->m_Stream.expires_never();
                             if (a_Error)
                             {
                                 self->closeNow();
                             }
                             else if (more)
                             {
                                 self->pump();
                             }
                             else
                             {
                                 self->m_Reply = HttpReply();
                                 self->closeGently();
                             }
                         });
    }

    void wake()
    {
        if (m_Waiting)
        {
            m_PollTimer.cancel();
            pump();
        }
    }

    /** Ends sending, then reads and drops what the client still sends for a while before closing. */
    void closeGently()
    {
        error_code ignored;
        m_Stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_Stream.expires_after(LingerTime);
        drain();
    }

    void drain()
    {
        m_Buffer.consume(m_Buffer.size());
        m_Stream.async_read_some(m_Buffer.prepare(std::min<std::size_t>(ReadBufferBytes, 16 * 1024)),
                                 [self = shared_from_this()](const error_code& a_Error, std::size_t a_Bytes)
                                 {
                                     self->m_Drained += a_Bytes;
                                     if (a_Error || (self->m_Drained > LingerBytes))
                                     {
                                         self->closeNow();
                                         return;
                                     }
                                     self->m_Buffer.commit(a_Bytes);
                                     self->drain();
                                 });
    }

    void closeNow()
    {
        error_code ignored;
        m_PollTimer.cancel();
        m_Stream.socket().close(ignored);
    }

    Impl& m_Server;
    beast::tcp_stream m_Stream;
    beast::flat_buffer m_Buffer;
    net::steady_timer m_PollTimer;
    std::optional<HeadParser> m_Parser;
    std::list<Entry>::iterator m_Entry;
    std::shared_ptr<Connection> m_AwaitingReply; ///< itself, while the handler works on the reply
    bool m_Registered = false;
    bool m_KeepAlive = false;
    bool m_HeadRequest = false;
    bool m_Closing = false;
    bool m_Waiting = false;
    std::size_t m_Drained = 0;
    HttpReply m_Reply;
    std::string m_Head;
    std::string m_Chunk;
};

bool HttpServer::Impl::start(const std::string& a_Address, int a_Port, std::string& a_Error)
{
    const std::string where = a_Address + ':' + std::to_string(a_Port);
    error_code error;
    tcp::resolver resolver(*m_Context);
    const tcp::resolver::results_type endpoints = resolver.resolve(
        a_Address, std::to_string(a_Port), tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || endpoints.empty())
    {
        a_Error = "cannot listen on " + where + ": " + (error ? error.message() : "no such address");
        return false;
    }
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    // SO_REUSEADDR only lets a restarted server bind while old connections linger; unlike
    // SO_REUSEPORT it never lets a second server share a port that one listens on.
    m_Acceptor->open(endpoint.protocol(), error);
    if (!error)
    {
        m_Acceptor->set_option(net::socket_base::reuse_address(true), error);
    }
    if (!error)
    {
        m_Acceptor->bind(endpoint, error);
    }
    if (!error)
    {
        m_Acceptor->listen(net::socket_base::max_listen_connections, error);
    }
    if (error)
    {
        a_Error = "cannot listen on " + where + ": " + error.message();
        return false;
    }
    m_Port = m_Acceptor->local_endpoint().port();
    m_Loopback = endpoint.address().is_loopback();
    // Every connection holds a descriptor; the listening socket, files and pipes a few more.
    raiseDescriptorLimit(m_Limits.m_MaxConnections + 256);
    accept();
    for (std::size_t thread = 0; thread < std::max<std::size_t>(m_Limits.m_Threads, 1); ++thread)
    {
        m_Threads.emplace_back([this] { m_Context->run(); });
    }
    return true;
}

void HttpServer::Impl::accept()
{
    m_Acceptor->async_accept(net::make_strand(*m_Context),
                             [this](const error_code& a_Error, tcp::socket a_Socket)
                             { onAccept(a_Error, std::move(a_Socket)); });
}

void HttpServer::Impl::onAccept(const error_code& a_Error, tcp::socket a_Socket)
{
    if (m_Stopping || (a_Error == net::error::operation_aborted))
    {
        return;
    }
    if (a_Error)
    {
        // Out of descriptors, say: try again shortly instead of spinning.
        m_AcceptPause->expires_after(AcceptPause);
        m_AcceptPause->async_wait(
            [this](const error_code& a_PauseError)
            {
                if (!a_PauseError)
                {
                    accept();
                }
            });
        return;
    }
    error_code ignored;
    a_Socket.set_option(tcp::no_delay(true), ignored);
    const tcp::endpoint remote = a_Socket.remote_endpoint(ignored);
    const std::string address = remote.address().to_string();
    auto connection = std::make_shared<Connection>(*this, std::move(a_Socket));
    std::list<Entry>::iterator entry;
    std::shared_ptr<Connection> evicted;
    if (admit(address, connection, entry, evicted))
    {
        if (evicted)
        {
            evicted->abortSoon();
        }
        net::dispatch(connection->executor(), [connection, entry] { connection->run(entry); });
    }
    else
    {
        net::dispatch(connection->executor(),
                      [connection] { connection->turnAway(503, "too many connections; try again"); });
    }
    accept();
}

bool HttpServer::Impl::admit(const std::string& a_Address, const std::shared_ptr<Connection>& a_Connection,
                             std::list<Entry>::iterator& a_Entry, std::shared_ptr<Connection>& a_Evicted)
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    std::size_t& fromAddress = m_PerAddress[a_Address];
    if (fromAddress >= m_Limits.m_MaxConnectionsPerAddress)
    {
        return false;
    }
    if (m_Entries.size() >= m_Limits.m_MaxConnections)
    {
        // The connection that has waited longest for a request head gives way; one that is being
        // answered never does.
        auto oldest = m_Entries.end();
        for (auto entry = m_Entries.begin(); entry != m_Entries.end(); ++entry)
        {
            if (entry->m_Idle && ((oldest == m_Entries.end()) || (entry->m_IdleSince < oldest->m_IdleSince)))
            {
                oldest = entry;
            }
        }
        if (oldest == m_Entries.end())
        {
            return false;
        }
        // It is no longer counted as idle, so that the next arrival picks another one.
        oldest->m_Idle = false;
        a_Evicted = oldest->m_Connection.lock();
        if (!a_Evicted)
        {
            return false;
        }
    }
    ++fromAddress;
    a_Entry = m_Entries.insert(m_Entries.end(),
                               Entry{a_Connection, a_Address, true, std::chrono::steady_clock::now()});
    return true;
}

void HttpServer::Impl::setIdle(std::list<Entry>::iterator a_Entry, bool a_Idle)
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    a_Entry->m_Idle = a_Idle;
    a_Entry->m_IdleSince = std::chrono::steady_clock::now();
}

void HttpServer::Impl::forget(std::list<Entry>::iterator a_Entry)
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    const auto address = m_PerAddress.find(a_Entry->m_Address);
    if ((address != m_PerAddress.end()) && (--address->second == 0))
    {
        m_PerAddress.erase(address);
    }
    m_Entries.erase(a_Entry);
}

std::vector<std::shared_ptr<HttpServer::Impl::Connection>> HttpServer::Impl::openConnections()
{
    std::vector<std::shared_ptr<Connection>> open;
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    for (const Entry& entry : m_Entries)
    {
        if (std::shared_ptr<Connection> connection = entry.m_Connection.lock())
        {
            open.push_back(std::move(connection));
        }
    }
    return open;
}

void HttpServer::Impl::stop()
{
    if (m_Stopping.exchange(true))
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Gate->m_Mutex);
        m_Gate->m_Open = false;
    }
    net::dispatch(m_Acceptor->get_executor(),
                  [this]
                  {
                      error_code ignored;
                      m_Acceptor->close(ignored);
                      m_AcceptPause->cancel();
                  });
    // The connections are aborted outside the registry's lock: the last hold on one may be ours
    // once its abort has run, and its destructor leaves the registry.
    for (const std::shared_ptr<Connection>& connection : openConnections())
    {
        connection->abortSoon();
    }
    // Whatever is still pending (a connection that was just accepted, a reply on its way) is
    // dropped with the context; no client can hold the stop up.
    m_Context->stop();
    for (std::thread& thread : m_Threads)
    {
        if (thread.joinable())
        {
            thread.join();
        }
    }
    // Connections that waited for a reply let go of themselves; the context's destruction then
    // ends them and all the others.
    std::vector<std::shared_ptr<Connection>> open = openConnections();
    for (const std::shared_ptr<Connection>& connection : open)
    {
        connection->release();
    }
    open.clear();
    m_AcceptPause.reset();
    m_Acceptor.reset();
    m_Context.reset();
}

HttpServer::HttpServer(Limits a_Limits, Handler a_Handler, ErrorReplies a_ErrorReplies)
    : m_Impl(std::make_unique<Impl>(a_Limits, std::move(a_Handler), std::move(a_ErrorReplies)))
{
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start(const std::string& a_Address, int a_Port, std::string& a_Error)
{
    return m_Impl->start(a_Address, a_Port, a_Error);
}

int HttpServer::port() const
{
    return m_Impl->m_Port;
}

bool HttpServer::isLoopback() const
{
    return m_Impl->m_Loopback;
}

void HttpServer::stop()
{
    m_Impl->stop();
}
