#pragma once

// The routes of the map server as its route table documents them.

#include <string>
#include <vector>

/** One route: its path, and the query parameters it reads. */
struct RouteDescription
{
    /** As the route table writes it, such as "/api/biome" or "/tiles/G/Z/X/Y.png". */
    std::string m_Path;
    /** In the order the table lists them. */
    std::vector<std::string> m_Parameters;
};

/** Every route, in the order of the route table; the searches' parameters come from their rows. */
const std::vector<RouteDescription>& serverRoutes();
