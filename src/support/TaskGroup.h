#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

/**
 * The threads of one job: each runs one task to its end, and the group waits for all of them when
 * it is joined or destroyed, so no thread outlives what its task uses. A system that runs out of
 * threads refuses a task instead of throwing; the caller decides who does that task's share then
 * (the threads already running, or the caller itself).
 */
class TaskGroup
{
public:
    TaskGroup() = default;

    /** Waits for every task. */
    ~TaskGroup();

    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    /** Runs a_Task on a thread of its own; false, not running it, when no thread can start. */
    bool start(std::function<void()> a_Task);

    /** Starts a_Task(0), a_Task(1), ... on a_Count threads, up to the first that cannot start; how
     * many started. */
    std::size_t startEach(std::size_t a_Count, const std::function<void(std::size_t a_Index)>& a_Task);

    /** The tasks started and not joined yet. */
    std::size_t size() const { return m_Threads.size(); }
    bool empty() const { return m_Threads.empty(); }

    /** Waits for every task started so far; the group can start more afterwards. Not from a task. */
    void join();

private:
    std::vector<std::thread> m_Threads;
};
