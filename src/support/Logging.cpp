#include "support/Logging.h"

#include "support/StringUtils.h"

#include <algorithm>
#include <cstdarg>
#include <utility>

cLogDispatcher& cLogDispatcher::Get()
{
    // Constructed on first use; the C++ runtime makes the initialisation thread-safe and
    // destroys the dispatcher (not its listeners) at process exit.
    static cLogDispatcher s_Dispatcher;
    return s_Dispatcher;
}

void cLogDispatcher::Dispatch(const std::string& a_Message, int a_Level)
{
    const std::string line = TimeStampedLine(a_Message);

    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Walk a snapshot, so that listeners may add or remove listeners from within Receive without
    // invalidating the iteration. Copying an empty list allocates nothing.
    const std::vector<cLogListener*> listeners = m_Listeners;
    for (cLogListener* listener : listeners)
    {
        // An earlier listener of this dispatch may have removed (and destroyed) this one.
        if (IsRegistered(listener))
        {
            listener->Receive(line, a_Level);
        }
    }
}

void cLogDispatcher::AddListener(cLogListener* a_Listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if ((a_Listener != nullptr) && !IsRegistered(a_Listener))
    {
        m_Listeners.push_back(a_Listener);
    }
}

void cLogDispatcher::RemoveListener(cLogListener* a_Listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), a_Listener), m_Listeners.end());
}

bool cLogDispatcher::IsRegistered(const cLogListener* a_Listener) const
{
    return std::find(m_Listeners.begin(), m_Listeners.end(), a_Listener) != m_Listeners.end();
}

std::string FormatLogLine(const std::tm& a_LocalTime, const std::string& a_Message)
{
    std::string line;
    FormatString(line, "[%02d:%02d:%02d] %s\n", a_LocalTime.tm_hour, a_LocalTime.tm_min, a_LocalTime.tm_sec,
                 a_Message.c_str());
    return line;
}

std::string TimeStampedLine(const std::string& a_Message)
{
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    if (localtime_r(&now, &localTime) == nullptr)
    {
        // An unrepresentable time is not worth losing the message over: it shows as 00:00:00.
        localTime = std::tm{};
    }
    return FormatLogLine(localTime, a_Message);
}

void LogWarning(const char* a_Format, ...)
{
    std::string message;
    va_list args;
    va_start(args, a_Format);
    AppendFormattedArgs(message, a_Format, args);
    va_end(args);
    cLogDispatcher::Get().Dispatch(message, LOG_LEVEL_WARNING);
}

void cWarningSink::WarnFormatted(const char* a_Format, ...)
{
    std::string message;
    va_list args;
    va_start(args, a_Format);
    AppendFormattedArgs(message, a_Format, args);
    va_end(args);
    Warn(message);
}

namespace
{

/** Hands every warning to the process-wide dispatcher, as LogWarning does. */
class cDispatchingSink : public cWarningSink
{
public:
    void Warn(const std::string& a_Message) override
    {
        cLogDispatcher::Get().Dispatch(a_Message, LOG_LEVEL_WARNING);
    }
};

} // namespace

cWarningSink& LogWarningSink()
{
    // Stateless, so one instance serves every thread.
    static cDispatchingSink s_Sink;
    return s_Sink;
}

cRepeatedWarning::cRepeatedWarning(std::string a_Kind, cWarningSink& a_Sink, long a_MaxLogged)
    : m_Kind(std::move(a_Kind)), m_Sink(a_Sink), m_MaxLogged(a_MaxLogged)
{
}

cRepeatedWarning::cRepeatedWarning(std::string a_Kind, long a_MaxLogged)
    : cRepeatedWarning(std::move(a_Kind), LogWarningSink(), a_MaxLogged)
{
}

void cRepeatedWarning::Log(const char* a_Format, ...)
{
    ++m_Count;
    if (m_Count > m_MaxLogged)
    {
        return;
    }
    std::string message;
    va_list args;
    va_start(args, a_Format);
    AppendFormattedArgs(message, a_Format, args);
    va_end(args);
    m_Sink.Warn(message);
}

void cRepeatedWarning::LogSummary()
{
    if ((m_Count > m_MaxLogged) && !m_IsSummaryLogged)
    {
        m_IsSummaryLogged = true;
        m_Sink.WarnFormatted("%s: %ld more warnings of this kind were not shown.", m_Kind.c_str(),
                             m_Count - m_MaxLogged);
    }
}
