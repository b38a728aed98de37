/*
 * Looks up and sets headers, reads query parameters and decodes percent-encoded text. parseQuery()
 * splits the query before percentDecode() sees the parts, so an encoded & or = stays inside its
 * name or value. Header names compare without case, parameter names exactly.
 */
#include "serve/HttpMessage.h"

#include <algorithm>

namespace
{

bool equalIgnoringCase(std::string_view a_First, std::string_view a_Second)
{
    const auto lower = [](char a_Byte)
    { return ((a_Byte >= 'A') && (a_Byte <= 'Z')) ? a_Byte - 'A' + 'a' : a_Byte; };
    // The sizes must be compared first, since std::equal() reads as many bytes of the second text
    // as the first one has.
    return (a_First.size() == a_Second.size()) &&
           std::equal(a_First.begin(), a_First.end(), a_Second.begin(),
                      [&](char a_One, char a_Other) { return lower(a_One) == lower(a_Other); });
}

int hexDigit(char a_Byte)
{
    if ((a_Byte >= '0') && (a_Byte <= '9'))
    {
        return a_Byte - '0';
    }
    if ((a_Byte >= 'a') && (a_Byte <= 'f'))
    {
        return a_Byte - 'a' + 10;
    }
    if ((a_Byte >= 'A') && (a_Byte <= 'F'))
    {
        return a_Byte - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string_view> HttpRequest::header(std::string_view a_Name) const
{
    for (const auto& [name, value] : m_Headers)
    {
        if (equalIgnoringCase(name, a_Name))
        {
            // The view points into m_Headers, so it is valid only while the request lives and that
            // list is unchanged.
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

std::size_t HttpRequest::parameterCount(std::string_view a_Name) const
{
    return static_cast<std::size_t>(std::count_if(
        m_Query.begin(), m_Query.end(), [&](const auto& a_Pair) { return a_Pair.first == a_Name; }));
}

std::string HttpRequest::parameter(std::string_view a_Name) const
{
    for (const auto& [name, value] : m_Query)
    {
        if (name == a_Name)
        {
            return value;
        }
    }
    return {};
}

void HttpReply::setHeader(std::string a_Name, std::string a_Value)
{
    for (auto& [name, value] : m_Headers)
    {
        if (equalIgnoringCase(name, a_Name))
        {
            // The entry keeps its place and spelling and only the value changes, so setting
            // Content-Type twice leaves one header.
            value = std::move(a_Value);
            return;
        }
    }
    m_Headers.emplace_back(std::move(a_Name), std::move(a_Value));
}

void HttpReply::setContent(std::string a_Body, std::string a_ContentType)
{
    setContent(std::make_shared<const std::string>(std::move(a_Body)), std::move(a_ContentType));
}

void HttpReply::setContent(std::shared_ptr<const std::string> a_Body, std::string a_ContentType)
{
    m_Body = std::move(a_Body);
    setHeader("Content-Type", std::move(a_ContentType));
}

std::string percentDecode(std::string_view a_Text, bool a_PlusIsSpace)
{
    std::string decoded;
    decoded.reserve(a_Text.size());
    for (std::size_t index = 0; index < a_Text.size(); ++index)
    {
        const char byte = a_Text[index];
        // Both digits must exist: in "%41" 0 + 2 < 3 holds, while in "%4" it fails and the % is
        // copied as plain text.
        if ((byte == '%') && (index + 2 < a_Text.size()) && (hexDigit(a_Text[index + 1]) >= 0) &&
            (hexDigit(a_Text[index + 2]) >= 0))
        {
            // "%2F" gives 2 * 16 + 15 = 47, the slash. The decoded byte is not looked at again, so
            // "%2541" becomes "%41" and not "A".
            decoded += static_cast<char>(hexDigit(a_Text[index + 1]) * 16 + hexDigit(a_Text[index + 2]));
            index += 2;
        }
        else
        {
            decoded += (a_PlusIsSpace && (byte == '+')) ? ' ' : byte;
        }
    }
    return decoded;
}

std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view a_Query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!a_Query.empty())
    {
        // Without a further & find() returns npos, the largest value, and min() takes the rest of
        // the text.
        const std::size_t end = std::min(a_Query.find('&'), a_Query.size());
        const std::string_view pair = a_Query.substr(0, end);
        // The step over the & is capped because remove_prefix() must not pass the end: for a last
        // pair "b=2", end + 1 is 4 but only 3 bytes remain.
        a_Query.remove_prefix(std::min(end + 1, a_Query.size()));
        if (pair.empty())
        {
            continue;
        }
        // Only the first = separates, so "a=b=c" gives the name "a" and the value "b=c".
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
        {
            pairs.emplace_back(percentDecode(pair, true), std::string());
        }
        else
        {
            pairs.emplace_back(percentDecode(pair.substr(0, equals), true),
                               percentDecode(pair.substr(equals + 1), true));
        }
    }
    return pairs;
}
