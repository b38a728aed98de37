/*
 * Decides whether the host or origin of a request names this server. The constructor stores its
 * names in lower case with IPv6 addresses in brackets, and allowsHost() strips the port and lowers
 * the case, so a plain string comparison is enough. An origin loses its scheme and then takes the
 * same path.
 */
#include "serve/HostNames.h"

#include <algorithm>
#include <cctype>

namespace
{

std::string lowerCase(std::string_view a_Text)
{
    std::string lower(a_Text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char a_Char)
                   { return static_cast<char>(std::tolower(static_cast<unsigned char>(a_Char))); });
    return lower;
}

/** The name as a Host header writes it: IPv6 addresses in brackets. */
std::string hostForm(const std::string& a_Name)
{
    // "::1" becomes "[::1]", while "[::1]" stays as it is. front() is reached only after a colon
    // was found, so the name is not empty there.
    const bool isBareIpv6 = (a_Name.find(':') != std::string::npos) && (a_Name.front() != '[');
    return lowerCase(isBareIpv6 ? "[" + a_Name + "]" : a_Name);
}

/** The host of HOST[:PORT], empty when the port is not a number of 1 to 5 digits. */
std::string_view hostOf(std::string_view a_Authority)
{
    const std::size_t bracket = a_Authority.rfind(']');
    const std::size_t colon = a_Authority.rfind(':');
    // In "[::1]" the last colon lies before the bracket and belongs to the address; in
    // "[::1]:8080" it lies after it and starts the port.
    if ((colon == std::string_view::npos) || ((bracket != std::string_view::npos) && (colon < bracket)))
    {
        return a_Authority;
    }
    const std::string_view port = a_Authority.substr(colon + 1);
    const bool isPort =
        !port.empty() && (port.size() <= 5) &&
        std::all_of(port.begin(), port.end(),
                    [](char a_Char) { return std::isdigit(static_cast<unsigned char>(a_Char)) != 0; });
    // The empty view makes allowsHost() refuse, as for "localhost:" or "localhost:80a".
    return isPort ? a_Authority.substr(0, colon) : std::string_view();
}

} // namespace

HostNames::HostNames(const std::string& a_BindAddress, std::vector<std::string> a_AllowedHosts)
{
    m_Names = {"localhost", "127.0.0.1", "[::1]"};
    if (!a_BindAddress.empty())
    {
        m_Names.push_back(hostForm(a_BindAddress));
    }
    for (const std::string& name : a_AllowedHosts)
    {
        if (!name.empty())
        {
            m_Names.push_back(hostForm(name));
        }
    }
}

bool HostNames::allowsHost(std::string_view a_Authority) const
{
    const std::string host = lowerCase(hostOf(a_Authority));
    return !host.empty() && (std::find(m_Names.begin(), m_Names.end(), host) != m_Names.end());
}

bool HostNames::allowsOrigin(std::string_view a_Origin) const
{
    for (const std::string_view scheme : {"http://", "https://"})
    {
        if ((a_Origin.size() > scheme.size()) && (lowerCase(a_Origin.substr(0, scheme.size())) == scheme))
        {
            return allowsHost(a_Origin.substr(scheme.size()));
        }
    }
    // Other schemes end here, and so does the origin "null" that browsers send for opaque origins.
    return false;
}
