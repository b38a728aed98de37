#pragma once

// The process-wide warning log. Configuration code reports settings it cannot use through
// LogWarning; whoever wants to see them registers a cLogListener with the dispatcher.

#include <mutex>
#include <string>
#include <vector>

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

    /** Prefixes "[hh:mm:ss] " in local time, appends a line feed and calls every listener. */
    void Dispatch(const std::string& a_Message, int a_Level);

    /** Adds a listener, which the dispatcher does not own; safe while other threads log. */
    void AddListener(cLogListener* a_Listener);

    /** Removes a listener added before; unknown listeners are ignored. */
    void RemoveListener(cLogListener* a_Listener);

private:
    cLogDispatcher() = default;

    std::recursive_mutex m_Lock;
    std::vector<cLogListener*> m_Listeners;
};

/** Formats printf-style and dispatches the message with level 2. Never fails. */
void LogWarning(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));
