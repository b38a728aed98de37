#include "chunks/ChunkReportQueue.h"

#include <QMetaObject>

void ChunkReportQueue::attach(QObject* a_Receiver, const char* a_Method)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Receiver = a_Receiver;
    m_Method = a_Method;
    m_WakeUpPosted = false;
}

void ChunkReportQueue::detach()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Receiver = nullptr;
    m_Method = nullptr;
    m_Reports.clear();
}

void ChunkReportQueue::add(const ChunkReport& a_Report, bool a_MoreToCome)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Receiver == nullptr)
    {
        return;
    }
    m_Reports.push_back(a_Report);
    if (m_WakeUpPosted)
    {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (a_MoreToCome && (now - m_LastWakeUp < BatchInterval))
    {
        // A later report of this burst posts the wake-up, within about BatchInterval.
        return;
    }
    m_WakeUpPosted = true;
    m_LastWakeUp = now;
    // Posted under the lock, so that detach() cannot complete while the receiver is being addressed.
    QMetaObject::invokeMethod(m_Receiver, m_Method, Qt::QueuedConnection);
}

void ChunkReportQueue::takeAll(std::vector<ChunkReport>& a_Reports)
{
    a_Reports.clear();
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Swapping hands the caller's spare capacity to the next batch, so steady reporting allocates nothing.
    a_Reports.swap(m_Reports);
    m_WakeUpPosted = false;
}
