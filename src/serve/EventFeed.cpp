/*
 * Numbers events, keeps the recent ones and calls the wake-ups that listeners have left, with one
 * mutex guarding all of its state. A wake-up is used up by its call, so a listener reads with
 * eventsAfter() and then asks again through notifyAfter(). The calls are made after the mutex is
 * released, so a wake-up may itself use the feed.
 */
#include "serve/EventFeed.h"

void EventFeed::publish(std::string a_Name, std::string a_Data)
{
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(Event{++m_Latest, std::move(a_Name), std::move(a_Data)});
        if (m_Events.size() > KeptEvents)
        {
            m_Events.pop_front();
        }
        wakes = takeWakes();
    }
    for (const std::function<void()>& wake : wakes)
    {
        wake();
    }
}

void EventFeed::notifyAfter(const void* a_Listener, std::uint64_t a_After, std::function<void()> a_Wake)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // With m_Latest at 7, a listener that has seen 7 waits and one that has seen 6 is called
        // at once. Test and storing share one lock, so no event can slip in between them
        // unnoticed.
        if (!m_Closed && (m_Latest <= a_After))
        {
            m_Wakes[a_Listener] = std::move(a_Wake);
            return;
        }
        // An earlier wake-up has to go as well, or the next event would call this listener again.
        m_Wakes.erase(a_Listener);
    }
    a_Wake();
}

void EventFeed::forget(const void* a_Listener)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Wakes.erase(a_Listener);
}

std::vector<EventFeed::Event> EventFeed::eventsAfter(std::uint64_t a_After) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<Event> events;
    for (const Event& event : m_Events)
    {
        if (event.m_Sequence > a_After)
        {
            events.push_back(event);
        }
    }
    return events;
}

std::vector<std::function<void()>> EventFeed::takeWakes()
{
    std::vector<std::function<void()>> wakes;
    for (auto& [listener, wake] : m_Wakes)
    {
        wakes.push_back(std::move(wake));
    }
    m_Wakes.clear();
    return wakes;
}

std::uint64_t EventFeed::latest() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Latest;
}

void EventFeed::close()
{
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Closed = true;
        wakes = takeWakes();
    }
    for (const std::function<void()>& wake : wakes)
    {
        wake();
    }
}

bool EventFeed::isClosed() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Closed;
}
