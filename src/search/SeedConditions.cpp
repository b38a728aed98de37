/*
 * Turns the written form of a seed condition into a SeedCondition, or into an error message that
 * quotes the text. splitConditionWords cuts the text into words with their positions, and a
 * ConditionParser then walks a range of those words from left to right, keeping its place in
 * m_Next. The parser's read methods each consume the words they accept and return false at the
 * first one they can't use, leaving the message in m_Error. Since the range may be part of a
 * longer word list, one split can serve several conditions, with word numbers and offsets still
 * counted over the whole text.
 */
#include "search/SeedConditions.h"

#include "support/NumberParsing.h"
#include "support/StringUtils.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace search
{

namespace
{

// False for empty text, which the callers rely on: "12." has no digits after its point and "-"
// none after its sign, so neither passes as a number.
bool isDigits(std::string_view a_Text)
{
    return !a_Text.empty() && std::all_of(a_Text.begin(), a_Text.end(),
                                          [](char a_Byte) { return (a_Byte >= '0') && (a_Byte <= '9'); });
}

// Keywords match in either case, so "Within" and "WITHIN" both read as "within".
bool sameWord(const std::string& a_Word, const char* a_Keyword)
{
    return CompareIgnoringCase(a_Word, a_Keyword) == 0;
}

/** Reads the words of one condition in order; every failure names the word it stopped at. */
class ConditionParser
{
public:
    // The range runs from a_First up to but not including a_End. The text and the word list are
    // referenced, not copied, so both must outlive the parser.
    ConditionParser(std::string_view a_Text, const std::vector<ConditionWord>& a_Words, std::size_t a_First,
                    std::size_t a_End)
        : m_Text(a_Text), m_Words(a_Words), m_Next(a_First), m_End(a_End)
    {
    }

    ConditionReading parse()
    {
        ConditionReading reading;
        SeedCondition condition;
        // Checked first because the code below reads the words at m_Next and m_End - 1, which an
        // empty range doesn't have.
        if (m_Next >= m_End)
        {
            reading.m_Error = "the condition is empty";
            return reading;
        }
        // Cut from the original text rather than put together from the words, so the blanks stay
        // as written. Words outside the range, such as enclosing parentheses, are left out.
        condition.m_Text = std::string(
            m_Text.substr(m_Words[m_Next].m_Begin, m_Words[m_End - 1].m_End - m_Words[m_Next].m_Begin));
        bool negated = false;
        bool read = false;
        // Both words must match before this form is chosen. A lone "at" goes to the other branch
        // and is read as a biome list.
        if (sameWord(current().m_Text, "at") && (m_Next + 1 < m_End) &&
            sameWord(m_Words[m_Next + 1].m_Text, "least"))
        {
            m_Next += 2;
            read = readVariety(condition);
        }
        else
        {
            if (sameWord(current().m_Text, "no"))
            {
                negated = true;
                ++m_Next;
            }
            read = readBiomes(condition) && readRest(condition, negated);
        }
        // The partly filled condition is dropped on failure, so m_Condition is set only when the
        // whole range was read.
        if (!read)
        {
            reading.m_Error = m_Error;
            return reading;
        }
        reading.m_Condition = condition;
        return reading;
    }

private:
    bool readBiomes(SeedCondition& a_Condition)
    {
        if (!have("a biome list"))
        {
            return false;
        }
        const BiomeListReading biomes = readBiomeList(current().m_Text);
        if (!biomes.m_Set)
        {
            return fail(biomes.m_Error);
        }
        a_Condition.m_Biomes = *biomes.m_Set;
        ++m_Next;
        return true;
    }

    // Picks the kind of condition by the word after the biome list. In the chains below && stops
    // at the first reader that fails, so m_Error keeps the message for the first word that didn't
    // fit.
    bool readRest(SeedCondition& a_Condition, bool a_Negated)
    {
        if (!have("\"within\", \"covers\" or \"at\""))
        {
            return false;
        }
        const std::string& keyword = current().m_Text;
        if (sameWord(keyword, "within"))
        {
            a_Condition.m_Kind = a_Negated ? ConditionKind::NoneWithin : ConditionKind::Within;
            ++m_Next;
            return readDisc(a_Condition);
        }
        // "within" has been handled above, so whatever keyword follows here can't be combined with
        // "no".
        if (a_Negated)
        {
            return fail("expected \"within\" (\"no\" goes only with \"within\")");
        }
        if (sameWord(keyword, "covers"))
        {
            ++m_Next;
            // The kind isn't set here because it depends on "least" or "most", which readShare
            // reads.
            return readShare(a_Condition) && expectWord("within") && readDisc(a_Condition);
        }
        if (sameWord(keyword, "at"))
        {
            a_Condition.m_Kind = ConditionKind::At;
            ++m_Next;
            return readBlock(a_Condition) && expectEnd();
        }
        if (sameWord(keyword, "patch"))
        {
            a_Condition.m_Kind = ConditionKind::Patch;
            ++m_Next;
            return expectWord("of") && expectWord("at") && expectWord("least") &&
                   readAmount(a_Condition, "an area in blocks", INT_MAX) && expectWord("within") &&
                   readDisc(a_Condition);
        }
        return fail("expected \"within\", \"covers\" or \"at\"");
    }

    /** K biomes within R [of X,Z], after "at least". */
    bool readVariety(SeedCondition& a_Condition)
    {
        // This form names no biomes, so m_Biomes keeps its default. "at least 3 biomes within 500"
        // gets here with "3" as the current word and ends with an amount of 3 and a radius of 500.
        a_Condition.m_Kind = ConditionKind::Variety;
        return readAmount(a_Condition, "a count of biomes", BiomeSet::IdLimit) && expectWord("biomes") &&
               expectWord("within") && readDisc(a_Condition);
    }

    /** A whole number from 0 to a_Most into m_Amount. */
    bool readAmount(SeedCondition& a_Condition, const std::string& a_Expected, int a_Most)
    {
        if (!have(a_Expected))
        {
            return false;
        }
        const std::string& text = current().m_Text;
        const std::optional<int> value = parseInt(text);
        if (!value || (*value < 0))
        {
            // Text made only of digits that still didn't parse is a number too large for int,
            // which deserves a different message from a word or a negative number.
            return fail(isDigits(text) ? a_Expected + " is beyond the int range" : "expected " + a_Expected);
        }
        // Reached only with the biome limit: a patch area passes INT_MAX, which no int exceeds.
        // That is why the message can speak of biomes.
        if (*value > a_Most)
        {
            return fail("at most " + std::to_string(a_Most) + " distinct biomes can occur");
        }
        a_Condition.m_Amount = *value;
        ++m_Next;
        return true;
    }

    /** R [of X,Z], then the end. */
    bool readDisc(SeedCondition& a_Condition)
    {
        if (!have("a radius in blocks"))
        {
            return false;
        }
        const std::string& radius = current().m_Text;
        const std::optional<int> value = parseInt(radius);
        if (!value)
        {
            // Tells a number of either sign that doesn't fit an int from text that is no number.
            // "-99999999999" is out of range, while "-" alone is simply not a radius.
            if (isDigits(radius) || ((radius.size() > 1) && (radius[0] == '-') && isDigits(radius.substr(1))))
            {
                return fail("the radius is beyond the int range");
            }
            return fail("expected a radius in blocks");
        }
        if (*value < 0)
        {
            return fail("a negative radius can never hold");
        }
        a_Condition.m_Radius = *value;
        ++m_Next;
        // The centre is optional. Without "of X,Z" the condition keeps the m_X and m_Z it was
        // created with.
        if (m_Next < m_End)
        {
            if (!sameWord(current().m_Text, "of"))
            {
                return fail("expected \"of\" or the end of the condition");
            }
            ++m_Next;
            if (!readBlock(a_Condition))
            {
                return false;
            }
        }
        return expectEnd();
    }

    /** "at least P%" or "at most P%"; the percent sign may stand apart. */
    bool readShare(SeedCondition& a_Condition)
    {
        if (!expectWord("at") || !have("\"least\" or \"most\""))
        {
            return false;
        }
        if (sameWord(current().m_Text, "least"))
        {
            a_Condition.m_Kind = ConditionKind::CoversAtLeast;
        }
        else if (sameWord(current().m_Text, "most"))
        {
            a_Condition.m_Kind = ConditionKind::CoversAtMost;
        }
        else
        {
            return fail("expected \"least\" or \"most\"");
        }
        ++m_Next;
        if (!have("a share such as 20%"))
        {
            return false;
        }
        std::string share = current().m_Text;
        // Remembered because the sign is then still to come as a word of its own: "20%" is
        // complete, but "20 %" needs the expectWord at the end, and "20" with no sign at all fails
        // there.
        const bool signApart = (share.back() != '%');
        if (!signApart)
        {
            share.pop_back();
        }
        const std::optional<int> hundredths = readHundredths(share);
        if (!hundredths)
        {
            return fail("expected a share such as 20% (0 to 100, at most two decimals)");
        }
        // readHundredths lets larger values through so that they get this message: "100.01"
        // arrives as 10001 and is refused here, not as unreadable.
        if (*hundredths > SeedCondition::WholeShare)
        {
            return fail("a share above 100% can never hold");
        }
        a_Condition.m_Share = *hundredths;
        ++m_Next;
        if (signApart)
        {
            return expectWord("%");
        }
        return true;
    }

    /** "12", "12.5" or "12.25" as hundredths, up to 100 and a little beyond for the message. */
    static std::optional<int> readHundredths(const std::string& a_Text)
    {
        const std::size_t point = a_Text.find('.');
        const std::string whole = a_Text.substr(0, point);
        const std::string fraction = (point == std::string::npos) ? "" : a_Text.substr(point + 1);
        // Four digits at most keep the whole part to 9999, so std::stoi can't overflow and the
        // result stays within 999999. A point needs one or two digits after it, and ".5" fails for
        // want of a whole part.
        if (!isDigits(whole) || (whole.size() > 4) || (fraction.size() > 2) ||
            ((point != std::string::npos) && !isDigits(fraction)))
        {
            return std::nullopt;
        }
        // The fraction is padded on the right to two digits, so that ".5" counts as 50 and not 5:
        // "12.5" gives 1200 + 50 = 1250, and "12.05" gives 1200 + 5 = 1205.
        const int hundredths =
            std::stoi(whole) * 100 +
            (fraction.empty() ? 0 : std::stoi(fraction + std::string(2 - fraction.size(), '0')));
        return hundredths;
    }

    // Expects both coordinates in a single word. "10, -20" qualifies as well, because
    // splitConditionWords joins pieces that meet at a comma.
    bool readBlock(SeedCondition& a_Condition)
    {
        if (!have("a block X,Z"))
        {
            return false;
        }
        const std::optional<std::pair<int, int>> block = parseIntPair(current().m_Text, ',');
        if (!block)
        {
            const std::string& text = current().m_Text;
            const bool numeric = std::all_of(text.begin(), text.end(),
                                             [](char a_Byte) {
                                                 return ((a_Byte >= '0') && (a_Byte <= '9')) ||
                                                        (a_Byte == '-') || (a_Byte == ',');
                                             });
            // Text of digits, minus signs and exactly one comma is taken for a pair whose numbers
            // don't fit an int; other text gets the general message.
            return fail((numeric && (std::count(text.begin(), text.end(), ',') == 1))
                            ? "the block is beyond the int range"
                            : "expected a block X,Z");
        }
        a_Condition.m_X = block->first;
        a_Condition.m_Z = block->second;
        ++m_Next;
        return true;
    }

    // Steps past the keyword only when it matches, so on a mismatch the error names the word that
    // stands in its place.
    bool expectWord(const char* a_Keyword)
    {
        if (!have(std::string("\"") + a_Keyword + "\""))
        {
            return false;
        }
        if (!sameWord(current().m_Text, a_Keyword))
        {
            return fail(std::string("expected \"") + a_Keyword + "\"");
        }
        ++m_Next;
        return true;
    }

    // Leftover words are an error, so "plains within 100 200" fails at "200" instead of ignoring
    // it. fail runs only while a word remains, as it needs one to name.
    bool expectEnd() { return (m_Next >= m_End) || fail("expected the end of the condition"); }

    /** Whether another word of the condition follows; if not, the failure says what was expected, at
     * the word that cut the condition short or at the end of the text. */
    bool have(const std::string& a_Expected)
    {
        if (m_Next < m_End)
        {
            return true;
        }
        // The list goes on after this condition's range, so the word just past it is the one that
        // came too early.
        if (m_End < m_Words.size())
        {
            m_Error = wordError(m_Text, m_Words[m_End], "expected " + a_Expected);
        }
        else
        {
            m_Error = endError(m_Text, m_Words, a_Expected);
        }
        return false;
    }

    // Valid only while m_Next is inside the range; the readers call have first to make sure of
    // that.
    const ConditionWord& current() const { return m_Words[m_Next]; }

    // Blames the current word, so it must be called before m_Next moves past the word at fault.
    // Returning false lets callers fail and return in one statement.
    bool fail(const std::string& a_Reason)
    {
        m_Error = wordError(m_Text, current(), a_Reason);
        return false;
    }

    std::string_view m_Text;
    const std::vector<ConditionWord>& m_Words;
    std::size_t m_Next;
    const std::size_t m_End;
    std::string m_Error;
};

} // namespace

// Splits at blanks, then makes two corrections: parentheses at the ends of a piece become separate
// words, and pieces that meet at a comma become one. "(plains, desert within 100)" gives "(",
// "plains,desert", "within", "100" and ")".
std::vector<ConditionWord> splitConditionWords(std::string_view a_Text)
{
    std::vector<ConditionWord> words;
    const auto add = [&](std::size_t a_Begin, std::size_t a_End, bool a_Joins)
    {
        const std::string_view text = a_Text.substr(a_Begin, a_End - a_Begin);
        // Joins when either side of the gap has the comma, so "0 , 5" grows from "0" to "0," to
        // "0,5". A parenthesis is never extended, which keeps it a word of its own even before a
        // piece that starts with a comma.
        if (a_Joins && !words.empty() && (words.back().m_Text != "(") && (words.back().m_Text != ")") &&
            ((words.back().m_Text.back() == ',') || (text.front() == ',')))
        {
            words.back().m_Text += text;
            // The word's text loses the blanks but its range in a_Text still spans them, so a
            // condition cut out by these offsets reads as it was typed.
            words.back().m_End = a_End;
        }
        else
        {
            // Numbers start at 1 for use in messages, and a joined word counts once.
            words.push_back({std::string(text), words.size() + 1, a_Begin, a_End});
        }
    };
    std::size_t position = 0;
    while (position < a_Text.size())
    {
        while ((position < a_Text.size()) && IsBlank(a_Text[position]))
        {
            ++position;
        }
        std::size_t start = position;
        while ((position < a_Text.size()) && !IsBlank(a_Text[position]))
        {
            ++position;
        }
        // Parentheses at either end of a blank-separated piece are words of their own.
        std::size_t end = position;
        // The closing parentheses are only measured here and added after the piece's middle, which
        // keeps the words in text order. Parentheses inside a piece stay part of its word.
        std::size_t closing = end;
        while ((closing > start) && (a_Text[closing - 1] == ')'))
        {
            --closing;
        }
        while ((start < closing) && (a_Text[start] == '('))
        {
            add(start, start + 1, false);
            ++start;
        }
        if (start < closing)
        {
            add(start, closing, true);
        }
        for (std::size_t k = std::max(start, closing); k < end; ++k)
        {
            add(k, k + 1, false);
        }
    }
    return words;
}

// Produces messages such as: cannot read "foo" (word 2 of "plains foo 100"): reason. For a word
// joined at a comma, the quoted word is the joined form without blanks.
std::string wordError(std::string_view a_Text, const ConditionWord& a_Word, const std::string& a_Reason)
{
    return "cannot read \"" + a_Word.m_Text + "\" (word " + std::to_string(a_Word.m_Number) + " of \"" +
           std::string(TrimBlanksView(a_Text)) + "\"): " + a_Reason;
}

std::string endError(std::string_view a_Text, const std::vector<ConditionWord>& a_Words,
                     const std::string& a_Expected)
{
    std::string error = "the condition \"" + std::string(TrimBlanksView(a_Text)) + "\" ends";
    // Blank text has no last word to name, so that part of the message is left out.
    if (!a_Words.empty())
    {
        error += " after \"" + a_Words.back().m_Text + "\"";
    }
    return error + ": expected " + a_Expected;
}

// a_Words must come from splitting this same a_Text, because the word offsets are used to cut the
// condition out of it. a_End is exclusive and may not exceed the number of words.
ConditionReading readSeedCondition(std::string_view a_Text, const std::vector<ConditionWord>& a_Words,
                                   std::size_t a_First, std::size_t a_End)
{
    return ConditionParser(a_Text, a_Words, a_First, a_End).parse();
}

ConditionReading readSeedCondition(std::string_view a_Text)
{
    const std::vector<ConditionWord> words = splitConditionWords(a_Text);
    return readSeedCondition(a_Text, words, 0, words.size());
}

} // namespace search
