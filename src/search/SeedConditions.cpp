#include "search/SeedConditions.h"

#include "support/NumberParsing.h"
#include "support/StringUtils.h"

#include <algorithm>
#include <vector>

namespace search
{

namespace
{

struct Word
{
    std::string m_Text;
    std::size_t m_Number; ///< 1-based, for messages
};

/** The words of a condition; a word that ends with a comma, or a comma that starts one, joins the
next, so that "Jungle, JungleHills" is one biome list. */
std::vector<Word> splitWords(std::string_view a_Text)
{
    std::vector<Word> words;
    std::size_t position = 0;
    while (position < a_Text.size())
    {
        while ((position < a_Text.size()) && IsBlank(a_Text[position]))
        {
            ++position;
        }
        const std::size_t start = position;
        while ((position < a_Text.size()) && !IsBlank(a_Text[position]))
        {
            ++position;
        }
        if (position == start)
        {
            break;
        }
        const std::string_view text = a_Text.substr(start, position - start);
        if (!words.empty() && ((words.back().m_Text.back() == ',') || (text.front() == ',')))
        {
            words.back().m_Text += text;
        }
        else
        {
            words.push_back({std::string(text), words.size() + 1});
        }
    }
    return words;
}

bool isDigits(std::string_view a_Text)
{
    return !a_Text.empty() && std::all_of(a_Text.begin(), a_Text.end(),
                                          [](char a_Byte) { return (a_Byte >= '0') && (a_Byte <= '9'); });
}

bool sameWord(const std::string& a_Word, const char* a_Keyword)
{
    return CompareIgnoringCase(a_Word, a_Keyword) == 0;
}

/** Reads the words of one condition in order; every failure names the word it stopped at. */
class ConditionParser
{
public:
    explicit ConditionParser(std::string_view a_Text) : m_Text(a_Text), m_Words(splitWords(a_Text)) {}

    ConditionReading parse()
    {
        ConditionReading reading;
        SeedCondition condition;
        condition.m_Text = std::string(TrimBlanksView(m_Text));
        if (m_Words.empty())
        {
            reading.m_Error = "the condition is empty";
            return reading;
        }
        bool negated = false;
        if (sameWord(m_Words[0].m_Text, "no"))
        {
            negated = true;
            ++m_Next;
        }
        if (!readBiomes(condition) || !readRest(condition, negated))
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
        if (a_Negated)
        {
            return fail("expected \"within\" (\"no\" goes only with \"within\")");
        }
        if (sameWord(keyword, "covers"))
        {
            ++m_Next;
            return readShare(a_Condition) && expectWord("within") && readDisc(a_Condition);
        }
        if (sameWord(keyword, "at"))
        {
            a_Condition.m_Kind = ConditionKind::At;
            ++m_Next;
            return readBlock(a_Condition) && expectEnd();
        }
        return fail("expected \"within\", \"covers\" or \"at\"");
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
        if (m_Next < m_Words.size())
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
        if (!isDigits(whole) || (whole.size() > 4) || (fraction.size() > 2) ||
            ((point != std::string::npos) && !isDigits(fraction)))
        {
            return std::nullopt;
        }
        const int hundredths =
            std::stoi(whole) * 100 +
            (fraction.empty() ? 0 : std::stoi(fraction + std::string(2 - fraction.size(), '0')));
        return hundredths;
    }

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
            return fail((numeric && (std::count(text.begin(), text.end(), ',') == 1))
                            ? "the block is beyond the int range"
                            : "expected a block X,Z");
        }
        a_Condition.m_X = block->first;
        a_Condition.m_Z = block->second;
        ++m_Next;
        return true;
    }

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

    bool expectEnd() { return (m_Next >= m_Words.size()) || fail("expected the end of the condition"); }

    /** Whether another word follows; if not, the failure says what was expected. */
    bool have(const std::string& a_Expected)
    {
        if (m_Next < m_Words.size())
        {
            return true;
        }
        m_Error = "the condition \"" + std::string(TrimBlanksView(m_Text)) + "\" ends";
        if (!m_Words.empty())
        {
            m_Error += " after \"" + m_Words.back().m_Text + "\"";
        }
        m_Error += ": expected " + a_Expected;
        return false;
    }

    const Word& current() const { return m_Words[m_Next]; }

    bool fail(const std::string& a_Reason)
    {
        m_Error = "cannot read \"" + current().m_Text + "\" (word " + std::to_string(current().m_Number) +
                  " of \"" + std::string(TrimBlanksView(m_Text)) + "\"): " + a_Reason;
        return false;
    }

    std::string_view m_Text;
    std::vector<Word> m_Words;
    std::size_t m_Next = 0;
    std::string m_Error;
};

} // namespace

ConditionReading readSeedCondition(std::string_view a_Text)
{
    return ConditionParser(a_Text).parse();
}

} // namespace search
