/*
 * Turns condition texts into an expression tree, prints that tree with its grouping visible, and
 * compares the print with the expected one. The helper read does both steps and returns either the
 * shape or the parser's message behind "error: ", so one string comparison covers success and
 * failure. The tree lives in a flat node list: a node refers to its children by index into
 * m_Nodes, and a term refers to its condition by index into a separate vector. Both containers
 * from one reading therefore have to be used together.
 */
#include "search/ConditionExpression.h"

#include <gtest/gtest.h>

using namespace search;

namespace
{

/** The tree in a fully parenthesised form, conditions by their text. */
std::string shape(const ConditionExpression& a_Expression, const std::vector<SeedCondition>& a_Conditions,
                  std::size_t a_Node)
{
    const ConditionNode& node = a_Expression.m_Nodes[a_Node];
    switch (node.m_Kind)
    {
    case ConditionNode::Kind::Term:
        return "[" + a_Conditions[node.m_Term].m_Text + "]";
    case ConditionNode::Kind::Not:
        // A negation has a single child and gets no parentheses of its own; those around an "or"
        // below it come from that child.
        return "NOT " + shape(a_Expression, a_Conditions, node.m_Children.front());
    case ConditionNode::Kind::All:
    case ConditionNode::Kind::Any:
        break;
    }
    // All and Any are printed with parentheses even around a single child. "Jungle within 256"
    // gives "([Jungle within 256])" because the root joins the texts with AND even when there is
    // one text.
    std::string text = "(";
    for (std::size_t k = 0; k < node.m_Children.size(); ++k)
    {
        text += ((k == 0) ? "" : ((node.m_Kind == ConditionNode::Kind::All) ? " AND " : " OR ")) +
                shape(a_Expression, a_Conditions, node.m_Children[k]);
    }
    return text + ")";
}

std::string read(const std::vector<std::string>& a_Texts)
{
    std::vector<SeedCondition> conditions;
    ConditionExpression expression;
    // An empty message means success; the conditions and the tree are looked at only in that case.
    const std::string error = readConditionExpressions(a_Texts, conditions, expression);
    if (!error.empty())
    {
        return "error: " + error;
    }
    for (std::size_t k = 0; k < conditions.size(); ++k)
    {
        // Every condition is one node's, numbered in the order written.
        std::size_t nodes = 0;
        // Counts over the whole node list and not just what the root reaches, so a leftover or
        // doubled term node would show here although the printed shape looks right.
        for (const ConditionNode& node : expression.m_Nodes)
        {
            nodes += ((node.m_Kind == ConditionNode::Kind::Term) && (node.m_Term == k)) ? 1 : 0;
        }
        EXPECT_EQ(nodes, 1u) << k;
    }
    return shape(expression, conditions, expression.m_Root);
}

} // namespace

TEST(ConditionExpressionTest, NotBindsTighterThanAndAndAndTighterThanOr)
{
    struct Case
    {
        std::vector<std::string> m_Texts;
        const char* m_Shape;
    };
    // Separate texts are joined by the root's AND, so a single text with an "or" prints two
    // opening parentheses, the root's and its own. An "and" inside a single text likewise stays a
    // node below the root and is not merged into it. A double "not" cancels out and redundant
    // parentheses leave no node: "NOT not Ocean at 0,0" becomes plain [Ocean at 0,0].
    for (const Case& c : {
             Case{{"Jungle within 256"}, "([Jungle within 256])"},
             Case{{"Jungle,JungleHills within 100", "no Ocean within 5"},
                  "([Jungle,JungleHills within 100] AND [no Ocean within 5])"},
             Case{{"Jungle within 256 or MushroomIsland within 300"},
                  "(([Jungle within 256] OR [MushroomIsland within 300]))"},
             Case{{"MushroomIsland at 0,0 or Jungle within 64 and not Ocean within 64"},
                  "(([MushroomIsland at 0,0] OR ([Jungle within 64] AND NOT [Ocean within 64])))"},
             Case{{"not Ocean at 0,0 and (Desert within 200 or Forest covers at least 30% within 150)"},
                  "((NOT [Ocean at 0,0] AND ([Desert within 200] OR [Forest covers at least 30% within "
                  "150])))"},
             Case{{"NOT not Ocean at 0,0 OR ((Desert within 2)) AND Plains at 1,1"},
                  "(([Ocean at 0,0] OR ([Desert within 2] AND [Plains at 1,1])))"},
             Case{{"not (Ocean at 0,0 or Desert within 2)",
                   "at least 3 biomes within 9 or Jungle, JungleHills "
                   "patch of at least 64 within 90"},
                  "(NOT ([Ocean at 0,0] OR [Desert within 2]) AND ([at least 3 biomes within 9] OR [Jungle, "
                  "JungleHills patch of at least 64 within 90]))"},
         })
    {
        EXPECT_EQ(read(c.m_Texts), c.m_Shape) << c.m_Texts.front();
    }
}

TEST(ConditionExpressionTest, ErrorsPointAtTheWord)
{
    struct Case
    {
        const char* m_Text;
        const char* m_Error;
    };
    // Words count from 1, each parenthesis is a word even without blanks around it, and "0,0" is
    // one word. In "(Jungle within 5) Ocean at 0,0" the closing parenthesis is word 5 and Ocean
    // word 6. A text that stops too early has no offending word, so its message quotes the last
    // word read instead.
    for (const Case& c : {
             Case{"  ", "the condition is empty"},
             Case{"Jungle within 5 and",
                  "the condition \"Jungle within 5 and\" ends after \"and\": expected a "
                  "condition"},
             Case{"or Jungle within 5",
                  "cannot read \"or\" (word 1 of \"or Jungle within 5\"): expected a condition"},
             Case{"Jungle within 5 and or Ocean at 0,0",
                  "cannot read \"or\" (word 5 of \"Jungle within 5 and "
                  "or Ocean at 0,0\"): expected a condition"},
             Case{"not", "the condition \"not\" ends after \"not\": expected a condition"},
             Case{"(Jungle within 5", "the condition \"(Jungle within 5\" ends after \"5\": expected \")\""},
             Case{"Jungle within 5)",
                  "cannot read \")\" (word 4 of \"Jungle within 5)\"): no \"(\" opens it"},
             Case{"()", "cannot read \")\" (word 2 of \"()\"): expected a condition"},
             Case{"Ocean at 0,0 and ( )",
                  "cannot read \")\" (word 6 of \"Ocean at 0,0 and ( )\"): expected a "
                  "condition"},
             Case{"(Jungle within 5) Ocean at 0,0",
                  "cannot read \"Ocean\" (word 6 of \"(Jungle within 5) Ocean "
                  "at 0,0\"): expected \"and\", \"or\" or the end of the "
                  "condition"},
             Case{"(Jungle within 5 (Ocean at 0,0))", "cannot read \"(\" (word 5 of \"(Jungle within 5 "
                                                      "(Ocean at 0,0))\"): expected \"of\" or the end "
                                                      "of the condition"},
             Case{"Jungle within and Ocean at 0,0",
                  "cannot read \"and\" (word 3 of \"Jungle within and Ocean at "
                  "0,0\"): expected a radius in blocks"},
             Case{"Ocean at 0,0 or Jungel within 5",
                  "cannot read \"Jungel\" (word 5 of \"Ocean at 0,0 or Jungel "
                  "within 5\"): unknown biome \"Jungel\"; close names: Jungle, "
                  "JungleM"},
             Case{"Ocean at 0,0 and Jungle",
                  "the condition \"Ocean at 0,0 and Jungle\" ends after \"Jungle\": "
                  "expected \"within\", \"covers\" or \"at\""},
         })
    {
        EXPECT_EQ(read({c.m_Text}), std::string("error: ") + c.m_Error) << c.m_Text;
    }
    // Nesting is bounded, so that reading and checking stay within the stack.
    std::string deep;
    for (int k = 0; k < 64; ++k)
    {
        deep += "(";
    }
    // Exactly 64 levels are still accepted, and they collapse to the bare condition under the
    // root.
    EXPECT_EQ(read({deep + "Ocean at 0,0" + std::string(64, ')')}), "([Ocean at 0,0])");
    // One more level is refused at the 65th opening parenthesis, before the condition inside is
    // reached, so the message names word 65.
    EXPECT_EQ(read({"(" + deep + "Ocean at 0,0" + std::string(65, ')')}),
              "error: cannot read \"(\" (word 65 of \"(" + deep + "Ocean at 0,0" + std::string(65, ')') +
                  "\"): parentheses nest more than 64 deep");
}
