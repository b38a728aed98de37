#include "search/BatchRunner.h"

namespace search
{

BatchRunner::BatchRunner(std::size_t a_Workers)
    : m_Workers(a_Workers < 1 ? 1 : a_Workers), m_OnCaller(m_Workers == 1)
{
}

BatchRunner::~BatchRunner()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    m_Threads.join();
}

void BatchRunner::startThreads()
{
    m_ThreadsStarted = true;
    // The threads that start share all units; with none, the caller runs them.
    if (m_Threads.startEach(m_Workers, [this](std::size_t a_Worker) { serve(a_Worker); }) == 0)
    {
        m_OnCaller.store(true, std::memory_order_relaxed);
    }
}

bool BatchRunner::run(std::size_t a_Units, const Work& a_Work, const StopToken& a_Stop,
                      const std::function<void()>& a_Waiting, std::chrono::milliseconds a_Interval)
{
    std::unique_lock<std::mutex> guard(m_Lock);
    m_Work = &a_Work;
    m_Stop = &a_Stop;
    m_Units = a_Units;
    m_NextUnit = 0;
    m_Dropped = false;
    if (!m_ThreadsStarted && !runsOnCaller())
    {
        // Each new thread finds the batch waiting; the lock must be free for it to take a unit.
        guard.unlock();
        startThreads();
        guard.lock();
    }
    if (runsOnCaller())
    {
        runOnCaller(guard);
        m_Work = nullptr;
        return !m_Dropped;
    }
    m_Changed.notify_all();
    // The calling thread only waits, so that no worker shares a processor with it.
    while (
        !m_Changed.wait_for(guard, a_Interval, [&] { return (m_NextUnit >= m_Units) && (m_Running == 0); }))
    {
        if (a_Waiting)
        {
            guard.unlock();
            a_Waiting();
            guard.lock();
        }
    }
    m_Work = nullptr;
    return !m_Dropped;
}

void BatchRunner::runOnCaller(std::unique_lock<std::mutex>& a_Guard)
{
    a_Guard.unlock();
    for (std::size_t unit = 0; unit < m_Units; ++unit)
    {
        if (m_Stop->stopRequested())
        {
            m_Dropped = true;
            break;
        }
        (*m_Work)(unit, 0);
    }
    a_Guard.lock();
    m_NextUnit = m_Units;
}

void BatchRunner::serve(std::size_t a_Worker)
{
    std::unique_lock<std::mutex> guard(m_Lock);
    for (;;)
    {
        m_Changed.wait(guard, [&] { return m_Stopping || ((m_Work != nullptr) && (m_NextUnit < m_Units)); });
        if (m_Stopping)
        {
            return;
        }
        if (m_Stop->stopRequested())
        {
            // The units not taken yet are dropped: the batch ends with those already running.
            m_NextUnit = m_Units;
            m_Dropped = true;
            if (m_Running == 0)
            {
                m_Changed.notify_all();
            }
            continue;
        }
        const std::size_t unit = m_NextUnit++;
        ++m_Running;
        const Work& work = *m_Work;
        guard.unlock();
        work(unit, a_Worker);
        guard.lock();
        --m_Running;
        if ((m_NextUnit >= m_Units) && (m_Running == 0))
        {
            m_Changed.notify_all();
        }
    }
}

} // namespace search
