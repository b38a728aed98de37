/*
 * Holds the running threads in one vector, which start() extends and join() empties after waiting,
 * so a second join() or the destructor finds nothing left.
 */
#include "support/TaskGroup.h"

#include <system_error>

TaskGroup::~TaskGroup()
{
    join();
}

bool TaskGroup::start(std::function<void()> a_Task)
{
    try
    {
        m_Threads.emplace_back(std::move(a_Task));
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

std::size_t TaskGroup::startEach(std::size_t a_Count, const std::function<void(std::size_t a_Index)>& a_Task)
{
    m_Threads.reserve(m_Threads.size() + a_Count);
    std::size_t started = 0;
    // The lambda copies both a_Task and the index, so a thread does not read them through this
    // call's variables.
    while ((started < a_Count) && start([a_Task, started] { a_Task(started); }))
    {
        ++started;
    }
    return started;
}

void TaskGroup::join()
{
    for (std::thread& thread : m_Threads)
    {
        thread.join();
    }
    m_Threads.clear();
}
