#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

/**
 * The news that the event streams of the server pass on: each event has a name, a data text and
 * a sequence number that grows by one. The most recent events are kept, so that a stream that
 * was busy writing misses none of them. A stream waits for news without a thread: it leaves a
 * wake-up, which the next event calls.
 */
class EventFeed
{
public:
    struct Event
    {
        std::uint64_t m_Sequence;
        std::string m_Name;
        std::string m_Data;
    };

    /** How many recent events are kept for streams that fall behind. */
    static constexpr std::size_t KeptEvents = 16;

    /** Adds an event and wakes every waiting stream. */
    void publish(std::string a_Name, std::string a_Data);

    /** The sequence number of the latest event, 0 before the first. */
    std::uint64_t latest() const;

    /**
     * Calls a_Wake once, on the publishing thread or this one, as soon as there is an event after
     * a_After or the feed is closed; replaces an earlier wake-up of the same a_Listener.
     */
    void notifyAfter(const void* a_Listener, std::uint64_t a_After, std::function<void()> a_Wake);

    /** Drops the listener's wake-up, if it has one. */
    void forget(const void* a_Listener);

    /** The kept events after a_After, without waiting. */
    std::vector<Event> eventsAfter(std::uint64_t a_After) const;

    /** Wakes every waiting stream; wake-ups asked for from then on are called at once. */
    void close();

    bool isClosed() const;

private:
    /** Takes every wake-up out, to be called without the lock. */
    std::vector<std::function<void()>> takeWakes();

    mutable std::mutex m_Mutex;
    std::deque<Event> m_Events;
    std::map<const void*, std::function<void()>> m_Wakes;
    std::uint64_t m_Latest = 0;
    bool m_Closed = false;
};
