#include "serve/EventFeed.h"

void EventFeed::publish(std::string a_Name, std::string a_Data)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Events.push_back(Event{++m_Latest, std::move(a_Name), std::move(a_Data)});
    if (m_Events.size() > KeptEvents)
    {
        m_Events.pop_front();
    }
    m_Changed.notify_all();
}

std::uint64_t EventFeed::latest() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Latest;
}

std::vector<EventFeed::Event> EventFeed::waitAfter(std::uint64_t a_After, std::chrono::milliseconds a_Timeout)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait_for(lock, a_Timeout, [&] { return m_Closed || (m_Latest > a_After); });
    std::vector<Event> events;
    if (m_Closed)
    {
        return events;
    }
    for (const Event& event : m_Events)
    {
        if (event.m_Sequence > a_After)
        {
            events.push_back(event);
        }
    }
    return events;
}

void EventFeed::close()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Closed = true;
    m_Changed.notify_all();
}

bool EventFeed::isClosed() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Closed;
}
