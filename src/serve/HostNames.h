#pragma once

// Which names a request may give the server, so that a page of another site, reaching a
// loopback server through a rebound DNS name, is refused.

#include <string>
#include <string_view>
#include <vector>

/**
 * The host names that name the server: its bind address, localhost and the loopback addresses,
 * and the names the operator allows. A name matches without regard to case and with or without
 * a port.
 */
class HostNames
{
public:
    HostNames(const std::string& a_BindAddress, std::vector<std::string> a_AllowedHosts);

    /** Whether a Host header (or the authority of an absolute request target) names the server. */
    bool allowsHost(std::string_view a_Authority) const;

    /** Whether an Origin header names a page of the server itself: http or https and a host it allows. */
    bool allowsOrigin(std::string_view a_Origin) const;

private:
    std::vector<std::string> m_Names; ///< lower case; IPv6 addresses in brackets
};
