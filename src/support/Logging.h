#pragma once

// Warnings and the process-wide warning log. Configuration code reports settings it cannot use
// to the cWarningSink it is given, so that whoever asked for the work gets its warnings alone.
// Code that is given none reports through LogWarning to the process-wide dispatcher, which
// time-stamps the lines and hands them to whichever cLogListener is registered.

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

/** The level that LogWarning dispatches with. */
constexpr int LOG_LEVEL_WARNING = 2;

/** Receives every finished, time-stamped log line. */
class cLogListener
{
public:
    virtual ~cLogListener() = default;

    /** Called with the line (ending in a line feed) and its level, under the dispatcher's lock. */
    virtual void Receive(std::string a_Line, int a_Level) = 0;
};

/** Time-stamps messages and hands them to the registered listeners, one at a time, in order. */
class cLogDispatcher
{
public:
    /** The single dispatcher of the process, created on first use. */
    static cLogDispatcher& Get();

    cLogDispatcher(const cLogDispatcher&) = delete;
    cLogDispatcher& operator=(const cLogDispatcher&) = delete;

    /** Prefixes "[hh:mm:ss] " in local time, appends a line feed and calls every listener.
    A listener may log, add or remove listeners from within Receive; a listener removed during a
    dispatch is not called by it any more, one added during a dispatch is called from the next one on. */
    void Dispatch(const std::string& a_Message, int a_Level);

    /** Adds a listener, which the dispatcher does not own; safe while other threads log.
    Adding a listener that is registered already changes nothing. */
    void AddListener(cLogListener* a_Listener);

    /** Removes a listener added before; unknown listeners are ignored. Once this returns (outside of
    a dispatch on the same thread), the listener is not called again and may be destroyed. */
    void RemoveListener(cLogListener* a_Listener);

private:
    cLogDispatcher() = default;

    bool IsRegistered(const cLogListener* a_Listener) const;

    std::recursive_mutex m_Lock;
    std::vector<cLogListener*> m_Listeners;
};

/** The dispatched line for a message logged at the given local time: "[hh:mm:ss] message\n". */
std::string FormatLogLine(const std::tm& a_LocalTime, const std::string& a_Message);

/** The line that the dispatcher hands to listeners for a message logged now, as FormatLogLine writes it. */
std::string TimeStampedLine(const std::string& a_Message);

/** Formats printf-style and dispatches the message with level 2. Never fails. */
void LogWarning(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));

/** Receives warnings one at a time, each a message without time stamp or line feed. */
class cWarningSink
{
public:
    virtual ~cWarningSink() = default;

    virtual void Warn(const std::string& a_Message) = 0;

    /** Formats printf-style and calls Warn. */
    void WarnFormatted(const char* a_Format, ...) __attribute__((format(printf, 2, 3)));
};

/** The sink of code that is given none: LogWarning, that is the dispatcher at level 2. */
cWarningSink& LogWarningSink();

/**
 * Logs warnings of one kind, such as one per bad entry of a list, up to a limit; past it the
 * warnings are only counted, and LogSummary reports their number in one line. So a huge input
 * cannot flood the log, nor spend its time formatting lines that nobody reads.
 */
class cRepeatedWarning
{
public:
    /** How many warnings of one kind are logged before the rest are only counted. */
    static constexpr long DEFAULT_MAX_LOGGED = 20;

    /** a_Kind names the kind in the summary line, e.g. "Cannot decode biome name"; the warnings
    go to a_Sink, which must outlive this object. */
    cRepeatedWarning(std::string a_Kind, cWarningSink& a_Sink, long a_MaxLogged = DEFAULT_MAX_LOGGED);

    /** The same, reporting through LogWarning. */
    explicit cRepeatedWarning(std::string a_Kind, long a_MaxLogged = DEFAULT_MAX_LOGGED);

    /** Passes the warning to the sink while the limit is not reached; counts it otherwise. */
    void Log(const char* a_Format, ...) __attribute__((format(printf, 2, 3)));

    /** Reports "KIND: N more warnings of this kind were not shown." if any were held back, once. */
    void LogSummary();

private:
    std::string m_Kind;
    cWarningSink& m_Sink;
    long m_MaxLogged;
    long m_Count = 0;
    bool m_IsSummaryLogged = false;
};
