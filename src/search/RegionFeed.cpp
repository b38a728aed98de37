/*
 * Feeds the regions of one walk to several threads from two batches, one being handed out and one
 * read ahead. take() serves from m_Current under the lock; when that runs out it reads, waits for
 * or swaps in m_Ahead, as m_AheadState tells. The slow read of the walk happens outside the lock,
 * and the Reading state keeps a second thread from starting one.
 */
#include "search/RegionFeed.h"

#include <algorithm>

namespace search
{

RegionFeed::RegionFeed(DiscRegions& a_Walk, std::size_t a_BatchRegions)
    : m_Walk(a_Walk), m_BatchRegions(std::max<std::size_t>(1, a_BatchRegions)),
      m_CurrentBound(a_Walk.unvisitedBound()), m_AheadState(a_Walk.exhausted() ? Ahead::None : Ahead::Empty)
{
}

// Regions beyond the limit are skipped for good, which is right only because the limit never grows
// between calls.
bool RegionFeed::take(std::uint64_t a_Limit, DiscRegion& a_Region)
{
    std::unique_lock<std::mutex> guard(m_Lock);
    for (;;)
    {
        if ((m_NextIndex < m_Current.size()) && (m_Current[m_NextIndex].m_MinDistanceSquared <= a_Limit))
        {
            a_Region = m_Current[m_NextIndex++];
            // Past half of the batch, the taker reads the next one while the others work on.
            if ((m_AheadState == Ahead::Empty) && (2 * m_NextIndex >= m_Current.size()) &&
                (a_Limit >= m_CurrentBound))
            {
                // a_Region is already filled, so the lock can be let go here. In a batch of 8 the
                // fourth take starts the read.
                readAhead(guard);
            }
            return true;
        }
        // The batch is sorted: nothing left in it lies within the limit.
        m_NextIndex = m_Current.size();
        if (a_Limit < m_CurrentBound)
        {
            return false;
        }
        switch (m_AheadState)
        {
        case Ahead::None:
            return false;
        case Ahead::Empty:
            readAhead(guard);
            break;
        case Ahead::Reading:
            // After waking, the loop looks at everything again, as another thread may already have
            // swapped the batch in.
            m_AheadRead.wait(guard, [&] { return m_AheadState != Ahead::Reading; });
            break;
        case Ahead::Ready:
            m_Current.swap(m_Ahead);
            m_NextIndex = 0;
            m_CurrentBound = m_AheadBound;
            m_AheadState = m_WalkExhausted ? Ahead::None : Ahead::Empty;
            break;
        }
    }
}

std::uint64_t RegionFeed::untakenBound() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // The batch is sorted, so its next region stands for all that are left in it.
    return (m_NextIndex < m_Current.size())
               ? std::min(m_Current[m_NextIndex].m_MinDistanceSquared, m_CurrentBound)
               : m_CurrentBound;
}

void RegionFeed::readAhead(std::unique_lock<std::mutex>& a_Guard)
{
    m_AheadState = Ahead::Reading;
    a_Guard.unlock();
    // Only this thread touches the walk and m_Ahead while the state says Reading.
    const bool any = m_Walk.next(m_Ahead, m_BatchRegions);
    // Both values are read before the lock is taken back, while the walk still belongs to this
    // thread.
    const std::uint64_t bound = m_Walk.unvisitedBound();
    const bool exhausted = m_Walk.exhausted();
    a_Guard.lock();
    m_AheadBound = bound;
    m_WalkExhausted = exhausted;
    m_AheadState = any ? Ahead::Ready : Ahead::None;
    m_AheadRead.notify_all();
}

} // namespace search
