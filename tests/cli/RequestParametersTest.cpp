// The parameter rows of find and seeds: each is an option of the command, with its help and its
// message, and a parameter of the server's query, with the server's wording of the same range.

#include "support/ToolTesting.h"

#include "InProcessTool.h"

#include "cli/BiomeMapTool.h"
#include "serve/SearchRoutes.h"

#include <sstream>

namespace
{

/** The values just outside a row's range, where it has an outside. */
template <typename R>
std::vector<std::string> outside(const RequestParameter<R>& a_Row, int a_Max)
{
    std::vector<std::string> values = {"x", std::to_string(std::int64_t{a_Max} + 1)};
    if (a_Row.m_Min > INT_MIN)
    {
        values.push_back(std::to_string(std::int64_t{a_Row.m_Min} - 1));
    }
    return values;
}

/**
 * Checks every row against both front ends: a_Command with a row's option added; a_Query with
 * its parameter added. a_Maxima are the server's own lower limits.
 */
template <typename R, typename ReadQuery>
void checkRows(const RequestParameters<R>& a_Rows, const std::vector<std::string>& a_Command,
               const QueryValues& a_Query, const ReadQuery& a_ReadQuery,
               const std::map<std::string, int>& a_Maxima)
{
    const std::string help = runInProcess({a_Command.front(), "--help"}).m_Out;
    for (const RequestParameter<R>& row : a_Rows)
    {
        EXPECT_NE(help.find(row.m_Option + " " + row.m_ValueName), std::string::npos) << row.m_Option;
        const auto maximum = a_Maxima.find(row.m_Query);
        const int serverMax = (maximum != a_Maxima.end()) ? maximum->second : row.m_Max;
        for (const std::string& value : outside(row, row.m_Max))
        {
            std::vector<std::string> args = a_Command;
            args.insert(args.end(), {row.m_Option, value});
            const ToolOutput output = runInProcess(args);
            EXPECT_EQ(output.m_Status, 2) << row.m_Option << " " << value;
            EXPECT_NE(
                output.m_Err.find(row.m_Option + " expects " + row.m_Expected + ", got '" + value + "'"),
                std::string::npos)
                << output.m_Err;
        }
        for (const std::string& value : outside(row, serverMax))
        {
            QueryValues query = a_Query;
            query.emplace_back(row.m_Query, value);
            std::string reason;
            EXPECT_FALSE(a_ReadQuery(query, reason)) << row.m_Query << "=" << value;
            EXPECT_EQ(reason, "parameter " + row.m_Query + " must be a whole number from " +
                                  std::to_string(row.m_Min) + " to " + std::to_string(serverMax));
        }
        QueryValues query = a_Query;
        query.emplace_back(row.m_Query, std::to_string(row.m_Min));
        std::string reason;
        EXPECT_TRUE(a_ReadQuery(query, reason)) << reason;
    }
}

TEST(RequestParametersTest, FindRowsAreOptionsOfTheCommandAndParametersOfTheQuery)
{
    const SearchLimits limits;
    checkRows(findParameters(), {"find", examplePath("voronoi"), "Jungle"}, {{"biome", "Jungle"}},
              [&](const QueryValues& a_Values, std::string& a_Reason)
              { return readFindQuery(a_Values, limits, 1, a_Reason).has_value(); },
              {{"count", limits.m_FindCount}});
}

TEST(RequestParametersTest, SeedsRowsAreOptionsOfTheCommandAndParametersOfTheQuery)
{
    const SearchLimits limits;
    checkRows(seedsParameters(),
              {"seeds", examplePath("voronoi"), "--seeds", "0:3", "--where", "Jungle within 64"},
              {{"where", "Jungle within 64"}},
              [&](const QueryValues& a_Values, std::string& a_Reason)
              { return readSeedsQuery(a_Values, limits, 1, a_Reason).has_value(); },
              {{"limit", static_cast<int>(limits.m_SeedMatches)}});
}

} // namespace
