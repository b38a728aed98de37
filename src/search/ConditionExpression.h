#pragma once

// Seed conditions combined with "and", "or", "not" and parentheses: "not" binds tighter than "and",
// and "and" tighter than "or". The leaves are the condition forms of SeedConditions.h.

#include "search/SeedConditions.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace search
{

struct ConditionNode
{
    enum class Kind
    {
        Term, ///< one condition
        All,  ///< every child holds
        Any,  ///< some child holds
        Not,  ///< the one child does not hold
    };

    Kind m_Kind = Kind::Term;
    std::size_t m_Term = 0;              ///< Term: the index of its condition
    std::vector<std::size_t> m_Children; ///< the nodes combined, in the order written
};

/** A tree of nodes over a list of conditions; every condition is the term of exactly one node, and the
conditions are numbered in the order they were written. */
struct ConditionExpression
{
    std::vector<ConditionNode> m_Nodes; ///< children come before their parents
    std::size_t m_Root = 0;

    bool empty() const { return m_Nodes.empty(); }

    /** Conditions 0 .. a_Count - 1, all of which must hold. */
    static ConditionExpression allOf(std::size_t a_Count);
};

/**
 * Reads the expressions a_Texts, all of which must hold, into their conditions (in the order written)
 * and the tree that combines them. The error names the word it could not read, or says where the text
 * ended too early; it is empty when all were read.
 */
std::string readConditionExpressions(const std::vector<std::string>& a_Texts,
                                     std::vector<SeedCondition>& a_Conditions,
                                     ConditionExpression& a_Expression);

} // namespace search
