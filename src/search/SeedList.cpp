/*
 * Turns a stream of text lines into an ascending list of distinct seeds. Each line is read into
 * one fixed buffer, trimmed of blanks and passed to seedOfLine(), which cuts out the number
 * according to the line's prefix. The first line that is too long or holds no seed ends the
 * reading with an error and an empty list.
 */
#include "search/SeedList.h"

#include "support/NumberParsing.h"
#include "support/StringUtils.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace search
{

namespace
{

bool startsWith(std::string_view a_Text, std::string_view a_Prefix)
{
    return a_Text.substr(0, a_Prefix.size()) == a_Prefix;
}

/** The seed of one line in any of the three forms. */
std::optional<int> seedOfLine(std::string_view a_Line)
{
    constexpr std::string_view TextPrefix = "seed ";
    constexpr std::string_view JsonPrefix = "{\"seed\": ";
    if (startsWith(a_Line, TextPrefix))
    {
        // The prefix holds no colon, so the length below cannot go negative: "seed -5: x" has its
        // colon at 7 and yields "-5".
        const std::size_t colon = a_Line.find(':');
        return (colon == std::string_view::npos)
                   ? std::nullopt
                   : parseInt(a_Line.substr(TextPrefix.size(), colon - TextPrefix.size()));
    }
    if (startsWith(a_Line, JsonPrefix))
    {
        const std::size_t end = a_Line.find_first_of(",}", JsonPrefix.size());
        return (end == std::string_view::npos)
                   ? std::nullopt
                   : parseInt(a_Line.substr(JsonPrefix.size(), end - JsonPrefix.size()));
    }
    return parseInt(a_Line);
}

/** The start of a long line, for a message. */
std::string excerpt(std::string_view a_Line)
{
    constexpr std::size_t Longest = 40;
    return (a_Line.size() <= Longest) ? std::string(a_Line) : std::string(a_Line.substr(0, Longest)) + "...";
}

} // namespace

SeedListReading readSeedList(std::istream& a_Input)
{
    SeedListReading reading;
    std::vector<char> line(MaxLineLength + 2);
    for (std::uint64_t number = 1;; ++number)
    {
        a_Input.getline(line.data(), static_cast<std::streamsize>(line.size()));
        // gcount() includes a line end that getline() took from the stream but did not store, so
        // only then is one subtracted.
        const bool ended = !a_Input.fail() && !a_Input.eof(); // the line end was read too
        const std::size_t length = static_cast<std::size_t>(a_Input.gcount()) - (ended ? 1 : 0);
        if (a_Input.fail() && !a_Input.bad() && !a_Input.eof())
        {
            // The line did not fit: no seed line is this long, and a file without line ends is no list.
            reading.m_Error = "line " + std::to_string(number) + " is longer than " +
                              std::to_string(MaxLineLength) + " bytes";
            reading.m_Seeds.clear();
            return reading;
        }
        // At the end of the input getline() extracts nothing and sets failbit, which is a normal
        // way out.
        if (a_Input.fail() && (length == 0))
        {
            break;
        }
        const std::string_view text = TrimBlanksView(std::string_view(line.data(), length));
        if (text.empty())
        {
            continue;
        }
        const std::optional<int> seed = seedOfLine(text);
        if (!seed)
        {
            reading.m_Error = "line " + std::to_string(number) + " is not a seed: \"" + excerpt(text) + "\"";
            reading.m_Seeds.clear();
            return reading;
        }
        reading.m_Seeds.push_back(*seed);
        // A last line without a line end sets eofbit but not failbit, so its seed is kept before
        // leaving.
        if (a_Input.eof())
        {
            break;
        }
    }
    // std::unique() drops only neighbouring duplicates, so the sort has to come first: 7, 3, 7
    // becomes 3, 7.
    std::sort(reading.m_Seeds.begin(), reading.m_Seeds.end());
    reading.m_Seeds.erase(std::unique(reading.m_Seeds.begin(), reading.m_Seeds.end()), reading.m_Seeds.end());
    return reading;
}

} // namespace search
