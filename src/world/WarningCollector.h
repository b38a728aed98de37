#pragma once

#include "support/Logging.h"

#include <string>
#include <vector>

/**
 * Keeps every log line as a warning text while it exists, without the time stamp and the line
 * feed, each distinct text once and in order of arrival; and every line as it was logged.
 */
class WarningCollector : public cLogListener
{
public:
    /** Registers with the process-wide log dispatcher. */
    WarningCollector();

    /** Unregisters. */
    ~WarningCollector() override;

    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    void Receive(std::string a_Line, int a_Level) override;

    /** The warnings so far. */
    const std::vector<std::string>& warnings() const { return m_Warnings; }

    /** Every line so far as it was logged, time stamp and line feed included, repeats too. */
    const std::vector<std::string>& lines() const { return m_Lines; }

private:
    std::vector<std::string> m_Warnings;
    std::vector<std::string> m_Lines;
};
