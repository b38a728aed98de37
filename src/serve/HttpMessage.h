#pragma once

// The requests and replies of the map server as its routes see them, apart from the library that
// carries them over the network.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** One request: its head only, since no route takes a body. */
struct HttpRequest
{
    std::string m_Method; ///< as sent, e.g. "GET"
    std::string m_Path;   ///< percent-decoded, without the query
    /** The host the request names: the authority of an absolute target (http://HOST/PATH), else
     * the Host header; none for an HTTP/1.0 request without either, which predates the header. */
    std::optional<std::string> m_Host;
    std::vector<std::pair<std::string, std::string>> m_Headers;
    /** The query's name=value pairs, percent-decoded, in order; a name may repeat. */
    std::vector<std::pair<std::string, std::string>> m_Query;

    /** The first header of that name (names compare without case), if any. */
    std::optional<std::string_view> header(std::string_view a_Name) const;

    /** How many times the query names the parameter. */
    std::size_t parameterCount(std::string_view a_Name) const;

    /** The first value of the parameter, empty when absent. */
    std::string parameter(std::string_view a_Name) const;
};

/**
 * The body of a reply that is written as it becomes ready, such as an event stream. The
 * transport calls pull() on one thread at a time, and again after notify() calls its wake-up
 * or after a while without one.
 */
class ReplyStream
{
public:
    virtual ~ReplyStream() = default;

    /** Appends what is ready to a_Text (possibly nothing); false once the stream has ended. */
    virtual bool pull(std::string& a_Text) = 0;

    /** Arranges for a_Wake to be called once, on any thread, when pull() has something new. */
    virtual void notify(std::function<void()> a_Wake) = 0;
};

/** One reply: a status, headers and either a whole body or a stream. */
struct HttpReply
{
    int m_Status = 200;
    std::vector<std::pair<std::string, std::string>> m_Headers;
    /** The whole body; shared, so that a cached tile is sent without a copy. */
    std::shared_ptr<const std::string> m_Body;
    /** Offset and length of the part of m_Body that is sent (a byte range); all of it when empty. */
    std::optional<std::pair<std::size_t, std::size_t>> m_Part;
    std::shared_ptr<ReplyStream> m_Stream;
    /** Close the connection after this reply, as after an error that leaves the request stream in doubt. */
    bool m_Close = false;

    void setHeader(std::string a_Name, std::string a_Value);

    /** The body and its Content-Type. */
    void setContent(std::string a_Body, std::string a_ContentType);
    void setContent(std::shared_ptr<const std::string> a_Body, std::string a_ContentType);
};

/** Takes the reply of one request; may be called on any thread, once. */
using ReplySink = std::function<void(HttpReply)>;

/** The query string's pairs, percent-decoded ('+' as a space); a pair without '=' has an empty value. */
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view a_Query);

/** %XX sequences as bytes (a malformed one is kept as it is); with a_PlusIsSpace, '+' as ' '. */
std::string percentDecode(std::string_view a_Text, bool a_PlusIsSpace);
