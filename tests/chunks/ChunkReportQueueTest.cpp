// The report hand-off on its own: reports arrive in order, a burst's held-back reports come with
// its last one, and nothing reaches a receiver that has detached.

#include "chunks/ChunkReportQueue.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

/** Takes the reports whenever it is woken, and signals each batch. */
class ReportReceiver : public QObject
{
    Q_OBJECT

public:
    explicit ReportReceiver(ChunkReportQueue& a_Queue) : m_Queue(a_Queue) {}

    Q_INVOKABLE void takeReports()
    {
        std::vector<ChunkReport> batch;
        m_Queue.takeAll(batch);
        for (const ChunkReport& report : batch)
        {
            m_Taken.emplace_back(report.m_ChunkX, report.m_ChunkZ);
        }
        emit taken();
    }

    std::vector<std::pair<int, int>> m_Taken;

signals:
    void taken();

private:
    ChunkReportQueue& m_Queue;
};

constexpr int WaitMs = 30000;

TEST(ChunkReportQueueTest, ABurstArrivesWholeAndInOrderWithItsLastReport)
{
    ChunkReportQueue queue;
    ReportReceiver receiver(queue);
    QSignalSpy taken(&receiver, &ReportReceiver::taken);
    queue.attach(&receiver, "takeReports");
    std::vector<std::pair<int, int>> sent;
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 500; ++i)
            {
                queue.add({1, i, -i}, i + 1 < 500);
            }
        });
    worker.join();
    for (int i = 0; i < 500; ++i)
    {
        sent.emplace_back(i, -i);
    }
    // Whatever the batches were, the burst's end woke the receiver and nothing stays behind.
    while (receiver.m_Taken.size() < sent.size())
    {
        ASSERT_TRUE(taken.wait(WaitMs)) << receiver.m_Taken.size() << " of " << sent.size();
    }
    EXPECT_EQ(receiver.m_Taken, sent);
    std::vector<ChunkReport> rest;
    queue.takeAll(rest);
    EXPECT_TRUE(rest.empty());
}

TEST(ChunkReportQueueTest, DetachedReceiverHearsNothing)
{
    ChunkReportQueue queue;
    ReportReceiver receiver(queue);
    QSignalSpy taken(&receiver, &ReportReceiver::taken);
    queue.attach(&receiver, "takeReports");
    queue.add({1, 3, 4}, true);
    queue.detach();
    queue.add({1, 5, 6}, false);
    QCoreApplication::processEvents();
    std::vector<ChunkReport> rest;
    queue.takeAll(rest);
    EXPECT_TRUE(rest.empty());
    EXPECT_TRUE(receiver.m_Taken.empty());
}

} // namespace

#include "ChunkReportQueueTest.moc"
