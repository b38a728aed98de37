/*
 * Builds the table of routes with the query parameters of each. The two searches take most of
 * their names from the same parameter rows that their query readers walk, so a new row shows up
 * here by itself.
 */
#include "serve/RouteList.h"

#include "operations/FindOperation.h"
#include "operations/SeedsOperation.h"

namespace
{

/** a_First, then the query names of a_Rows, then a_Last. */
template <typename R>
std::vector<std::string> withRows(std::vector<std::string> a_First, const RequestParameters<R>& a_Rows,
                                  const std::vector<std::string>& a_Last)
{
    for (const RequestParameter<R>& row : a_Rows)
    {
        // a_First is the function's own copy, so it can grow into the result.
        a_First.push_back(row.m_Query);
    }
    a_First.insert(a_First.end(), a_Last.begin(), a_Last.end());
    return a_First;
}

} // namespace

const std::vector<RouteDescription>& serverRoutes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<RouteDescription> routes = {
        {"/", {}},
        {"/config.js", {}},
        {"/api/world", {}},
        {"/tiles/G/Z/X/Y.png", {"seed", "palette"}},
        {"/api/biome", {"x", "z", "seed", "palette"}},
        {"/api/render", {"x", "z", "width", "height", "bpp", "seed", "palette"}},
        {"/api/find", withRows({"biome", "x", "z"}, findParameters(), {"seed"})},
        {"/api/seeds", withRows({"where", "seeds"}, seedsParameters(), {})},
        {"/api/events", {}},
    };
    return routes;
}
