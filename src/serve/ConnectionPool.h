#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/**
 * The threads that serve the HTTP connections, one connection per thread at a time. Connections
 * that arrive while all threads are busy wait in order; when too many wait, the threads answer
 * the waiting ones at once with "busy" (see isShedding()) until the queue is short again, so an
 * overload is answered with errors instead of growing delays.
 */
class ConnectionPool : public httplib::TaskQueue
{
public:
    ConnectionPool(std::size_t a_Threads, std::size_t a_MaxWaiting);
    ~ConnectionPool() override;

    void enqueue(std::function<void()> a_Connection) override;
    void shutdown() override;

    /** Whether the calling thread serves a connection that is to be turned away as busy. */
    static bool isShedding();

private:
    void serve();

    std::size_t m_MaxWaiting;
    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<std::function<void()>> m_Waiting;
    bool m_Stopping = false;
    std::vector<std::thread> m_Threads;
};
