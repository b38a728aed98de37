/*
 * Parses condition texts into one flat vector of nodes that refer to each other by index, with the
 * leaf conditions in a separate vector. Operator precedence comes from the call chain: the "or"
 * level reads "and" groups, which read units, and a parenthesised unit starts again at the "or"
 * level. A single cursor moves forward through the words, and the first failure stores its message
 * and unwinds every level with false. Several texts share the same two vectors and are joined
 * under one final node.
 */
#include "search/ConditionExpression.h"

#include "support/StringUtils.h"

namespace search
{

namespace
{

/** Deeper nesting is refused, so that reading and checking stay within the stack. */
constexpr std::size_t MaxDepth = 64;

// Keywords match in any letter case, so "AND" and "and" are the same operator.
bool isWord(const ConditionWord& a_Word, const char* a_Keyword)
{
    return CompareIgnoringCase(a_Word.m_Text, a_Keyword) == 0;
}

/** Where a condition ends: the operators and the closing parenthesis. */
bool endsCondition(const ConditionWord& a_Word)
{
    // An opening parenthesis or a "not" is absent here, so one that appears after a condition's
    // first word is passed on as part of that condition.
    return isWord(a_Word, "and") || isWord(a_Word, "or") || (a_Word.m_Text == ")");
}

/** Reads one text by recursive descent: or-groups of and-groups of negated units. Nodes go into the
shared expression, conditions into the shared list. */
class ExpressionParser
{
public:
    // The text is kept as a view and the two outputs as references, so all three must outlive the
    // parser.
    ExpressionParser(std::string_view a_Text, std::vector<SeedCondition>& a_Conditions,
                     ConditionExpression& a_Expression)
        : m_Text(a_Text), m_Words(splitConditionWords(a_Text)), m_Conditions(a_Conditions),
          m_Expression(a_Expression)
    {
    }

    /** The root node of the text, or false with m_Error. */
    bool parse(std::size_t& a_Root)
    {
        if (m_Words.empty())
        {
            m_Error = "the condition is empty";
            return false;
        }
        if (!readAny(a_Root, 0))
        {
            return false;
        }
        // Words left over mean that the grammar ended early, as with the last word of "(a) )" or a
        // second condition directly after a closing parenthesis.
        if (m_Next < m_Words.size())
        {
            return fail((current().m_Text == ")") ? "no \"(\" opens it"
                                                  : "expected \"and\", \"or\" or the end of the condition");
        }
        return true;
    }

    const std::string& error() const { return m_Error; }

private:
    bool readAny(std::size_t& a_Node, std::size_t a_Depth)
    {
        // The depth is passed through unchanged by both operator levels; only an opening
        // parenthesis raises it.
        return readGroup(a_Node, "or", ConditionNode::Kind::Any,
                         [&](std::size_t& a_Child) { return readAll(a_Child, a_Depth); });
    }

    bool readAll(std::size_t& a_Node, std::size_t a_Depth)
    {
        return readGroup(a_Node, "and", ConditionNode::Kind::All,
                         [&](std::size_t& a_Child) { return readUnit(a_Child, a_Depth); });
    }

    /** Operands joined by a_Operator; one alone is its own node. */
    template <typename ReadOperand>
    bool readGroup(std::size_t& a_Node, const char* a_Operator, ConditionNode::Kind a_Kind,
                   ReadOperand a_ReadOperand)
    {
        // For "a and b or c" the terms a and b become nodes 0 and 1, their All node 2, c node 3,
        // and the Any node over 2 and 3 becomes node 4.
        ConditionNode group;
        group.m_Kind = a_Kind;
        for (;;)
        {
            std::size_t child = 0;
            if (!a_ReadOperand(child))
            {
                return false;
            }
            group.m_Children.push_back(child);
            if ((m_Next >= m_Words.size()) || !isWord(current(), a_Operator))
            {
                break;
            }
            ++m_Next;
        }
        // The group is added after its operands, which keeps children ahead of their parents in
        // the vector. Returning a lone operand directly avoids a wrapper node around each single
        // condition.
        a_Node = (group.m_Children.size() == 1) ? group.m_Children.front() : add(std::move(group));
        return true;
    }

    /** Any number of "not", then a parenthesised group or a condition; "not not" cancels. */
    bool readUnit(std::size_t& a_Node, std::size_t a_Depth)
    {
        bool negated = false;
        // A loop rather than recursion, so a long run of "not" uses no stack and needs no depth
        // limit.
        while ((m_Next < m_Words.size()) && isWord(current(), "not"))
        {
            negated = !negated;
            ++m_Next;
        }
        // With no word left there is nothing for current() to return, so this error is built from
        // the end of the text instead of through fail().
        if (m_Next >= m_Words.size())
        {
            m_Error = endError(m_Text, m_Words, "a condition");
            return false;
        }
        if (current().m_Text == "(")
        {
            // The outermost level is 0, so 64 nested parentheses are accepted and the 65th is
            // refused.
            if (a_Depth + 1 > MaxDepth)
            {
                return fail("parentheses nest more than " + std::to_string(MaxDepth) + " deep");
            }
            ++m_Next;
            if (!readAny(a_Node, a_Depth + 1))
            {
                return false;
            }
            if (m_Next >= m_Words.size())
            {
                m_Error = endError(m_Text, m_Words, "\")\"");
                return false;
            }
            if (current().m_Text != ")")
            {
                return fail("expected \"and\", \"or\" or \")\"");
            }
            ++m_Next;
        }
        else if (!readCondition(a_Node))
        {
            return false;
        }
        // The negation wraps just this unit, which is why "not a and b" means "(not a) and b".
        if (negated)
        {
            ConditionNode node;
            node.m_Kind = ConditionNode::Kind::Not;
            node.m_Children.push_back(a_Node);
            a_Node = add(std::move(node));
        }
        return true;
    }

    bool readCondition(std::size_t& a_Node)
    {
        // Catches a missing operand, as in "a and or b" or "()", before an empty range of words
        // could reach the condition reader.
        if (endsCondition(current()))
        {
            return fail("expected a condition");
        }
        const std::size_t first = m_Next;
        while ((m_Next < m_Words.size()) && !endsCondition(current()))
        {
            ++m_Next;
        }
        // The reader gets the complete text and word list along with the half-open range first ..
        // m_Next.
        ConditionReading reading = readSeedCondition(m_Text, m_Words, first, m_Next);
        if (!reading.m_Condition)
        {
            m_Error = reading.m_Error;
            return false;
        }
        ConditionNode node;
        // The index must be taken before the push, while the size still equals the position the
        // condition will get.
        node.m_Term = m_Conditions.size();
        m_Conditions.push_back(std::move(*reading.m_Condition));
        a_Node = add(std::move(node));
        return true;
    }

    std::size_t add(ConditionNode a_Node)
    {
        // Nodes are named by index because growing the vector may move them, which would
        // invalidate pointers.
        m_Expression.m_Nodes.push_back(std::move(a_Node));
        return m_Expression.m_Nodes.size() - 1;
    }

    // Requires m_Next to be below the word count; callers check that first.
    const ConditionWord& current() const { return m_Words[m_Next]; }

    bool fail(const std::string& a_Reason)
    {
        m_Error = wordError(m_Text, current(), a_Reason);
        return false;
    }

    std::string_view m_Text;
    std::vector<ConditionWord> m_Words;
    std::vector<SeedCondition>& m_Conditions;
    ConditionExpression& m_Expression;
    std::size_t m_Next = 0;
    std::string m_Error;
};

} // namespace

ConditionExpression ConditionExpression::allOf(std::size_t a_Count)
{
    // Term k sits at node k, so the All node lands at index a_Count: for 3 conditions, nodes 0 to
    // 2 are terms and node 3 is the root. A count of 0 gives a root without children.
    ConditionExpression expression;
    ConditionNode all;
    all.m_Kind = ConditionNode::Kind::All;
    for (std::size_t k = 0; k < a_Count; ++k)
    {
        ConditionNode term;
        term.m_Term = k;
        expression.m_Nodes.push_back(term);
        all.m_Children.push_back(k);
    }
    expression.m_Nodes.push_back(std::move(all));
    expression.m_Root = a_Count;
    return expression;
}

std::string readConditionExpressions(const std::vector<std::string>& a_Texts,
                                     std::vector<SeedCondition>& a_Conditions,
                                     ConditionExpression& a_Expression)
{
    // Everything is built in locals and moved out at the end, so a failed read leaves the caller's
    // conditions and expression as they were.
    std::vector<SeedCondition> conditions;
    ConditionExpression expression;
    ConditionNode all;
    all.m_Kind = ConditionNode::Kind::All;
    for (const std::string& text : a_Texts)
    {
        // Each parser appends to the same vectors, so numbering runs on: for "a or b" and "c", c
        // becomes term 2 at node 3, and the root's children are nodes 2 and 3.
        ExpressionParser parser(text, conditions, expression);
        std::size_t root = 0;
        if (!parser.parse(root))
        {
            return parser.error();
        }
        all.m_Children.push_back(root);
    }
    expression.m_Nodes.push_back(std::move(all));
    expression.m_Root = expression.m_Nodes.size() - 1;
    a_Conditions = std::move(conditions);
    a_Expression = std::move(expression);
    return {};
}

} // namespace search
