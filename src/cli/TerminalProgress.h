#pragma once

#include "support/ProgressListener.h"

#include <chrono>
#include <ostream>
#include <string>

/**
 * Shows "biomemap: <label> 42%" on one terminal line, rewritten in place. Short jobs show nothing:
 * the line appears only once a job has run for a second and looks like taking three or more.
 */
class TerminalProgress : public ProgressListener
{
public:
    /** Starts the clock; a_Stream should be a terminal. */
    TerminalProgress(std::ostream& a_Stream, std::string a_Label);

    /** Redraws the line when the percentage changed and the job is long enough to show it. */
    void progress(std::size_t a_Done, std::size_t a_Total) override;

    /** Completes the line at 100%, if it was shown at all. */
    void finished() override;

private:
    using Clock = std::chrono::steady_clock;

    void show(int a_Percent);

    std::ostream& m_Stream;
    std::string m_Label;
    Clock::time_point m_Start;
    bool m_IsShowing = false;
    int m_ShownPercent = -1;
};
