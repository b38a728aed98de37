// The route table of the command line's README against the server's list of routes, and every
// listed route against the running server.

#include "ServeTesting.h"

#include "serve/RouteList.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{

/** The first cell of every row of the README's route table. */
std::vector<std::string> documentedRequests()
{
    std::ifstream readme(std::string(BIOMEVIEWER_SOURCE_DIR) + "/src/cli/README.md");
    std::vector<std::string> requests;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);)
    {
        if (line == "| Request | Answer |")
        {
            inTable = true;
        }
        else if (inTable && (line.rfind("| `", 0) == 0))
        {
            requests.push_back(line.substr(3, line.find('`', 3) - 3));
        }
        else if (inTable && (line.rfind("|---", 0) != 0))
        {
            break;
        }
    }
    return requests;
}

/** A request as the table writes it, such as "/api/biome?x=X&z=Z[&seed=S]", as a route. */
RouteDescription described(const std::string& a_Request)
{
    RouteDescription route;
    route.m_Path = a_Request.substr(0, a_Request.find_first_of("?["));
    // Each parameter follows a '?' or '&' and ends at its '='. (No std::regex here: its templates,
    // built instrumented in this test, would be shared with the uninstrumented HTTP client's.)
    for (std::size_t start = a_Request.find_first_of("?&"); start != std::string::npos;
         start = a_Request.find_first_of("?&", start + 1))
    {
        const std::size_t equals = a_Request.find('=', start);
        const std::string name = a_Request.substr(start + 1, equals - start - 1);
        if (std::find(route.m_Parameters.begin(), route.m_Parameters.end(), name) == route.m_Parameters.end())
        {
            route.m_Parameters.push_back(name);
        }
    }
    return route;
}

TEST(ServeRouteListTest, TheReadmeTableListsEveryRouteWithItsParameters)
{
    const std::vector<std::string> requests = documentedRequests();
    const std::vector<RouteDescription>& routes = serverRoutes();
    ASSERT_EQ(requests.size(), routes.size());
    for (std::size_t index = 0; index < routes.size(); ++index)
    {
        const RouteDescription documented = described(requests[index]);
        EXPECT_EQ(documented.m_Path, routes[index].m_Path) << requests[index];
        EXPECT_EQ(documented.m_Parameters, routes[index].m_Parameters) << requests[index];
    }
}

TEST_F(ServeTest, EveryListedRouteIsServed)
{
    for (const RouteDescription& route : serverRoutes())
    {
        if (route.m_Path == "/api/events")
        {
            continue; // a stream that never ends by itself
        }
        std::string path = route.m_Path;
        if (path.rfind("/tiles/", 0) == 0)
        {
            path = tilePath(generation(), TileAddress{0, 0, 0});
        }
        const auto [status, body] = get(path);
        EXPECT_NE(status, 404) << path << ": " << body;
        EXPECT_GT(status, 0) << path << ": " << body;
    }
}

} // namespace
