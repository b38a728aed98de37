#pragma once

#include "support/Logging.h"

#include <ostream>
#include <string>
#include <vector>

/**
 * Prints every log line to a stream, as "warning: [hh:mm:ss] message", while it exists. The tool
 * keeps one alive only while it builds its first generator: the others are built from the same
 * settings and would only repeat the same warnings.
 */
class WarningPrinter : public cLogListener
{
public:
    /** Registers with the process-wide log dispatcher. */
    explicit WarningPrinter(std::ostream& a_Stream);

    /** Unregisters; no line reaches the stream afterwards. */
    ~WarningPrinter() override;

    WarningPrinter(const WarningPrinter&) = delete;
    WarningPrinter& operator=(const WarningPrinter&) = delete;

    /** Writes the line; the dispatcher calls listeners one at a time. */
    void Receive(std::string a_Line, int a_Level) override;

    /** Writes lines that were logged earlier (World::warningLines()) as Receive() would have. */
    static void print(std::ostream& a_Stream, const std::vector<std::string>& a_Lines);

private:
    std::ostream& m_Stream;
};
