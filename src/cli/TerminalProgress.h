#pragma once

#include "cli/ToolStreams.h"
#include "support/JobControl.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

/**
 * One terminal line that tells how far a long job has got, rewritten in place, in one of two forms:
 * - "biomemap: <label> 42%" for jobs of a known size (progress()); short jobs show nothing, as the
 *   line appears only once a job has run for a second and looks like taking three or more;
 * - "biomemap: <label> 1234567 of 4294967296 checked, 5123/s, 12 matches, 2h 13m left" for scans
 *   that may run for hours (counted()), shown once the scan has run for a second.
 */
class TerminalProgress : public ProgressListener
{
public:
    using Clock = std::chrono::steady_clock;

    /** a_Stream should be a terminal; a_Start is when the job began. */
    TerminalProgress(std::ostream& a_Stream, std::string a_Label, Clock::time_point a_Start = Clock::now());

    /** Redraws the percentage when it changed and the job is long enough to show it. */
    void progress(std::size_t a_Done, std::size_t a_Total) override;

    /** Redraws the count of a_Done items of a_Total checked, their rate so far and the time left. */
    void counted(std::uint64_t a_Done, std::uint64_t a_Total, std::uint64_t a_Matches) override;

    /** Ends the line, if it was shown at all: the percentage at 100%. */
    void finished() override;

private:
    void showPercent(int a_Percent);

    std::ostream& m_Stream;
    std::string m_Label;
    Clock::time_point m_Start;
    bool m_IsShowing = false;
    int m_ShownPercent = -1; ///< the percentage form's last, -1 while it has shown none
};

/**
 * What a command hands its long job: a progress line labelled a_Label on standard error when that is
 * a terminal, and a stop that the command itself may ask for, such as after a failed write.
 */
class CommandJob
{
public:
    CommandJob(const ToolStreams& a_Streams, std::string a_Label);

    CommandJob(const CommandJob&) = delete;
    CommandJob& operator=(const CommandJob&) = delete;

    const JobControl& control() const { return m_Control; }

    void requestStop() { m_Stop.requestStop(); }
    bool stopRequested() const { return m_Stop.stopRequested(); }

private:
    std::optional<TerminalProgress> m_Line;
    StopSource m_Stop;
    JobControl m_Control;
};
