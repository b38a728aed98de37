#include "serve/ConnectionPool.h"

namespace
{

// Set by a pool thread around one connection; the request handlers of that connection run on the
// same thread and read it there. It is per thread, so no other thread ever sees it.
thread_local bool t_Shedding = false;

} // namespace

ConnectionPool::ConnectionPool(std::size_t a_Threads, std::size_t a_MaxWaiting) : m_MaxWaiting(a_MaxWaiting)
{
    for (std::size_t thread = 0; thread < a_Threads; ++thread)
    {
        m_Threads.emplace_back([this] { serve(); });
    }
}

ConnectionPool::~ConnectionPool()
{
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> a_Connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Waiting.push_back(std::move(a_Connection));
    m_Arrived.notify_one();
}

void ConnectionPool::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Arrived.notify_all();
    }
    for (std::thread& thread : m_Threads)
    {
        if (thread.joinable())
        {
            thread.join();
        }
    }
}

bool ConnectionPool::isShedding()
{
    return t_Shedding;
}

void ConnectionPool::serve()
{
    for (;;)
    {
        std::function<void()> connection;
        bool shedding = false;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Arrived.wait(lock, [this] { return m_Stopping || !m_Waiting.empty(); });
            // Connections already accepted are still answered (and closed) when stopping.
            if (m_Waiting.empty())
            {
                return;
            }
            connection = std::move(m_Waiting.front());
            m_Waiting.pop_front();
            shedding = m_Waiting.size() >= m_MaxWaiting;
        }
        t_Shedding = shedding;
        connection();
        t_Shedding = false;
    }
}
