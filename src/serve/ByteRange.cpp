/*
 * Parses a Range header value into the bytes to send. select() strips blanks, cuts the text at its
 * first dash, reads the sides with parseCount() and clamps the result to the body, so that a Part
 * has m_First <= m_Last < a_Size.
 */
#include "serve/ByteRange.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace
{

/** The whole text as a decimal count; nothing for an empty text, a sign or an overflow. */
std::optional<std::size_t> parseCount(std::string_view a_Text)
{
    std::size_t value = 0;
    const char* end = a_Text.data() + a_Text.size();
    const auto [next, error] = std::from_chars(a_Text.data(), end, value);
    // from_chars() stops at the first character that is no digit, so "12x" is caught by next
    // falling short of end.
    if (a_Text.empty() || (error != std::errc()) || (next != end))
    {
        return std::nullopt;
    }
    return value;
}

std::string_view trimmed(std::string_view a_Text)
{
    while (!a_Text.empty() && ((a_Text.front() == ' ') || (a_Text.front() == '\t')))
    {
        a_Text.remove_prefix(1);
    }
    while (!a_Text.empty() && ((a_Text.back() == ' ') || (a_Text.back() == '\t')))
    {
        a_Text.remove_suffix(1);
    }
    return a_Text;
}

} // namespace

ByteRange ByteRange::select(std::string_view a_Header, std::size_t a_Size)
{
    constexpr std::string_view Unit = "bytes=";
    a_Header = trimmed(a_Header);
    if ((a_Header.substr(0, Unit.size()) != Unit) || (a_Header.find(',') != std::string_view::npos))
    {
        return {};
    }
    const std::string_view range = trimmed(a_Header.substr(Unit.size()));
    const std::size_t dash = range.find('-');
    if (dash == std::string_view::npos)
    {
        return {};
    }
    const std::string_view firstText = trimmed(range.substr(0, dash));
    const std::string_view lastText = trimmed(range.substr(dash + 1));
    if (firstText.empty())
    {
        // "-N": the last N bytes.
        const std::optional<std::size_t> suffix = parseCount(lastText);
        if (!suffix)
        {
            return {};
        }
        if ((*suffix == 0) || (a_Size == 0))
        {
            return {Kind::Unsatisfiable, 0, 0};
        }
        // For a body of 500 bytes "-200" gives 300..499 and "-800" gives 0..499; the zero checks
        // above keep a_Size - 1 from wrapping.
        return {Kind::Part, a_Size - std::min(*suffix, a_Size), a_Size - 1};
    }
    const std::optional<std::size_t> first = parseCount(firstText);
    const std::optional<std::size_t> last =
        lastText.empty() ? std::optional<std::size_t>(a_Size) : parseCount(lastText);
    if (!first || !last || (*last < *first))
    {
        return {};
    }
    if (*first >= a_Size)
    {
        return {Kind::Unsatisfiable, 0, 0};
    }
    // *first < a_Size holds here, so the body is not empty and a_Size - 1 cannot wrap; "100-999"
    // of 500 bytes becomes 100..499.
    return {Kind::Part, *first, std::min(*last, a_Size - 1)};
}
