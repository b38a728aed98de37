#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

/**
 * The news that the event streams of the server pass on: each event has a name, a data text and
 * a sequence number that grows by one. The most recent events are kept, so that a stream that
 * was busy writing misses none of them.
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

    /** The kept events after a_After, waiting up to a_Timeout for one; empty on time-out or close. */
    std::vector<Event> waitAfter(std::uint64_t a_After, std::chrono::milliseconds a_Timeout);

    /** Wakes every waiting stream; waitAfter() returns at once from then on. */
    void close();

    bool isClosed() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Event> m_Events;
    std::uint64_t m_Latest = 0;
    bool m_Closed = false;
};
