#pragma once

#include "support/Logging.h"

#include <string>
#include <vector>

/**
 * Keeps the warnings it is given: each distinct text once, in order of arrival, and every one as
 * the log would have written it, time stamp and line feed included. Each warning is passed on to
 * a_Forward as well, as it comes.
 */
class WarningCollector : public cWarningSink
{
public:
    /** a_Forward must outlive the collector. */
    explicit WarningCollector(cWarningSink& a_Forward) : m_Forward(a_Forward) {}

    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    void Warn(const std::string& a_Message) override;

    /** The warnings so far. */
    const std::vector<std::string>& warnings() const { return m_Warnings; }

    /** Every warning so far as a log line, "[hh:mm:ss] message\n", repeats too. */
    const std::vector<std::string>& lines() const { return m_Lines; }

private:
    cWarningSink& m_Forward;
    std::vector<std::string> m_Warnings;
    std::vector<std::string> m_Lines;
};
