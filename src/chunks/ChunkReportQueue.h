#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

/** One finished chunk, and which source generation of the cache produced it. */
struct ChunkReport
{
    std::uint64_t m_Generation;
    int m_ChunkX;
    int m_ChunkZ;
};

/**
 * Carries the reports of finished chunks from the workers to the GUI thread in batches. Waking the
 * GUI thread costs both threads several microseconds, as much as a fast chunk takes to generate, so
 * while chunks keep coming quickly, a report waits until BatchInterval has passed since the last
 * wake-up. The last report of a burst, and any report after a slower chunk, wakes the receiver at
 * once, so a report waits at most about BatchInterval plus one chunk's generation. At most one
 * wake-up call is pending at a time. The receiver detaches before it is destroyed; afterwards
 * reports are dropped and nothing more is posted to it. Shared by the cache and every task that
 * may still report, so it outlives whichever of them ends last.
 */
class ChunkReportQueue
{
public:
    /**
     * Starts calling a_Receiver's invokable method a_Method (a name without arguments) on the
     * receiver's thread, queued, whenever reports wait. By name, so that the queued call carries
     * nothing of ours from the worker to the receiver: the reports themselves pass under the lock.
     */
    void attach(QObject* a_Receiver, const char* a_Method);

    /** Stops posting and drops waiting reports; once it returns, no post to the receiver is in progress. */
    void detach();

    /** How long reports may gather while more chunks follow: well below a displayed frame. */
    static constexpr std::chrono::milliseconds BatchInterval{2};

    /** Adds a report; called on worker threads. a_MoreToCome: the reporter has further chunks queued. */
    void add(const ChunkReport& a_Report, bool a_MoreToCome);

    /** Moves the waiting reports, oldest first, into a_Reports (emptied first); re-arms the wake-up. */
    void takeAll(std::vector<ChunkReport>& a_Reports);

private:
    std::mutex m_Mutex;
    QObject* m_Receiver = nullptr;
    const char* m_Method = nullptr;
    std::vector<ChunkReport> m_Reports;
    bool m_WakeUpPosted = false;
    std::chrono::steady_clock::time_point m_LastWakeUp;
};
