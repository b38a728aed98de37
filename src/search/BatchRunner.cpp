#include "search/BatchRunner.h"

#include <system_error>

namespace search
{

BatchRunner::BatchRunner(std::size_t a_Workers) : m_Workers(a_Workers < 1 ? 1 : a_Workers)
{
    for (std::size_t worker = 1; worker < m_Workers; ++worker)
    {
        try
        {
            m_Threads.emplace_back([this, worker] { serve(worker); });
        }
        catch (const std::system_error&)
        {
            break; // the threads already running and the caller share all units
        }
    }
}

BatchRunner::~BatchRunner()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    for (std::thread& thread : m_Threads)
    {
        thread.join();
    }
}

void BatchRunner::run(std::size_t a_Units, const Work& a_Work)
{
    std::unique_lock<std::mutex> guard(m_Lock);
    m_Work = &a_Work;
    m_Units = a_Units;
    m_NextUnit = 0;
    m_Changed.notify_all();
    workOn(guard, 0);
    m_Changed.wait(guard, [&] { return m_Running == 0; });
    m_Work = nullptr;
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
        workOn(guard, a_Worker);
    }
}

void BatchRunner::workOn(std::unique_lock<std::mutex>& a_Guard, std::size_t a_Worker)
{
    while (m_NextUnit < m_Units)
    {
        const std::size_t unit = m_NextUnit++;
        ++m_Running;
        const Work& work = *m_Work;
        a_Guard.unlock();
        work(unit, a_Worker);
        a_Guard.lock();
        --m_Running;
    }
    if (m_Running == 0)
    {
        m_Changed.notify_all();
    }
}

} // namespace search
