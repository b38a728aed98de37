#pragma once

#include "support/Logging.h"

#include <ostream>
#include <string>
#include <vector>

/**
 * Prints every warning it is given to a stream as it comes, as "warning: [hh:mm:ss] message". The
 * tool hands one to World::open only: the other generators are built from the same settings and
 * would only repeat the same warnings.
 */
class WarningPrinter : public cWarningSink
{
public:
    /** a_Stream must outlive the printer. */
    explicit WarningPrinter(std::ostream& a_Stream) : m_Stream(a_Stream) {}

    WarningPrinter(const WarningPrinter&) = delete;
    WarningPrinter& operator=(const WarningPrinter&) = delete;

    void Warn(const std::string& a_Message) override;

    /** Writes warnings that were collected earlier (World::warningLines()) as Warn() would have. */
    static void print(std::ostream& a_Stream, const std::vector<std::string>& a_Lines);

private:
    std::ostream& m_Stream;
};
