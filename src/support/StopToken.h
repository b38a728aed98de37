#pragma once

#include <atomic>
#include <chrono>
#include <optional>

/**
 * Asks a long job to stop early: a client that left, a failed write, an interrupt. Any thread may
 * ask, any number of times; the job sees it through the tokens taken from the source, which must
 * outlive them.
 */
class StopSource
{
public:
    void requestStop() { m_Stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_Stop.load(std::memory_order_relaxed); }

private:
    friend class StopToken;
    std::atomic<bool> m_Stop{false};
};

/**
 * What a job looks at between its units of work to know whether to stop early: its source's request,
 * or a deadline that has passed. A default token never stops.
 */
class StopToken
{
public:
    using Clock = std::chrono::steady_clock;

    StopToken() = default;
    explicit StopToken(const StopSource& a_Source) : m_Flag(&a_Source.m_Stop) {}

    /** The same token, stopping at a_Deadline too. */
    StopToken until(Clock::time_point a_Deadline) const
    {
        StopToken token = *this;
        token.m_Deadline = a_Deadline;
        return token;
    }

    /** Whether the source asked to stop or the deadline has passed. */
    bool stopRequested() const
    {
        return ((m_Flag != nullptr) && m_Flag->load(std::memory_order_relaxed)) ||
               (m_Deadline && (Clock::now() >= *m_Deadline));
    }

private:
    const std::atomic<bool>* m_Flag = nullptr;
    std::optional<Clock::time_point> m_Deadline;
};
