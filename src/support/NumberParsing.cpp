/*
 * Parses numbers by layers: corners split into pairs, pairs into single numbers, and each number
 * must use up its whole text. A failure at any layer yields an empty optional for the entire
 * input, so callers never see a partial result.
 */
#include "support/NumberParsing.h"

#include <charconv>

namespace
{

template <typename Integer>
std::optional<Integer> parseWhole(std::string_view a_Text)
{
    if (a_Text.empty())
    {
        return std::nullopt;
    }
    Integer value = 0;
    const char* end = a_Text.data() + a_Text.size();
    const auto [stop, error] = std::from_chars(a_Text.data(), end, value);
    // from_chars accepts a numeric prefix, so the end must be checked too: "12x" stops at the "x"
    // and is refused. A leading blank or plus sign is already an error.
    if ((error != std::errc{}) || (stop != end))
    {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int> parseInt(std::string_view a_Text)
{
    return parseWhole<int>(a_Text);
}

std::optional<std::int64_t> parseInt64(std::string_view a_Text)
{
    return parseWhole<std::int64_t>(a_Text);
}

std::optional<std::pair<int, int>> parseIntPair(std::string_view a_Text, char a_Separator)
{
    const std::size_t separator = a_Text.find(a_Separator);
    if (separator == std::string_view::npos)
    {
        return std::nullopt;
    }
    // A second separator makes the second half fail to parse.
    const auto first = parseInt(a_Text.substr(0, separator));
    // With the separator last, as in "5,", this substr starts at the very end, which is allowed
    // and gives an empty half that parseInt refuses.
    const auto second = parseInt(a_Text.substr(separator + 1));
    if (!first || !second)
    {
        return std::nullopt;
    }
    return std::make_pair(*first, *second);
}

std::optional<std::array<int, 4>> parseIntCorners(std::string_view a_Text)
{
    const std::size_t colon = a_Text.find(':');
    if (colon == std::string_view::npos)
    {
        return std::nullopt;
    }
    // A second colon makes the second pair fail to parse.
    const auto first = parseIntPair(a_Text.substr(0, colon), ',');
    const auto last = parseIntPair(a_Text.substr(colon + 1), ',');
    if (!first || !last)
    {
        return std::nullopt;
    }
    return std::array<int, 4>{first->first, first->second, last->first, last->second};
}
