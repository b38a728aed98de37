#pragma once

// Test helper: a warning sink that keeps what it is given, so tests can assert on exactly what
// one piece of work reported.

#include "support/Logging.h"

#include <string>
#include <vector>

class cWarningCapture : public cWarningSink
{
public:
    void Warn(const std::string& a_Message) override { m_Messages.push_back(a_Message); }

    /** The messages received so far, in order. */
    const std::vector<std::string>& Messages() const { return m_Messages; }

private:
    std::vector<std::string> m_Messages;
};
